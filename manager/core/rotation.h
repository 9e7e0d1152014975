#pragma once
// The rotation rule: around each Run-mode start, decide whether Settings/
// Current moves on to the next enabled installed screensaver, after a number
// of runs (ByRuns) or after a period of time (ByTime). All state lives in the
// configuration tree, so rotation works across separate processes.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "manager/core/configuration_document.h"
#include "manager/core/screensaver_lists.h"

namespace manager {

// Period labels of the time rule and their lengths in seconds, in the order
// the window offers them: "Every run", "Every 6 hours", "Every day", "Every
// week".
using IntervalTable = std::vector<std::pair<std::string, long>>;
IntervalTable DefaultIntervalTable();
// The seconds of a label; 0 for a label that is not in the table.
long IntervalSecondsOf(const IntervalTable& table, const std::string& label);

class RotationEngine {
 public:
  // Seconds since 1970 (UTC); tests inject their own.
  using Clock = std::function<std::int64_t()>;
  // Starts the given entry and returns when it has ended.
  using Starter = std::function<int(TiXmlElement& entry)>;

  RotationEngine(ConfigurationDocument& document, const ScreensaverList& installed, const IntervalTable& intervals,
                 Clock clock);

  // Current becomes the next enabled entry after the current one in the
  // installed list, wrapping to the first entry; an empty list changes
  // nothing.
  void AdvanceCurrent();
  // Before the run: with the time rule, starts the period on its first run
  // and advances once more than the interval has passed since it began. A
  // period that begins in the future (the clock was wrong when it was set)
  // starts again now.
  void ApplyTimeRotation();
  // Runs Current through start; false (and nothing started) when Current is
  // empty or names no catalogue entry.
  bool RunCurrentScreensaver(const Starter& start);
  // After the run: with a count rule, counts it and advances once the count
  // is reached.
  void ApplyRunRotation();

  enum class Rule { Off, Count, CountEveryRun, Time };
  // The rule in force now, read fresh from the tree.
  Rule EffectiveRule() const;

 private:
  TiXmlElement* Cycling() const;
  TiXmlElement* CyclingChild(const char* name) const;
  long IntervalSeconds() const;

  ConfigurationDocument& document_;
  const ScreensaverList& installed_;
  const IntervalTable& intervals_;
  Clock clock_;
};

}  // namespace manager
