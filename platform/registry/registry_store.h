#pragma once
// The SQLite file behind the registry: finding it, opening it (creating the
// file, its folder and its tables on first use) and running each operation as
// one transaction under the process-wide lock.
//
// Layout: table keys(id, parent, name) holds the tree; the two roots are the
// rows 1 (HKEY_CURRENT_USER) and 2 (HKEY_LOCAL_MACHINE) with parent 0. Table
// vals(key, name, type, data) holds the values: REG_DWORD as an integer,
// REG_SZ as text. Names use NOCASE collation, so lookups ignore ASCII case
// while the stored name keeps the case it was created with. Key ids are
// never reused (AUTOINCREMENT), so a handle to a deleted key stays dead even
// when a key of the same name is created again.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/registry/registry.h"

namespace platform::registry {

inline constexpr std::int64_t kCurrentUserKeyId = 1;
inline constexpr std::int64_t kLocalMachineKeyId = 2;

enum class Access { Read, Write };

// Runs body with the open database inside one transaction: BEGIN IMMEDIATE
// for writes (so a read-modify-write never races another process), a
// deferred transaction for reads (one consistent snapshot). body returns a
// registry result; anything but ERROR_SUCCESS rolls the transaction back.
// When the database cannot be opened or SQLite fails, the result is
// ERROR_BADDB (missing, corrupt, locked past the busy timeout) or
// ERROR_ACCESS_DENIED (a write to a store that is read-only).
LONG RunInTransaction(Access access, const std::function<LONG(sqlite3*)>& body);

// Maps an SQLite result code met inside a transaction body to a registry
// result.
LONG ResultFromSqlite(int sqlite_code);

// Human-readable reason of the last failure to open the store, for tools.
std::string LastOpenError();

}  // namespace platform::registry
