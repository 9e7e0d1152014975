#pragma once
// The registry: a tree of keys under two roots holding REG_DWORD and REG_SZ
// values, with the operations and result codes the programs were written
// against. Backed by one SQLite database per user (see registry_store.cpp):
// WAL journal, one transaction per write, a busy timeout, so the saver, the
// manager and an installer can use it at once and a crash loses nothing that
// was committed.
//
// The file is $SCREENSAVER_REGISTRY when set, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/screensavers/registry.sqlite; a missing
// file (and its folder) is created on first use. A corrupt or unreadable
// file never crashes a caller: opens and reads fail with ERROR_BADDB and
// writes report failure.
//
// Key paths use backslashes ("Software\Vendor\Product"); key and value names
// compare without regard to ASCII case, as on the system the programs came
// from. The empty value name is the key's default value.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::registry {

using LONG = std::int32_t;
using DWORD = std::uint32_t;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;    // no such key or value
inline constexpr LONG ERROR_ACCESS_DENIED = 5;     // store not writable
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;       // buffer too small; size says how much
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;   // enumeration ended
inline constexpr LONG ERROR_BADDB = 1009;          // store missing, corrupt or locked too long
inline constexpr LONG ERROR_KEY_DELETED = 1018;    // the open key was deleted meanwhile
inline constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;  // RegGet*: the value has another type

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_DWORD = 4;

enum class Root { CurrentUser, LocalMachine };

// An open key. Handles from RegOpenKey/RegCreateKey must be closed with
// RegCloseKey; the two root handles may be closed too (it does nothing).
struct KeyObject;
using HKEY = KeyObject*;
extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;
// The root handle for a root.
HKEY RootKey(Root root);

// Opens an existing key below parent. subkey may be empty (a new handle to
// parent itself) and may name several levels at once.
LONG RegOpenKey(HKEY parent, std::string_view subkey, HKEY* result);
// Opens the key, creating it and any missing parents first.
LONG RegCreateKey(HKEY parent, std::string_view subkey, HKEY* result);

// As on Windows: *size is the buffer size in and the value's size out. With
// data == nullptr only the type and size are returned. REG_SZ sizes count the
// terminating zero byte, which is always written when it fits. A buffer too
// small gives ERROR_MORE_DATA with *size set to the size needed and nothing
// written. type may be nullptr.
LONG RegQueryValue(HKEY key, std::string_view name, DWORD* type, void* data, DWORD* size);
// REG_DWORD takes exactly 4 bytes; REG_SZ takes the text with or without its
// terminating zero (stored without it). Other types: ERROR_INVALID_PARAMETER.
LONG RegSetValue(HKEY key, std::string_view name, DWORD type, const void* data, DWORD size);
LONG RegDeleteValue(HKEY key, std::string_view name);
// Deletes subkey with all its values and subkeys.
LONG RegDeleteKey(HKEY parent, std::string_view subkey);
// Every write is already durable when it returns; kept for callers' order.
LONG RegFlushKey(HKEY key);
LONG RegCloseKey(HKEY key);

// Enumeration in name order (case-insensitive), index 0 upwards, until
// ERROR_NO_MORE_ITEMS.
LONG RegEnumKey(HKEY key, DWORD index, std::string* name);
LONG RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type);

// Convenience wrappers used by tools and tests: open key below the root, read
// the value whole. A value of the other type gives ERROR_UNSUPPORTED_TYPE.
LONG RegGetString(Root root, std::string_view key, std::string_view name, std::string* out);
LONG RegGetDword(Root root, std::string_view key, std::string_view name, DWORD* out);

// The database file in use (after the environment has been consulted).
std::string RegistryFilePath();

// A short English description of a result code, for messages.
std::string RegErrorText(LONG code);
// What went wrong the last time the store could not be opened or written
// (file name and SQLite's reason); empty when nothing failed.
std::string RegLastStoreError();

}  // namespace platform::registry
