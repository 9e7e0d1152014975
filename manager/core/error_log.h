#pragma once
// The manager's error log: install path + "error.log", truncated at every
// start and given one line with the start time, e.g. "7.12.2006 9:5:3 :".

#include <cstdio>
#include <ctime>
#include <string>

namespace manager {

// "d.m.yyyy h:m:s :" without leading zeros (no line break).
std::string ErrorLogLine(const std::tm& local_time);

// The open log, for the life of the process. It is closed on exec, so the
// screensavers and openers the manager starts never hold it open.
class ErrorLog {
 public:
  ErrorLog() = default;
  ~ErrorLog();
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  // Opens (truncating) the log and writes the start line. A log that cannot
  // be opened is skipped.
  void Open(const std::string& install_path, const std::tm& local_time);
  bool is_open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace manager
