/*
 * Formats the error log's start line and keeps the log's FILE open until the ErrorLog is reopened
 * or destroyed.
 */
#include "manager/core/error_log.h"

namespace manager {

std::string ErrorLogLine(const std::tm& t) {
  // 96 bytes fits the longest line six int fields and their separators can print.
  char text[96];
  std::snprintf(text, sizeof text, "%d.%d.%d %d:%d:%d :", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                t.tm_min, t.tm_sec);
  return text;
}

ErrorLog::~ErrorLog() {
  if (file_) std::fclose(file_);
}

void ErrorLog::Open(const std::string& install_path, const std::tm& local_time) {
  if (file_) std::fclose(file_);
  // "e": O_CLOEXEC.
  file_ = std::fopen((install_path + "error.log").c_str(), "we");
  if (!file_) return;
  std::fprintf(file_, "%s\n", ErrorLogLine(local_time).c_str());
  // Flushed at once, so the line reaches the file even if the process never runs the destructor.
  std::fflush(file_);
}

}  // namespace manager
