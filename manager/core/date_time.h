#pragma once
// Date-time texts of the configuration: "%Y-%m-%d %H:%M:%S" in local time,
// 19 characters, compared as text and read back by fixed columns.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace manager {

// Local time of a moment given in seconds since 1970 (UTC).
std::string FormatDateTime(std::int64_t seconds_since_epoch);

// Reads year 0-3, month 5-6, day 8-9, hour 11-12, minute 14-15, second
// 17-18, each column as a decimal number (non-digits read as 0), as local
// time. Out-of-range fields roll over as mktime does; whether daylight-saving
// time applies is left to the C library for that date. nullopt when the text
// is shorter than 19 characters or the C library cannot represent the time.
std::optional<std::int64_t> ParseDateTime(std::string_view text);

}  // namespace manager
