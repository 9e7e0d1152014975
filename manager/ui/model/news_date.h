#pragma once
// The date of a news piece as the window shows it: "2006-02-24" becomes
// "24 Feb 2006"; a month outside 1..12 leaves its name empty.

#include <string>

namespace manager {

std::string FormatNewsDate(const std::string& date);

}  // namespace manager
