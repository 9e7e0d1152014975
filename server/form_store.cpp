/*
 * Stores form submissions in one SQLite database. Open creates the file and its three tables. Each
 * public call then locks the mutex, prepares one statement with bound parameters and steps it once
 * or in a loop. Every call uses db_, so Open must succeed first. The address check and the percent
 * rounding are plain functions next to the store; the subscribe path and the poll results use
 * them.
 */
#include "server/form_store.h"

#include <algorithm>
#include <numeric>

#include "platform/registry/sqlite_statement.h"

namespace maker {
using platform::registry::Statement;

FormStore::~FormStore() {
  // sqlite3_open can leave a handle in db_ even when it fails, so the destructor closes any handle
  // there is.
  if (db_) sqlite3_close(db_);
}

bool FormStore::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // sqlite3_exec allocates the message itself; it is copied into error_ before sqlite3_free
    // releases it.
    error_ = message ? message : "sqlite error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool FormStore::Open(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    // The message comes from the handle when sqlite3_open made one; otherwise a fixed text is
    // used.
    error_ = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
    return false;
  }
  // Other connections that hold a lock are waited on for up to 5000 ms before a call fails as
  // busy.
  sqlite3_busy_timeout(db_, 5000);
  // Every CREATE uses IF NOT EXISTS, so reopening an existing file keeps its rows; && skips the
  // tables if the journal mode could not be set.
  return Execute("PRAGMA journal_mode=WAL;") &&
         Execute("CREATE TABLE IF NOT EXISTS votes (id INTEGER PRIMARY KEY, poll TEXT NOT NULL, answer TEXT NOT "
                 "NULL, at TEXT DEFAULT CURRENT_TIMESTAMP);"
                 "CREATE TABLE IF NOT EXISTS contacts (id INTEGER PRIMARY KEY, name TEXT, email TEXT, subject "
                 "TEXT, message TEXT, at TEXT DEFAULT CURRENT_TIMESTAMP);"
                 "CREATE TABLE IF NOT EXISTS subscriptions (email TEXT PRIMARY KEY COLLATE NOCASE, at TEXT "
                 "DEFAULT CURRENT_TIMESTAMP);");
}

bool FormStore::AddVote(const std::string& poll_id, const std::string& case_id) {
  std::lock_guard lock(mutex_);
  Statement insert(db_, "INSERT INTO votes (poll, answer) VALUES (?1, ?2)");
  insert.bind(1, poll_id).bind(2, case_id);
  return insert.step() == SQLITE_DONE;
}

std::map<std::string, std::int64_t> FormStore::CountVotes(const std::string& poll_id) {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::int64_t> counts;
  Statement query(db_, "SELECT answer, COUNT(*) FROM votes WHERE poll = ?1 GROUP BY answer");
  query.bind(1, poll_id);
  while (query.step() == SQLITE_ROW) counts[query.column_text(0)] = query.column_int(1);
  return counts;
}

bool FormStore::AddContact(const std::string& name, const std::string& email, const std::string& subject,
                           const std::string& message) {
  std::lock_guard lock(mutex_);
  Statement insert(db_, "INSERT INTO contacts (name, email, subject, message) VALUES (?1, ?2, ?3, ?4)");
  insert.bind(1, name).bind(2, email).bind(3, subject).bind(4, message);
  return insert.step() == SQLITE_DONE;
}

SubscribeResult FormStore::Subscribe(const std::string& email) {
  // The address is checked before the lock is taken, so an invalid one never reaches the database.
  if (!IsSubscribableAddress(email)) return SubscribeResult::Invalid;
  std::lock_guard lock(mutex_);
  Statement insert(db_, "INSERT OR IGNORE INTO subscriptions (email) VALUES (?1)");
  insert.bind(1, email);
  if (insert.step() != SQLITE_DONE) return SubscribeResult::Invalid;
  // INSERT OR IGNORE changes no row when the address exists (compared case-insensitively through
  // COLLATE NOCASE). sqlite3_changes is read under the same lock, so it counts this insert.
  return sqlite3_changes(db_) == 1 ? SubscribeResult::Added : SubscribeResult::AlreadySubscribed;
}

bool IsSubscribableAddress(const std::string& email) {
  std::size_t at = email.find('@');
  // This refuses an address with no '@', with '@' first, or with a second '@'.
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
  std::string domain = email.substr(at + 1);
  if (domain.empty() || domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.') {
    return false;
  }
  if (email.size() > 254) return false;
  return std::all_of(email.begin(), email.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '@';
  });
}

std::vector<int> PercentShares(const std::vector<std::int64_t>& counts) {
  std::vector<int> shares(counts.size(), 0);
  std::int64_t total = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
  // Empty counts or zero votes give all zeros rather than dividing by zero.
  if (total <= 0) return shares;
  std::vector<std::pair<std::int64_t, std::size_t>> remainders;
  int given = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // Each share is rounded down, and its remainder is kept. For counts {1,1,1}, total 3: each
    // share is 33 with remainder 1, so 99 is given.
    shares[i] = static_cast<int>(counts[i] * 100 / total);
    given += shares[i];
    remainders.emplace_back(counts[i] * 100 % total, i);
  }
  // stable_sort keeps equal remainders in case order, so in {1,1,1} the first case gets the extra
  // point: {34,33,33}.
  std::stable_sort(remainders.begin(), remainders.end(), [](auto& a, auto& b) { return a.first > b.first; });
  // Each entry gets at most one extra point, in order of remainder, until the shares reach 100.
  for (std::size_t i = 0; given < 100 && i < remainders.size(); ++i, ++given) ++shares[remainders[i].second];
  return shares;
}

}  // namespace maker
