#pragma once
// The manager reaches every registry value through one text: root prefix +
// key path + "\" + value name, e.g. "HKCU\Control Panel\Desktop\SCRNSAVE.EXE".
// Roots: "HKEY_CURRENT_USER\", "HKEY_LOCAL_MACHINE\", "HKCU\", "HKLM\",
// matched case-sensitively at the start. Reads fail to "" / 0; writes go only
// to keys that already exist and are dropped otherwise.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace manager {

struct RegistryPath {
  platform::registry::Root root;
  std::string key;    // between the prefix and the last backslash
  std::string value;  // after the last backslash
};

// Splits a path text; nullopt when no root prefix matches or there is no
// backslash after the prefix.
std::optional<RegistryPath> ParseRegistryPath(std::string_view path);

// A REG_SZ read through a 255-byte buffer: longer values read as "".
std::string ReadRegistryString(std::string_view path);
// A REG_SZ that names a file or folder (the install path, the system
// screensaver program): Linux paths may be far longer than 254 bytes, so
// these read through a buffer of kMaxPathValueBytes (longer values read as
// "", as above).
inline constexpr std::size_t kMaxPathValueBytes = 4096;
std::string ReadRegistryPathString(std::string_view path);
std::uint32_t ReadRegistryDword(std::string_view path);
void WriteRegistryString(std::string_view path, std::string_view text);
void WriteRegistryDword(std::string_view path, std::uint32_t value);

}  // namespace manager
