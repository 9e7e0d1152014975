/*
 * Converts between seconds since the epoch and the configuration's fixed-width local date-time
 * text: localtime_r and strftime one way, atoi on fixed columns and mktime the other.
 */
#include "manager/core/date_time.h"

#include <cstdlib>
#include <ctime>

namespace manager {
namespace {

// The column's leading decimal digits, as a string-to-integer conversion
// reads them ("0x" or blanks give 0 or stop early, never fail).
int Column(std::string_view text, std::size_t first, std::size_t count) {
  std::string part(text.substr(first, count));
  return std::atoi(part.c_str());
}

}  // namespace

std::string FormatDateTime(std::int64_t seconds_since_epoch) {
  std::time_t moment = static_cast<std::time_t>(seconds_since_epoch);
  std::tm local{};
  // A moment localtime_r cannot convert is written as this fixed text rather than failing.
  if (!localtime_r(&moment, &local)) return "1970-01-01 00:00:00";
  char text[64];
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

std::optional<std::int64_t> ParseDateTime(std::string_view text) {
  if (text.size() < 19) return std::nullopt;
  std::tm local{};
  local.tm_year = Column(text, 0, 4) - 1900;
  local.tm_mon = Column(text, 5, 2) - 1;
  local.tm_mday = Column(text, 8, 2);
  local.tm_hour = Column(text, 11, 2);
  local.tm_min = Column(text, 14, 2);
  local.tm_sec = Column(text, 17, 2);
  // -1 asks mktime to work out daylight saving for the date itself; 0 or 1 would shift times in
  // the other season by an hour.
  local.tm_isdst = -1;
  std::time_t moment = std::mktime(&local);
  // (time_t)-1 is mktime's failure value, so a text naming one second before the epoch also gives
  // nullopt.
  if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(moment);
}

}  // namespace manager
