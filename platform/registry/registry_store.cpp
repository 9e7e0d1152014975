#include "platform/registry/registry_store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/registry/sqlite_statement.h"

namespace platform::registry {
namespace {

// Long enough to outwait another process's write burst, short enough that a
// stuck lock is reported instead of hanging a screensaver for good.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kSchemaVersion = 1;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  UNIQUE(parent, name));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL REFERENCES keys(id),"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data,"
    "  PRIMARY KEY(key, name)) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO keys(id, parent, name) VALUES"
    "  (1, 0, 'HKEY_CURRENT_USER'), (2, 0, 'HKEY_LOCAL_MACHINE');"
    "PRAGMA user_version = 1;";

struct Connection {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  pid_t owner = 0;  // the process that opened db
  std::string last_error;
  // Connections inherited through fork(): SQLite forbids using them in the
  // child, and closing them there could disturb the parent's locks, so the
  // child only sets them aside.
  std::vector<sqlite3*> inherited;

  ~Connection() { Close(); }
  void Close() {
    if (db && owner == getpid()) {
      sqlite3_close(db);
    } else if (db) {
      inherited.push_back(db);
    }
    db = nullptr;
    path.clear();
  }
};

Connection& TheConnection() {
  static Connection connection;
  return connection;
}

// mkdir -p for the folders above path.
bool CreateParentFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

int ExecSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Puts the file into write-ahead-log mode (nothing to do once it is). The
// switch takes the write lock while already holding a read lock, so when two
// processes open a new file at the same moment SQLite refuses one of them at
// once instead of calling the busy handler, which could deadlock them. The
// other process finishes its switch in moments; until the busy timeout runs
// out, the refused one waits a little and asks again.
int SwitchToWal(sqlite3* db) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    int rc = Statement(db, "PRAGMA journal_mode=WAL").step();
    if (rc == SQLITE_ROW) return SQLITE_OK;
    if (rc != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Sets up a freshly opened connection; returns an SQLite code.
int Prepare(sqlite3* db) {
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 0);
  // The first statement that reads the file; a corrupt or foreign file fails
  // here with SQLITE_NOTADB.
  int version = 0;
  {
    Statement query(db, "PRAGMA user_version");
    int rc = query.step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_NOTADB : rc;
    version = static_cast<int>(query.column_int(0));
  }
  if (version > kSchemaVersion) return SQLITE_NOTADB;  // written by a newer program
  if (version == 0) {
    // A database that is not ours (someone else's file named by mistake) is
    // refused rather than having our tables added to it.
    Statement foreign(db, "SELECT count(*) FROM sqlite_master WHERE name NOT IN ('keys', 'vals', 'sqlite_sequence')"
                          " AND name NOT LIKE 'sqlite_autoindex_%'");
    int rc = foreign.step();
    if (rc != SQLITE_ROW) return rc;
    if (foreign.column_int(0) > 0) return SQLITE_NOTADB;
  }
  if (int rc = SwitchToWal(db); rc != SQLITE_OK) return rc;
  // FULL: a commit is on disk before the call returns.
  if (int rc = ExecSql(db, "PRAGMA synchronous=FULL"); rc != SQLITE_OK) return rc;
  if (version == kSchemaVersion) return SQLITE_OK;
  if (int rc = ExecSql(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return rc;
  int rc = ExecSql(db, kSchema);
  if (rc != SQLITE_OK) {
    ExecSql(db, "ROLLBACK");
    return rc;
  }
  rc = ExecSql(db, "COMMIT");
  if (rc != SQLITE_OK) ExecSql(db, "ROLLBACK");
  return rc;
}

// Opens the file the environment names now (tests switch files between
// cases). Returns ERROR_SUCCESS or a failure result; called under the lock.
LONG EnsureOpen(Connection& c) {
  std::string path = RegistryFilePath();
  if (c.db && path == c.path && c.owner == getpid()) return ERROR_SUCCESS;
  c.Close();
  if (path.empty()) {
    c.last_error = "no registry file: neither SCREENSAVER_REGISTRY nor a home folder is known";
    return ERROR_BADDB;
  }
  if (!CreateParentFolders(path)) {
    c.last_error = "cannot create the folder of " + path;
    return ERROR_BADDB;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = Prepare(db);
  if (rc != SQLITE_OK) {
    c.last_error = path + ": " + sqlite3_errstr(rc);
    sqlite3_close(db);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? ERROR_BADDB : ResultFromSqlite(rc);
  }
  c.db = db;
  c.path = path;
  c.owner = getpid();
  c.last_error.clear();
  return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryFilePath() {
  if (const char* file = std::getenv("SCREENSAVER_REGISTRY"); file && *file) return file;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* entry = getpwuid(getuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || !*home) return {};
    config = std::string(home) + "/.config";
  }
  return config + "/screensavers/registry.sqlite";
}

LONG ResultFromSqlite(int sqlite_code) {
  switch (sqlite_code & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return ERROR_SUCCESS;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_BADDB;
  }
}

LONG RunInTransaction(Access access, const std::function<LONG(sqlite3*)>& body) {
  Connection& c = TheConnection();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (LONG opened = EnsureOpen(c); opened != ERROR_SUCCESS) return opened;
  int rc = ExecSql(c.db, access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
  if (rc != SQLITE_OK) {
    c.last_error = c.path + ": " + sqlite3_errmsg(c.db);
    return rc == SQLITE_BUSY ? ERROR_BADDB : ResultFromSqlite(rc);
  }
  LONG result = body(c.db);
  if (result == ERROR_BADDB || result == ERROR_ACCESS_DENIED) c.last_error = c.path + ": " + sqlite3_errmsg(c.db);
  if (result == ERROR_SUCCESS) {
    rc = ExecSql(c.db, "COMMIT");
    if (rc == SQLITE_OK) return ERROR_SUCCESS;
    c.last_error = c.path + ": " + sqlite3_errmsg(c.db);
    result = ResultFromSqlite(rc);
  }
  if (!sqlite3_get_autocommit(c.db)) ExecSql(c.db, "ROLLBACK");
  return result;
}

std::string LastOpenError() {
  Connection& c = TheConnection();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.last_error;
}

}  // namespace platform::registry
