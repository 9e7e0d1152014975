/*
 * Converts between the text format of registry files and lists of sections, each a key with value
 * lines or a key deletion. ParseRegFile turns text into sections and FormatRegFile turns them back
 * into text that it can parse again. ExportTree walks a live registry subtree into sections, and
 * ImportSections applies sections to the registry in order. Only string and dword values are
 * handled; the parser rejects binary values.
 */
#include "platform/registry/reg_file.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace platform::registry {
namespace {

// Either header is accepted on input; FormatRegFile always writes kHeader.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";

// ASCII case-insensitive equality; strings of different length never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Removing '\r' lets files with CRLF line endings parse like LF files.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// Standard UTF-8 encoding; for example 0xE9 becomes the two bytes C3 A9.
void AppendUtf8(std::string* out, unsigned code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// UTF-16LE (after its byte-order mark) to UTF-8; unpaired surrogates become
// U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  auto unit = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
  };
  // A trailing odd byte cannot form a unit and is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned code = unit(i);
    // A high surrogate followed by a low one combines; D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    AppendUtf8(&out, code);
  }
  return out;
}

// Reads a quoted string at the start of text (which begins with '"'); on
// success *rest is what follows the closing quote.
bool ParseQuoted(std::string_view text, std::string* out, std::string_view* rest, std::string* error) {
  // Only the escapes that Escape produces are accepted, so formatted strings always parse back
  // unchanged.
  out->clear();
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      *rest = text.substr(i + 1);
      return true;
    }
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    // A backslash as the last character falls through to the missing-quote error.
    if (++i == text.size()) break;
    switch (text[i]) {
      case '\\': out->push_back('\\'); break;
      case '"': out->push_back('"'); break;
      case 'n': out->push_back('\n'); break;
      default:
        *error = std::string("unknown escape \\") + text[i] + " in a string";
        return false;
    }
  }
  *error = "a string has no closing quote";
  return false;
}

// The caller makes sure the line starts with '"' or '@'; an empty name stands for the default
// value, written as @ by FormatRegFile.
bool ParseValueLine(std::string_view line, RegFileValue* value, std::string* error) {
  std::string_view rest;
  if (line.front() == '@') {
    value->name.clear();
    rest = line.substr(1);
  } else if (!ParseQuoted(line, &value->name, &rest, error)) {
    return false;
  }
  rest = TrimLeft(rest);
  if (rest.empty() || rest.front() != '=') {
    *error = "expected '=' after the value name";
    return false;
  }
  rest = TrimLeft(rest.substr(1));
  // "-" marks the value for deletion; type and contents stay at their defaults.
  if (rest == "-") {
    value->remove = true;
    return true;
  }
  if (!rest.empty() && rest.front() == '"') {
    std::string_view after;
    if (!ParseQuoted(rest, &value->text, &after, error)) return false;
    if (!TrimLeft(after).empty()) {
      *error = "unexpected text after the closing quote";
      return false;
    }
    value->type = REG_SZ;
    return true;
  }
  constexpr std::string_view kDword = "dword:";
  // "dword:" needs at least one digit after it; "dword:0000001f" gives 31, and more than 8 digits
  // fails even when they are leading zeros.
  if (rest.size() > kDword.size() && EqualsIgnoringCase(rest.substr(0, kDword.size()), kDword)) {
    std::string_view digits = rest.substr(kDword.size());
    DWORD number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() > 8) {
      *error = "a dword needs 1 to 8 hexadecimal digits";
      return false;
    }
    value->type = REG_DWORD;
    value->number = number;
    return true;
  }
  if (rest.substr(0, 3) == "hex") {
    *error = "binary (hex) values are not supported; only strings and dwords";
  } else {
    *error = "a value must be \"text\", dword:XXXXXXXX or -";
  }
  return false;
}

// Inverse of ParseQuoted: backslash, quote and newline become \\, \" and \n.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string JoinKey(std::string_view parent, std::string_view child) {
  if (parent.empty()) return std::string(child);
  return std::string(parent) + "\\" + std::string(child);
}

}  // namespace

// Accepts the short or long name of the two roots in any case; a bare root gives an empty key, and
// trailing backslashes go, so "HKCU\Software\" gives key "Software".
bool ParseRootedKey(std::string_view text, Root* root, std::string* key) {
  std::size_t slash = text.find('\\');
  std::string_view name = text.substr(0, slash);
  if (EqualsIgnoringCase(name, "HKCU") || EqualsIgnoringCase(name, "HKEY_CURRENT_USER")) {
    *root = Root::CurrentUser;
  } else if (EqualsIgnoringCase(name, "HKLM") || EqualsIgnoringCase(name, "HKEY_LOCAL_MACHINE")) {
    *root = Root::LocalMachine;
  } else {
    return false;
  }
  std::string_view path = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  key->assign(path);
  return true;
}

std::string RootName(Root root) {
  return root == Root::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

bool ParseRegFile(std::string_view content, std::vector<RegFileSection>* sections, std::string* error) {
  // When the text is UTF-16LE, content points into converted, so converted must live until parsing
  // ends.
  std::string converted;
  if (content.substr(0, 2) == "\xFF\xFE") {
    converted = Utf16LeToUtf8(content.substr(2));
    content = converted;
  } else if (content.substr(0, 3) == "\xEF\xBB\xBF") {
    content.remove_prefix(3);
  }
  sections->clear();
  bool header_seen = false;
  int line_number = 0;
  // Errors name the physical line, counting blank and comment lines.
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    std::string_view line = TrimLeft(TrimRight(content.substr(0, end)));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    ++line_number;
    // Blank lines and lines starting with ';' are skipped everywhere, even before the header.
    if (line.empty() || line.front() == ';') continue;
    if (!header_seen) {
      if (line != kHeader && line != kOldHeader) return fail("not a registry file: the first line must be \"" + std::string(kHeader) + "\"");
      header_seen = true;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a key line must end with ']'");
      // "[]" leaves inner empty, which ParseRootedKey rejects as an unknown root.
      std::string_view inner = line.substr(1, line.size() - 2);
      RegFileSection section;
      if (!inner.empty() && inner.front() == '-') {
        section.remove = true;
        inner.remove_prefix(1);
      }
      if (!ParseRootedKey(inner, &section.root, &section.key)) {
        return fail("unknown root in [" + std::string(inner) + "]; use HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE");
      }
      // A deletion section naming a bare root is refused here, before it could reach
      // ImportSection.
      if (section.remove && section.key.empty()) return fail("a root cannot be deleted");
      sections->push_back(std::move(section));
      continue;
    }
    if (line.front() != '"' && line.front() != '@') return fail("expected [KEY], \"name\"=... or @=...");
    // Values need a preceding key line that is not a deletion.
    if (sections->empty() || sections->back().remove) return fail("a value must follow a [KEY] line");
    RegFileValue value;
    std::string what;
    if (!ParseValueLine(line, &value, &what)) return fail(what);
    sections->back().values.push_back(std::move(value));
  }
  // An empty file, or one holding only comments, never meets a header.
  if (!header_seen) {
    line_number = 1;
    return fail("not a registry file: the first line must be \"" + std::string(kHeader) + "\"");
  }
  return true;
}

// Writes the header, then each section as a key line, its values and a blank line.
std::string FormatRegFile(const std::vector<RegFileSection>& sections) {
  std::string out(kHeader);
  out += "\n\n";
  for (const RegFileSection& section : sections) {
    out += section.remove ? "[-" : "[";
    out += RootName(section.root);
    if (!section.key.empty()) out += "\\" + section.key;
    out += "]\n";
    for (const RegFileValue& value : section.values) {
      out += value.name.empty() ? std::string("@") : "\"" + Escape(value.name) + "\"";
      out += "=";
      if (value.remove) {
        out += "-";
      } else if (value.type == REG_DWORD) {
        char digits[9];
        // Lowercase hexadecimal padded to eight digits, so 31 becomes dword:0000001f.
        auto result = std::to_chars(digits, digits + 8, value.number, 16);
        std::string hex(digits, result.ptr);
        out += "dword:" + std::string(8 - hex.size(), '0') + hex;
      } else {
        out += "\"" + Escape(value.text) + "\"";
      }
      out += "\n";
    }
    out += "\n";
  }
  return out;
}

namespace {

// Depth-first in preorder: the key's own section is pushed before those of its subkeys, and any
// failure stops the walk with that status.
LONG ExportKey(HKEY key, Root root, const std::string& path, std::vector<RegFileSection>* sections) {
  RegFileSection section;
  section.root = root;
  section.key = path;
  std::string name;
  DWORD type = REG_NONE;
  for (DWORD index = 0;; ++index) {
    LONG status = RegEnumValue(key, index, &name, &type);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return status;
    RegFileValue value;
    value.name = name;
    value.type = type;
    DWORD size = 0;
    // The first query asks only for the size; the second reads into a buffer of that size.
    status = RegQueryValue(key, name, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    std::string bytes(size, '\0');
    status = RegQueryValue(key, name, &type, bytes.data(), &size);
    if (status != ERROR_SUCCESS) return status;
    value.type = type;
    if (type == REG_DWORD) {
      std::memcpy(&value.number, bytes.data(), sizeof value.number);
    } else {
      // Every type other than REG_DWORD is kept as text, cut at the first NUL, and is therefore
      // formatted as a string.
      value.text.assign(bytes.c_str());
    }
    section.values.push_back(std::move(value));
  }
  sections->push_back(std::move(section));
  // Subkey names are all collected before any is opened, so the enumeration does not run alongside
  // the recursion.
  std::vector<std::string> children;
  for (DWORD index = 0;; ++index) {
    LONG status = RegEnumKey(key, index, &name);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return status;
    children.push_back(name);
  }
  for (const std::string& child : children) {
    HKEY child_key = nullptr;
    LONG status = RegOpenKey(key, child, &child_key);
    if (status != ERROR_SUCCESS) return status;
    // Child paths are joined with a backslash; a child of the root itself has no leading
    // separator.
    status = ExportKey(child_key, root, JoinKey(path, child), sections);
    RegCloseKey(child_key);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

// A deletion section removes the key, and a key that is already absent counts as success;
// otherwise the key is created or opened and its values are applied in order, stopping at the
// first failure.
LONG ImportSection(const RegFileSection& section) {
  if (section.remove) {
    LONG status = RegDeleteKey(RootKey(section.root), section.key);
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
  }
  HKEY key = nullptr;
  LONG status = RegCreateKey(RootKey(section.root), section.key, &key);
  if (status != ERROR_SUCCESS) return status;
  for (const RegFileValue& value : section.values) {
    if (value.remove) {
      status = RegDeleteValue(key, value.name);
      if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    } else if (value.type == REG_DWORD) {
      status = RegSetValue(key, value.name, REG_DWORD, &value.number, sizeof value.number);
    } else {
      status = RegSetValue(key, value.name, REG_SZ, value.text.c_str(), static_cast<DWORD>(value.text.size() + 1));
    }
    if (status != ERROR_SUCCESS) break;
  }
  // The key is closed even when a value failed, and that failure status is returned.
  RegCloseKey(key);
  return status;
}

}  // namespace

// Trailing backslashes are removed from the key so the section keys match what ParseRootedKey
// produces and JoinKey never doubles a separator.
LONG ExportTree(Root root, std::string_view key, std::vector<RegFileSection>* sections) {
  sections->clear();
  HKEY handle = nullptr;
  LONG status = RegOpenKey(RootKey(root), key, &handle);
  if (status != ERROR_SUCCESS) return status;
  std::string path(key);
  while (!path.empty() && path.back() == '\\') path.pop_back();
  status = ExportKey(handle, root, path, sections);
  RegCloseKey(handle);
  return status;
}

// Sections applied before a failure stay applied; failed_key is optional and names the failing key
// the way a key line does.
LONG ImportSections(const std::vector<RegFileSection>& sections, std::string* failed_key) {
  for (const RegFileSection& section : sections) {
    LONG status = ImportSection(section);
    if (status != ERROR_SUCCESS) {
      if (failed_key) *failed_key = RootName(section.root) + (section.key.empty() ? "" : "\\" + section.key);
      return status;
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace platform::registry
