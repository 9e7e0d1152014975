#pragma once
// The manager's error log: install path + "error.log", truncated at every
// start and given one line with the start time, e.g. "7.12.2006 9:5:3 :".

#include <ctime>
#include <fstream>
#include <string>

namespace manager {

// "d.m.yyyy h:m:s :" without leading zeros (no line break).
std::string ErrorLogLine(const std::tm& local_time);

// Opens (truncating) the log and writes the start line; the stream stays
// open for the life of the process. A log that cannot be opened is skipped.
void OpenErrorLog(std::ofstream& log, const std::string& install_path, const std::tm& local_time);

}  // namespace manager
