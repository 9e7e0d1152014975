#pragma once
// What the maker server keeps from the manager's forms: poll votes, contact
// messages and newsletter subscriptions, in one SQLite file. Every call is
// one transaction with its values bound as parameters, safe from several
// request threads at once.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace maker {

enum class SubscribeResult { Added, AlreadySubscribed, Invalid };

class FormStore {
 public:
  // Opens (creating when needed) the database file; false with error().
  bool Open(const std::string& path);
  ~FormStore();

  bool AddVote(const std::string& poll_id, const std::string& case_id);
  // Votes per case id of the poll.
  std::map<std::string, std::int64_t> CountVotes(const std::string& poll_id);
  bool AddContact(const std::string& name, const std::string& email, const std::string& subject,
                  const std::string& message);
  SubscribeResult Subscribe(const std::string& email);

  const std::string& error() const { return error_; }

 private:
  bool Execute(const char* sql);
  sqlite3* db_ = nullptr;
  std::mutex mutex_;  // one connection, used by one request at a time
  std::string error_;
};

// An address the newsletter accepts: one '@', a non-empty local part and a
// domain with a dot, only letters, digits, '-', '_' and '.'.
bool IsSubscribableAddress(const std::string& email);

// Shares in whole percent of each count, summing to 100 when any vote was
// cast (largest remainders get the rounding), all 0 otherwise.
std::vector<int> PercentShares(const std::vector<std::int64_t>& counts);

}  // namespace maker
