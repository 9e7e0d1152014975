// The registry operations on top of the SQLite store (registry_store.h).

#include "platform/registry/registry.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/registry/registry_store.h"
#include "platform/registry/sqlite_statement.h"

namespace platform::registry {

// Implements the registry calls on the SQLite store, where each key is a row in keys and each
// value a row in vals. A handle is a heap KeyObject holding a key row id; handles given out are
// recorded in a locked set so stale ones are refused, while the two root handles are static
// objects outside it. Each call turns its handle into an id, runs its SQL inside RunInTransaction,
// which commits on ERROR_SUCCESS and rolls back otherwise, and maps SQLite codes with
// ResultFromSqlite. Because a key may be deleted while handles to it stay open, most operations
// first check that the key row still exists.
struct KeyObject {
  std::int64_t id;
};

namespace {

// Static objects for the two root rows; they are never inserted into the live set and never
// deleted.
KeyObject current_user_object{kCurrentUserKeyId};
KeyObject local_machine_object{kLocalMachineKeyId};

bool IsRootHandle(HKEY key) { return key == &current_user_object || key == &local_machine_object; }

// Handles given out and not yet closed, so a stale or doubly closed handle is
// refused instead of being dereferenced.
struct OpenHandles {
  std::mutex mutex;
  std::unordered_set<KeyObject*> live;
};
OpenHandles& Handles() {
  static OpenHandles handles;
  return handles;
}

// The key id behind a handle, or 0 for an invalid handle.
std::int64_t HandleId(HKEY key) {
  // Roots are recognised by address before any locking; any other handle is dereferenced only
  // after it is found in the live set.
  if (IsRootHandle(key)) return key->id;
  if (!key) return 0;
  OpenHandles& handles = Handles();
  std::lock_guard<std::mutex> lock(handles.mutex);
  return handles.live.count(key) ? key->id : 0;
}

// The handle stays valid until RegCloseKey erases and deletes it; a handle that is never closed is
// never freed.
HKEY NewHandle(std::int64_t id) {
  auto* key = new KeyObject{id};
  OpenHandles& handles = Handles();
  std::lock_guard<std::mutex> lock(handles.mutex);
  handles.live.insert(key);
  return key;
}

// Empty parts are dropped, so "Software\\Vendor\" gives {"Software", "Vendor"}, and both "" and
// "\" give an empty list, meaning the start key itself.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    std::size_t slash = path.find('\\');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);  // "a\\b" and a trailing "\" are tolerated
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// ERROR_SUCCESS when the key row exists, ERROR_KEY_DELETED when it is gone.
LONG CheckKeyAlive(sqlite3* db, std::int64_t id) {
  Statement query(db, "SELECT 1 FROM keys WHERE id = ?");
  int rc = query.bind(1, id).step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  return ResultFromSqlite(rc);
}

// Walks subkey from the key start, creating missing levels when asked.
LONG Resolve(sqlite3* db, std::int64_t start, std::string_view subkey, bool create, std::int64_t* id) {
  // A deleted start key is reported before walking, so creation cannot attach new rows to a parent
  // row that no longer exists.
  if (LONG alive = CheckKeyAlive(db, start); alive != ERROR_SUCCESS) return alive;
  std::int64_t current = start;
  for (std::string_view part : SplitPath(subkey)) {
    // The name column is COLLATE NOCASE, so "software" finds a row stored as "Software".
    Statement find(db, "SELECT id FROM keys WHERE parent = ? AND name = ?");
    int rc = find.bind(1, current).bind(2, part).step();
    if (rc == SQLITE_ROW) {
      current = find.column_int(0);
      continue;
    }
    if (rc != SQLITE_DONE) return ResultFromSqlite(rc);
    if (!create) return ERROR_FILE_NOT_FOUND;
    Statement insert(db, "INSERT INTO keys(parent, name) VALUES(?, ?)");
    rc = insert.bind(1, current).bind(2, part).step();
    if (rc != SQLITE_DONE) return ResultFromSqlite(rc);
    // The new row becomes the parent of the next level. All levels are inserted in one write
    // transaction, so a failure part way through rolls back the levels already created.
    current = sqlite3_last_insert_rowid(db);
  }
  *id = current;
  return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY parent, std::string_view subkey, HKEY* result, bool create) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::int64_t parent_id = HandleId(parent);
  if (parent_id == 0) return ERROR_INVALID_HANDLE;
  std::int64_t id = 0;
  LONG status = RunInTransaction(create ? Access::Write : Access::Read,
                                 [&](sqlite3* db) { return Resolve(db, parent_id, subkey, create, &id); });
  // The handle is allocated only after the transaction has committed.
  if (status == ERROR_SUCCESS) *result = NewHandle(id);
  return status;
}

// The recursive CTE collects id and every key below it. Values are deleted first because the CTE
// walks keys: once the key rows are gone, a second pass would find only id itself. Handles still
// open on deleted keys later get ERROR_KEY_DELETED, and AUTOINCREMENT keeps their ids from being
// reused.
LONG DeleteTree(sqlite3* db, std::int64_t id) {
  const char* const kSubtree =
      "WITH RECURSIVE tree(id) AS (SELECT ? UNION ALL"
      " SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) ";
  std::string delete_values = std::string(kSubtree) + "DELETE FROM vals WHERE key IN tree";
  std::string delete_keys = std::string(kSubtree) + "DELETE FROM keys WHERE id IN tree";
  for (const std::string& sql : {delete_values, delete_keys}) {
    Statement statement(db, sql.c_str());
    int rc = statement.bind(1, id).step();
    if (rc != SQLITE_DONE) return ResultFromSqlite(rc);
  }
  return ERROR_SUCCESS;
}

}  // namespace

HKEY const HKEY_CURRENT_USER = &current_user_object;
HKEY const HKEY_LOCAL_MACHINE = &local_machine_object;

LONG RegOpenKey(HKEY parent, std::string_view subkey, HKEY* result) {
  return OpenOrCreate(parent, subkey, result, false);
}

LONG RegCreateKey(HKEY parent, std::string_view subkey, HKEY* result) {
  return OpenOrCreate(parent, subkey, result, true);
}

LONG RegQueryValue(HKEY key, std::string_view name, DWORD* type, void* data, DWORD* size) {
  std::int64_t id = HandleId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  DWORD found_type = REG_NONE;
  std::string text;
  DWORD number = 0;
  LONG status = RunInTransaction(Access::Read, [&](sqlite3* db) {
    Statement query(db, "SELECT type, data FROM vals WHERE key = ? AND name = ?");
    int rc = query.bind(1, id).bind(2, name).step();
    // With no row, the key is checked so that a deleted key is not reported as a missing value.
    if (rc == SQLITE_DONE) {
      LONG alive = CheckKeyAlive(db, id);
      return alive == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : alive;
    }
    if (rc != SQLITE_ROW) return ResultFromSqlite(rc);
    found_type = static_cast<DWORD>(query.column_int(0));
    if (found_type == REG_DWORD) {
      // Another tool may have stored something that is no 32-bit number;
      // cutting it down to one would hand out a value nobody wrote.
      const std::int64_t stored = query.column_int(1);
      // Negative integers are accepted down to INT32_MIN and wrap, so a stored -1 reads as
      // 0xFFFFFFFF.
      if (query.column_type(1) != SQLITE_INTEGER || stored < INT32_MIN || stored > UINT32_MAX) return ERROR_BADDB;
      number = static_cast<DWORD>(stored);
    } else {
      text = query.column_text(1);
    }
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;

  const void* bytes = found_type == REG_DWORD ? static_cast<const void*>(&number) : text.c_str();
  // "abc" needs 4 bytes including the zero byte; a REG_DWORD needs 4.
  DWORD needed = found_type == REG_DWORD ? sizeof number : static_cast<DWORD>(text.size() + 1);
  if (type) *type = found_type;
  if (!data) {
    if (size) *size = needed;
    return ERROR_SUCCESS;
  }
  // Nothing is copied on a short buffer, matching the header's promise.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes, needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValue(HKEY key, std::string_view name, DWORD type, const void* data, DWORD size) {
  std::int64_t id = HandleId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  if (size > 0 && !data) return ERROR_INVALID_PARAMETER;
  std::string text;
  DWORD number = 0;
  if (type == REG_DWORD) {
    if (size != sizeof number) return ERROR_INVALID_PARAMETER;
    std::memcpy(&number, data, sizeof number);
  } else if (type == REG_SZ) {
    // The stored text ends at the first zero byte, as a C string would.
    const char* chars = static_cast<const char*>(data);
    // size 6 holding "abc\0\0\0" stores "abc", and size 3 holding "abc" with no terminator stores
    // "abc" as well; strnlen never reads past size bytes.
    text.assign(chars, size ? strnlen(chars, size) : 0);
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  return RunInTransaction(Access::Write, [&](sqlite3* db) {
    // Prevents storing a value under a deleted key's row.
    if (LONG alive = CheckKeyAlive(db, id); alive != ERROR_SUCCESS) return alive;
    // The conflict is judged with NOCASE, and only type and data are updated, so setting "count"
    // over "Count" keeps the stored spelling "Count".
    Statement upsert(db,
                     "INSERT INTO vals(key, name, type, data) VALUES(?, ?, ?, ?)"
                     " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.bind(1, id).bind(2, name).bind(3, static_cast<std::int64_t>(type));
    if (type == REG_DWORD) {
      // Stored as the unsigned number, e.g. 0xFFFFFFFF as 4294967295, which RegQueryValue's range
      // check accepts.
      upsert.bind(4, static_cast<std::int64_t>(number));
    } else {
      upsert.bind(4, std::string_view(text));
    }
    return ResultFromSqlite(upsert.step());
  });
}

LONG RegDeleteValue(HKEY key, std::string_view name) {
  std::int64_t id = HandleId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  return RunInTransaction(Access::Write, [&](sqlite3* db) {
    if (LONG alive = CheckKeyAlive(db, id); alive != ERROR_SUCCESS) return alive;
    Statement remove(db, "DELETE FROM vals WHERE key = ? AND name = ?");
    int rc = remove.bind(1, id).bind(2, name).step();
    if (rc != SQLITE_DONE) return ResultFromSqlite(rc);
    // sqlite3_changes counts rows removed by this DELETE; zero means there was no such value.
    return sqlite3_changes(db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteKey(HKEY parent, std::string_view subkey) {
  std::int64_t parent_id = HandleId(parent);
  if (parent_id == 0) return ERROR_INVALID_HANDLE;
  // Deleting "nothing below parent" would delete parent itself, or a root.
  if (SplitPath(subkey).empty()) return ERROR_INVALID_PARAMETER;
  return RunInTransaction(Access::Write, [&](sqlite3* db) {
    std::int64_t id = 0;
    // A missing subkey gives ERROR_FILE_NOT_FOUND; a deleted parent gives ERROR_KEY_DELETED.
    if (LONG found = Resolve(db, parent_id, subkey, false, &id); found != ERROR_SUCCESS) return found;
    return DeleteTree(db, id);
  });
}

// Only validates the handle; the store already commits every write.
LONG RegFlushKey(HKEY key) { return HandleId(key) == 0 ? ERROR_INVALID_HANDLE : ERROR_SUCCESS; }

LONG RegCloseKey(HKEY key) {
  if (IsRootHandle(key)) return ERROR_SUCCESS;
  OpenHandles& handles = Handles();
  {
    std::lock_guard<std::mutex> lock(handles.mutex);
    // A second close of the same handle finds nothing to erase and is refused, so it is never
    // deleted twice. The delete itself happens outside the lock.
    if (!key || handles.live.erase(key) == 0) return ERROR_INVALID_HANDLE;
  }
  delete key;
  return ERROR_SUCCESS;
}

namespace {

// The index-th row (in name order) of an enumeration query whose parameters
// are the key id and the offset; column 0 is the name, column 1 the type.
LONG EnumerateNth(HKEY key, const char* sql, DWORD index, std::string* name, DWORD* type) {
  // Each call runs its own query with OFFSET index, so keys or values added or removed between
  // calls can shift the index of the others.
  std::int64_t id = HandleId(key);
  if (id == 0) return ERROR_INVALID_HANDLE;
  if (!name) return ERROR_INVALID_PARAMETER;
  return RunInTransaction(Access::Read, [&](sqlite3* db) {
    if (LONG alive = CheckKeyAlive(db, id); alive != ERROR_SUCCESS) return alive;
    Statement query(db, sql);
    int rc = query.bind(1, id).bind(2, static_cast<std::int64_t>(index)).step();
    // An index past the last row ends the enumeration.
    if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW) return ResultFromSqlite(rc);
    *name = query.column_text(0);
    if (type) *type = static_cast<DWORD>(query.column_int(1));
    return ERROR_SUCCESS;
  });
}

}  // namespace

LONG RegEnumKey(HKEY key, DWORD index, std::string* name) {
  // The constant 0 fills the type column that EnumerateNth reads; it is ignored because type is
  // nullptr.
  return EnumerateNth(key, "SELECT name, 0 FROM keys WHERE parent = ? ORDER BY name LIMIT 1 OFFSET ?", index, name,
                      nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type) {
  return EnumerateNth(key, "SELECT name, type FROM vals WHERE key = ? ORDER BY name LIMIT 1 OFFSET ?", index, name,
                      type);
}

// Every root other than CurrentUser maps to HKEY_LOCAL_MACHINE.
HKEY RootKey(Root root) { return root == Root::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

namespace {

// Opens key below root, queries name with a buffer of the value's own size and
// checks the type.
LONG GetTyped(Root root, std::string_view key, std::string_view name, DWORD wanted, std::string* bytes) {
  HKEY handle = nullptr;
  LONG status = RegOpenKey(RootKey(root), key, &handle);
  if (status != ERROR_SUCCESS) return status;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first query only learns the type and size.
  status = RegQueryValue(handle, name, &type, nullptr, &size);
  // The value may change between the two queries; retry on growth.
  while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    if (type != wanted) {
      status = ERROR_UNSUPPORTED_TYPE;
      break;
    }
    // If the value grew after the size query, the second query returns ERROR_MORE_DATA with the
    // new size and the loop resizes and tries again.
    bytes->resize(size);
    status = RegQueryValue(handle, name, &type, bytes->data(), &size);
    if (status == ERROR_SUCCESS) {
      if (type != wanted) status = ERROR_UNSUPPORTED_TYPE;
      // Trims to the size actually returned, in case the value shrank.
      bytes->resize(size);
      break;
    }
  }
  // Reached on every path after a successful open, so the handle is always closed.
  RegCloseKey(handle);
  return status;
}

}  // namespace

LONG RegGetString(Root root, std::string_view key, std::string_view name, std::string* out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  std::string bytes;
  LONG status = GetTyped(root, key, name, REG_SZ, &bytes);
  // Copying through c_str() drops the terminating zero: bytes "abc\0" become "abc".
  if (status == ERROR_SUCCESS) out->assign(bytes.c_str());
  return status;
}

LONG RegGetDword(Root root, std::string_view key, std::string_view name, DWORD* out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  std::string bytes;
  LONG status = GetTyped(root, key, name, REG_DWORD, &bytes);
  // On success the type was checked to be REG_DWORD, so bytes holds exactly 4 bytes.
  if (status == ERROR_SUCCESS) std::memcpy(out, bytes.data(), sizeof *out);
  return status;
}

std::string RegErrorText(LONG code) {
  switch (code) {
    case ERROR_SUCCESS: return "the operation completed successfully";
    case ERROR_FILE_NOT_FOUND: return "no such key or value";
    case ERROR_ACCESS_DENIED: return "the registry cannot be written";
    case ERROR_INVALID_HANDLE: return "invalid key handle";
    case ERROR_INVALID_PARAMETER: return "invalid parameter";
    case ERROR_MORE_DATA: return "the buffer is too small for the value";
    case ERROR_NO_MORE_ITEMS: return "no more items";
    case ERROR_BADDB: return "the registry database is missing, corrupt or locked";
    case ERROR_KEY_DELETED: return "the key was deleted";
    case ERROR_UNSUPPORTED_TYPE: return "the value has another type";
    // Codes without a text are shown by number, e.g. 1 gives "error 1".
    default: return "error " + std::to_string(code);
  }
}

// Forwards the message the store recorded after its last failed open or write.
std::string RegLastStoreError() { return LastOpenError(); }

}  // namespace platform::registry
