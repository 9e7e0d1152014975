#include "manager/core/xml_guard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace manager {
namespace {

// Position just past the first occurrence of terminator at or after from;
// the end of the text when there is none.
std::size_t SkipPast(std::string_view text, std::size_t from, std::string_view terminator) {
  std::size_t found = text.find(terminator, from);
  return found == std::string_view::npos ? text.size() : found + terminator.size();
}

}  // namespace

int XmlNestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) break;
    std::string_view rest = text.substr(open);
    if (rest.starts_with("<!--")) {
      i = SkipPast(text, open + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = SkipPast(text, open + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = SkipPast(text, open + 2, "?>");
    } else if (rest.starts_with("<!")) {
      i = SkipPast(text, open + 2, ">");
    } else if (rest.starts_with("</")) {
      if (depth > 0) --depth;
      i = SkipPast(text, open + 2, ">");
    } else {
      // An opening tag: find its end outside quoted attribute values.
      std::size_t j = open + 1;
      char quote = 0;
      bool self_closing = false;
      for (; j < text.size(); ++j) {
        char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          self_closing = text[j - 1] == '/';
          break;
        }
      }
      if (!self_closing) deepest = std::max(deepest, ++depth);
      i = j + 1;
    }
  }
  return deepest;
}

bool ParseXmlChecked(const std::string& text, TiXmlDocument& document, std::string& error) {
  if (text.size() > kMaxXmlFileBytes) {
    error = "Document too large";
    return false;
  }
  if (XmlNestingDepth(text) > kMaxXmlDepth) {
    error = "Document nested too deeply";
    return false;
  }
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (document.Error()) {
    error = document.ErrorDesc();
    return false;
  }
  return true;
}

bool LoadXmlFileChecked(const std::string& path, TiXmlDocument& document, std::string& error) {
  document.SetValue(path.c_str());
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "Failed to open file";
    return false;
  }
  std::string text;
  char buffer[65536];
  bool too_large = false;
  for (;;) {
    std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (got == 0) break;
    if (text.size() + got > kMaxXmlFileBytes) {
      too_large = true;
      break;
    }
    text.append(buffer, got);
  }
  bool read_error = std::ferror(file) != 0;
  std::fclose(file);
  if (too_large) {
    error = "Document too large";
    return false;
  }
  if (read_error) {
    error = "Failed to open file";
    return false;
  }
  return ParseXmlChecked(text, document, error);
}

}  // namespace manager
