#pragma once
// The text ".reg" format that install scripts and people exchange registry
// trees in, and moving such trees in and out of the registry.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Product]
//   "InstallPath"="/opt/product/"
//   "Count"=dword:0000000a
//   @="the key's default value"
//   "Old"=-
//
//   [-HKEY_CURRENT_USER\Software\Obsolete]
//
// Strings escape '\' and '"' with a backslash (and a line break as \n, so
// every value stays on one line). "name"=- deletes a value, [-KEY] deletes a
// key with everything below it. Only REG_SZ and REG_DWORD values exist here;
// hex: values are refused. Files may be UTF-8 (with or without a byte-order
// mark) or UTF-16LE with its byte-order mark, as the Windows tool writes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace platform::registry {

struct RegFileValue {
  std::string name;  // empty: the default value ("@")
  DWORD type = REG_SZ;
  std::string text;  // REG_SZ
  DWORD number = 0;  // REG_DWORD
  bool remove = false;
};

struct RegFileSection {
  Root root = Root::CurrentUser;
  std::string key;  // below the root, backslash-separated; empty: the root itself
  bool remove = false;
  std::vector<RegFileValue> values;
};

// "HKCU", "HKLM", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE" (any case), alone
// or followed by "\" and a key path. False when the root is none of these.
bool ParseRootedKey(std::string_view text, Root* root, std::string* key);
std::string RootName(Root root);  // "HKEY_CURRENT_USER" / "HKEY_LOCAL_MACHINE"

// Parses a whole file. On failure returns false with *error naming the line
// and the fault ("line 4: ...") and leaves *sections unspecified.
bool ParseRegFile(std::string_view content, std::vector<RegFileSection>* sections, std::string* error);
std::string FormatRegFile(const std::vector<RegFileSection>& sections);

// Reads key and everything below it, parents before children, names in
// enumeration order.
LONG ExportTree(Root root, std::string_view key, std::vector<RegFileSection>* sections);
// Applies the sections in order. Deleting what does not exist is not an
// error. Stops at the first failure; *failed_key names where.
LONG ImportSections(const std::vector<RegFileSection>& sections, std::string* failed_key);

}  // namespace platform::registry
