/*
 * Turns a "YYYY-MM-DD" date into day, month name and year by fixed positions, without checking the
 * separators or the day.
 */
#include "manager/ui/model/news_date.h"

#include <cstdlib>

namespace manager {

std::string FormatNewsDate(const std::string& date) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto part = [&date](std::size_t from, std::size_t count) {
    // A position past the end gives an empty part, so "2006" alone becomes "  2006".
    return from < date.size() ? date.substr(from, count) : std::string();
  };
  long month = std::strtol(part(5, 2).c_str(), nullptr, 10);
  std::string name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
  return part(8, 2) + " " + name + " " + part(0, 4);
}

}  // namespace manager
