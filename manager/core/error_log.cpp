#include "manager/core/error_log.h"

#include <cstdio>

namespace manager {

std::string ErrorLogLine(const std::tm& t) {
  char text[96];
  std::snprintf(text, sizeof text, "%d.%d.%d %d:%d:%d :", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                t.tm_min, t.tm_sec);
  return text;
}

void OpenErrorLog(std::ofstream& log, const std::string& install_path, const std::tm& local_time) {
  log.open(install_path + "error.log", std::ios::out | std::ios::trunc);
  if (!log) return;
  log << ErrorLogLine(local_time) << '\n';
  log.flush();
}

}  // namespace manager
