#include "manager/core/registry_path.h"

#include <array>
#include <cstring>
#include <utility>

namespace manager {
namespace reg = platform::registry;

namespace {

// The read buffer the manager has always used for strings: a value needs
// its terminating zero to fit, so at most 254 characters read back.
constexpr reg::DWORD kStringBufferSize = 255;

// Opens the existing key of a path; nullptr when the path does not parse or
// the key cannot be opened.
reg::HKEY OpenKeyOf(const RegistryPath& path) {
  reg::HKEY key = nullptr;
  if (reg::RegOpenKey(reg::RootKey(path.root), path.key, &key) != reg::ERROR_SUCCESS) return nullptr;
  return key;
}

// Queries the value into a buffer of the given size; true only for a value
// of the wanted type that fits.
bool QueryInto(std::string_view path_text, reg::DWORD wanted_type, void* buffer, reg::DWORD buffer_size) {
  std::optional<RegistryPath> path = ParseRegistryPath(path_text);
  if (!path) return false;
  reg::HKEY key = OpenKeyOf(*path);
  if (!key) return false;
  reg::DWORD type = reg::REG_NONE;
  reg::DWORD size = buffer_size;
  reg::LONG status = reg::RegQueryValue(key, path->value, &type, buffer, &size);
  reg::RegCloseKey(key);
  // A value of the other type is not reinterpreted: a REG_SZ "1" is no
  // number, and a number is no text.
  return status == reg::ERROR_SUCCESS && type == wanted_type;
}

void SetIn(std::string_view path_text, reg::DWORD type, const void* data, reg::DWORD size) {
  std::optional<RegistryPath> path = ParseRegistryPath(path_text);
  if (!path) return;
  reg::HKEY key = OpenKeyOf(*path);
  if (!key) return;  // writes go only to keys that exist
  reg::RegSetValue(key, path->value, type, data, size);
  reg::RegCloseKey(key);
}

}  // namespace

std::optional<RegistryPath> ParseRegistryPath(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, reg::Root>, 4> kPrefixes = {{
      {"HKEY_CURRENT_USER\\", reg::Root::CurrentUser},
      {"HKEY_LOCAL_MACHINE\\", reg::Root::LocalMachine},
      {"HKCU\\", reg::Root::CurrentUser},
      {"HKLM\\", reg::Root::LocalMachine},
  }};
  for (const auto& [prefix, root] : kPrefixes) {
    if (path.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = path.substr(prefix.size());
    std::size_t last = rest.rfind('\\');
    if (last == std::string_view::npos) return std::nullopt;
    return RegistryPath{root, std::string(rest.substr(0, last)), std::string(rest.substr(last + 1))};
  }
  return std::nullopt;
}

namespace {

std::string ReadStringThrough(std::string_view path, std::size_t buffer_size) {
  std::string buffer(buffer_size, '\0');
  if (!QueryInto(path, reg::REG_SZ, buffer.data(), static_cast<reg::DWORD>(buffer.size()))) return {};
  buffer.resize(strnlen(buffer.data(), buffer.size()));
  return buffer;
}

}  // namespace

std::string ReadRegistryString(std::string_view path) { return ReadStringThrough(path, kStringBufferSize); }

std::string ReadRegistryPathString(std::string_view path) { return ReadStringThrough(path, kMaxPathValueBytes); }

std::uint32_t ReadRegistryDword(std::string_view path) {
  std::uint32_t value = 0;
  if (!QueryInto(path, reg::REG_DWORD, &value, sizeof value)) return 0;
  return value;
}

void WriteRegistryString(std::string_view path, std::string_view text) {
  std::string terminated(text);
  SetIn(path, reg::REG_SZ, terminated.c_str(), static_cast<reg::DWORD>(terminated.size() + 1));
}

void WriteRegistryDword(std::string_view path, std::uint32_t value) {
  SetIn(path, reg::REG_DWORD, &value, sizeof value);
}

}  // namespace manager
