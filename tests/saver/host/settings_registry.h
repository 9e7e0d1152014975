#pragma once
// Reading and writing the saver's settings key directly, for tests that
// check what the settings code stored or make it read chosen values.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/registry/registry.h"
#include "saver/host/settings_store.h"

namespace settings_registry {

namespace reg = platform::registry;

inline void Store(const std::string& name, reg::DWORD type, const void* data, reg::DWORD size) {
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, saver::kSettingsKey, &key), reg::ERROR_SUCCESS);
  EXPECT_EQ(reg::RegSetValue(key, name, type, data, size), reg::ERROR_SUCCESS);
  reg::RegCloseKey(key);
}
inline void StoreDword(const std::string& name, std::uint32_t value) {
  Store(name, reg::REG_DWORD, &value, sizeof value);
}
inline void StoreString(const std::string& name, const std::string& text) {
  Store(name, reg::REG_SZ, text.c_str(), static_cast<reg::DWORD>(text.size() + 1));
}

// Every DWORD value under the key, by name (values of other types are left
// out).
inline std::map<std::string, std::uint32_t> StoredDwords() {
  std::map<std::string, std::uint32_t> values;
  reg::HKEY key = nullptr;
  if (reg::RegOpenKey(reg::HKEY_CURRENT_USER, saver::kSettingsKey, &key) != reg::ERROR_SUCCESS) {
    return values;
  }
  std::string name;
  reg::DWORD type = 0;
  for (reg::DWORD i = 0; reg::RegEnumValue(key, i, &name, &type) == reg::ERROR_SUCCESS; ++i) {
    std::uint32_t value = 0;
    reg::DWORD size = sizeof value;
    if (type == reg::REG_DWORD &&
        reg::RegQueryValue(key, name, &type, &value, &size) == reg::ERROR_SUCCESS) {
      values[name] = value;
    }
  }
  reg::RegCloseKey(key);
  return values;
}

// A record in the registry's encoding: booleans 2 (exactly 1) or 1, the
// rest as they are.
inline std::map<std::string, std::uint32_t> Encoded(const saver::SaverSettings& s) {
  auto flag = [](std::int32_t v) -> std::uint32_t { return v == 1 ? 2 : 1; };
  auto value = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  return {{"ShowFPS", flag(s.ShowFPS)},         {"ShowTime", flag(s.ShowTime)},
          {"ExitOnMouseMove", flag(s.ExitOnMouseMove)}, {"SFX", flag(s.SFX)},
          {"ZNORMAL", flag(s.ZNORMAL)},         {"ZBROKEN", flag(s.ZBROKEN)},
          {"ZMISSING", flag(s.ZMISSING)},       {"ZLUMORAED", flag(s.ZLUMORAED)},
          {"MWKORIN", flag(s.MWKORIN)},         {"Music", flag(s.Music)},
          {"UseDesktopSettings", flag(s.UseDesktopSettings)},
          {"HiTexQuality", flag(s.HiTexQuality)}, {"RType", value(s.RType)},
          {"Height", value(s.Height)},          {"Width", value(s.Width)},
          {"BitCount", value(s.BitCount)},      {"MusicVolume", value(s.MusicVolume)}};
}

}  // namespace settings_registry
