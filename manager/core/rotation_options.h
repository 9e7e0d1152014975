#pragma once
// The rotation settings as the manager window shows and edits them: the
// Cycling element of Settings. Each change returns whether it changed the
// document, so the window marks unsaved changes only for real edits.

#include <string>
#include <vector>

#include "manager/core/configuration_document.h"

namespace manager {

// The period labels in the order the window lists them.
const std::vector<std::string>& IntervalLabels();
inline constexpr int kFewestRuns = 1;
inline constexpr int kMostRuns = 30;
// The text ByTime first/firsttime take when a new period must start.
inline constexpr const char* kUnsetTime = "0000-00-00 00:00:00";

struct RotationOptions {
  bool enabled = false;   // Cycling enabled is "true"
  bool by_runs = false;   // Cycling type is "ByRuns"; otherwise by time
  std::string interval;   // ByTime interval
  std::string runs;       // ByRuns n as stored
};
RotationOptions ReadRotationOptions(const ConfigurationDocument& document);

// Ticking writes "true"; unticking writes the empty text.
bool SetRotationEnabled(ConfigurationDocument& document, bool enabled);
// Switching the rule keeps both counters.
bool SetRotationByRuns(ConfigurationDocument& document);
bool SetRotationByTime(ConfigurationDocument& document);
// A new period label restarts the period (first "false", firsttime unset).
// Labels other than the listed ones are ignored.
bool SetRotationInterval(ConfigurationDocument& document, const std::string& label);
// A whole number 1..30 (surrounding blanks allowed) becomes ByRuns n and
// resets the count of runs; any other text, or the stored value, is ignored.
bool SetRunsPerScreensaver(ConfigurationDocument& document, const std::string& text);
// The number a text stands for when it is a valid run count, else 0.
int ParseRunCount(const std::string& text);

}  // namespace manager
