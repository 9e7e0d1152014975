#include "manager/core/xml_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace manager {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// TinyXML takes every byte from 127 up for a letter.
bool StartsElementName(char c) { return IsLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 127; }
bool IsNameChar(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How many bytes TinyXML reads as one character when it starts at this
// byte (its UTF-8 table; 1 for ASCII and for bytes that cannot lead).
int Utf8Step(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 1;
}

// Whether a lead byte anywhere would make TinyXML step over an ASCII byte
// or over the end of the text.
bool StepSwallowsAscii(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    int step = Utf8Step(static_cast<unsigned char>(text[i]));
    for (int k = 1; k < step; ++k) {
      if (i + k >= text.size() || IsAscii(text[i + k])) return true;
    }
  }
  return false;
}

bool IsReferenceChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '#'; }

// Whether a character reference could make TinyXML step over markup. For
// "&#" it takes everything up to the next ';' anywhere in the text (and
// then accepts the reference if that ends in "x" + hex digits or "#" +
// digits, or gives up). A stretch of letters, digits and '#' hides nothing
// that matters; anything else up to a later ';' is refused.
bool ReferenceSwallowsMarkup(std::string_view text) {
  std::size_t last_semicolon = text.rfind(';');
  if (last_semicolon == kNone) return false;
  for (std::size_t at = text.find("&#"); at != kNone && at < last_semicolon; at = text.find("&#", at + 1)) {
    std::size_t k = at + 2;
    while (k < text.size() && IsReferenceChar(text[k])) ++k;
    if (k < text.size() && text[k] != ';' && k < last_semicolon) return true;
  }
  return false;
}

// Walks the text with TinyXML's token rules (see the header).
class NestingScanner {
 public:
  explicit NestingScanner(std::string_view text) : text_(text) {}

  int Run() {
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    while (i < text_.size()) {
      std::size_t open = text_.find('<', i);
      if (open == kNone) break;
      if (At(open, "</")) {
        if (depth > 0) --depth;
        i = PastChar(open + 2, '>');
      } else if (AtIgnoringCase(open, "<?xml")) {
        std::optional<std::size_t> end = DeclarationEnd(open + 5);
        if (refused_) return -1;
        if (!end) break;  // TinyXML stops parsing here
        i = *end;
      } else if (At(open, "<!--")) {
        i = PastText(open + 4, "-->");
      } else if (At(open, "<![CDATA[")) {
        i = PastText(open + 9, "]]>");
      } else if (open + 1 < text_.size() && StartsElementName(text_[open + 1])) {
        std::size_t end = StartTagEnd(open + 1);
        if (end == kNone) break;  // unterminated tag: TinyXML stops with an error
        if (text_[end - 1] != '/') deepest = std::max(deepest, ++depth);
        i = end + 1;
      } else {
        // "<!DOCTYPE", "<?pi", "<1" and the like: up to the first '>'.
        i = PastChar(open + 1, '>');
      }
    }
    return deepest;
  }

 private:
  bool At(std::size_t at, std::string_view prefix) const { return text_.substr(at, prefix.size()) == prefix; }
  bool AtIgnoringCase(std::size_t at, std::string_view prefix) const {
    if (text_.size() - at < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
      if (Lower(text_[at + k]) != Lower(prefix[k])) return false;
    }
    return true;
  }
  std::size_t PastChar(std::size_t from, char c) const {
    std::size_t found = text_.find(c, std::min(from, text_.size()));
    return found == kNone ? text_.size() : found + 1;
  }
  std::size_t PastText(std::size_t from, std::string_view terminator) const {
    std::size_t found = text_.find(terminator, std::min(from, text_.size()));
    return found == kNone ? text_.size() : found + terminator.size();
  }
  std::size_t SkipBlanks(std::size_t p) const {
    while (p < text_.size() && IsBlank(text_[p])) ++p;
    return p;
  }

  // The '>' that ends a start tag: the first one outside quoted values.
  std::size_t StartTagEnd(std::size_t p) const {
    char quote = 0;
    for (; p < text_.size(); ++p) {
      char c = text_[p];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (IsQuote(c)) {
        quote = c;
      } else if (c == '>') {
        return p;
      }
    }
    return kNone;
  }

  // Just past the declaration that starts before p, as TinyXML reads it:
  // version, encoding and standalone are parsed as attributes (their quoted
  // values may hold '>'), anything else is skipped up to a blank or '>'.
  // nullopt where TinyXML gives up on the document.
  std::optional<std::size_t> DeclarationEnd(std::size_t p) {
    while (p < text_.size()) {
      if (text_[p] == '>') return p + 1;
      p = SkipBlanks(p);
      if (p >= text_.size()) return std::nullopt;
      if (!IsAscii(text_[p])) return Refuse();
      if (AtIgnoringCase(p, "version") || AtIgnoringCase(p, "encoding") || AtIgnoringCase(p, "standalone")) {
        while (p < text_.size() && IsNameChar(text_[p])) ++p;
        if (p < text_.size() && !IsAscii(text_[p])) return Refuse();
        p = SkipBlanks(p);
        if (p >= text_.size() || text_[p] != '=') return std::nullopt;
        p = SkipBlanks(p + 1);
        if (p >= text_.size()) return std::nullopt;
        if (IsQuote(text_[p])) {
          std::size_t close = text_.find(text_[p], p + 1);
          if (close == kNone) return std::nullopt;
          for (std::size_t k = p + 1; k < close; ++k) {
            if (!IsAscii(text_[k])) return Refuse();
          }
          p = close + 1;
        } else {
          for (; p < text_.size() && !IsBlank(text_[p]) && text_[p] != '/' && text_[p] != '>'; ++p) {
            if (IsQuote(text_[p])) return std::nullopt;
            if (!IsAscii(text_[p])) return Refuse();
          }
        }
      } else {
        for (; p < text_.size() && text_[p] != '>' && !IsBlank(text_[p]); ++p) {
          if (!IsAscii(text_[p])) return Refuse();
        }
      }
    }
    return std::nullopt;
  }
  std::optional<std::size_t> Refuse() {
    refused_ = true;
    return std::nullopt;
  }

  std::string_view text_;
  bool refused_ = false;
};

}  // namespace

int XmlNestingDepth(std::string_view text) { return NestingScanner(text).Run(); }

std::string XmlSafetyProblem(std::string_view bytes, const XmlLimits& limits) {
  if (bytes.size() > limits.max_bytes) return "Document too large";
  // The parser sees the text up to its first NUL byte only.
  std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (StepSwallowsAscii(text)) return "Document holds a broken UTF-8 sequence";
  if (ReferenceSwallowsMarkup(text)) return "Document holds a broken character reference";
  int depth = XmlNestingDepth(text);
  if (depth < 0) return "Document declaration holds bytes other than ASCII";
  if (depth > limits.max_depth) return "Document nested too deeply";
  return {};
}

bool ParseXmlChecked(const std::string& text, TiXmlDocument& document, std::string& error, const XmlLimits& limits) {
  error = XmlSafetyProblem(text, limits);
  if (!error.empty()) return false;
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (document.Error()) {
    error = document.ErrorDesc();
    return false;
  }
  return true;
}

bool LoadXmlFileChecked(const std::string& path, TiXmlDocument& document, std::string& error,
                        const XmlLimits& limits) {
  document.SetValue(path.c_str());
  // Only a regular file is read: a FIFO or a device put in its place would
  // block the start for ever. Opened without blocking to find out, then read
  // as usual.
  std::FILE* file = nullptr;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fcntl(fd, F_SETFL, 0) == 0) file = fdopen(fd, "rb");
    if (!file) close(fd);
  }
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
    if (text.size() + got > limits.max_bytes) {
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
  return ParseXmlChecked(text, document, error, limits);
}

}  // namespace manager
