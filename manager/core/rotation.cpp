/*
 * Decides, around each Run-mode start, whether the Current ident in the configuration tree moves
 * on. EffectiveRule reads the Cycling element afresh. ApplyTimeRotation acts before the start,
 * RunCurrentScreensaver starts the entry, and ApplyRunRotation counts afterwards, each acting only
 * for its own rule. The engine holds the document, installed list and interval table by reference,
 * so all three must outlive it.
 */
#include "manager/core/rotation.h"

#include <optional>

#include "manager/core/date_time.h"
#include "manager/core/xml_attributes.h"

namespace manager {

IntervalTable DefaultIntervalTable() {
  return {{"Every run", 0}, {"Every 6 hours", 21600}, {"Every day", 86400}, {"Every week", 604800}};
}

// The first matching label wins; an unknown or empty label yields 0, which EffectiveRule treats as
// counting every run.
long IntervalSecondsOf(const IntervalTable& table, const std::string& label) {
  for (const auto& [name, seconds] : table) {
    if (name == label) return seconds;
  }
  return 0;
}

RotationEngine::RotationEngine(ConfigurationDocument& document, const ScreensaverList& installed,
                               const IntervalTable& intervals, Clock clock)
    : document_(document), installed_(installed), intervals_(intervals), clock_(std::move(clock)) {}

TiXmlElement* RotationEngine::Cycling() const {
  return document_.settings ? document_.settings->FirstChildElement("Cycling") : nullptr;
}

TiXmlElement* RotationEngine::CyclingChild(const char* name) const {
  TiXmlElement* cycling = Cycling();
  return cycling ? cycling->FirstChildElement(name) : nullptr;
}

long RotationEngine::IntervalSeconds() const {
  TiXmlElement* by_time = CyclingChild("ByTime");
  return by_time ? IntervalSecondsOf(intervals_, Attribute(*by_time, "interval")) : 0;
}

RotationEngine::Rule RotationEngine::EffectiveRule() const {
  TiXmlElement* cycling = Cycling();
  if (!cycling || !AttributeIs(*cycling, "enabled", "true")) return Rule::Off;
  // A Current ident that names no catalogue entry also means Off, so neither rotation phase
  // touches the tree then.
  if (!document_.FindScreensaver(document_.CurrentIdent())) return Rule::Off;
  if (AttributeIs(*cycling, "type", "ByRuns")) return Rule::Count;
  // A ByTime type whose interval is 0 or unknown becomes CountEveryRun: ApplyRunRotation then
  // advances after every run, as with n = 1.
  return IntervalSeconds() > 0 ? Rule::Time : Rule::CountEveryRun;
}

void RotationEngine::AdvanceCurrent() {
  if (installed_.empty()) return;
  std::string current = document_.CurrentIdent();
  bool after_current = false;
  // Only entries after the current one are candidates and disabled ones are skipped; e.g. with A
  // (current), B (disabled), C (enabled), Current becomes C.
  for (TiXmlElement* entry : installed_) {
    if (after_current && AttributeIs(*entry, "active", "true")) {
      document_.SetCurrentIdent(Attribute(*entry, "ident"));
      return;
    }
    if (AttributeIs(*entry, "ident", current)) after_current = true;
  }
  // Past the end, or Current not in the list: start again at the top (the
  // window keeps enabled entries first, so the top one is enabled whenever
  // any is).
  document_.SetCurrentIdent(Attribute(*installed_.front(), "ident"));
}

void RotationEngine::ApplyTimeRotation() {
  if (EffectiveRule() != Rule::Time) return;
  TiXmlElement* by_time = CyclingChild("ByTime");
  std::int64_t now = clock_();
  std::string now_text = FormatDateTime(now);
  // first "false" marks a period not yet started, as SetRotationInterval leaves it; the period
  // then begins at this run.
  if (AttributeIs(*by_time, "first", "false")) {
    by_time->SetAttribute("first", "true");
    by_time->SetAttribute("firsttime", now_text.c_str());
  }
  // With interval 86400 and firsttime 86401 seconds ago, Current advances and the period restarts
  // now; exactly 86400 seconds does not advance.
  std::optional<std::int64_t> began = ParseDateTime(Attribute(*by_time, "firsttime"));
  // A start that cannot be read counts as long past.
  if (!began || now - *began > IntervalSeconds()) {
    AdvanceCurrent();
    by_time->SetAttribute("firsttime", now_text.c_str());
  } else if (now < *began) {
    // Waiting for a start that lies ahead would stop the rotation until
    // then; the period begins again from now instead.
    by_time->SetAttribute("firsttime", now_text.c_str());
  }
}

bool RotationEngine::RunCurrentScreensaver(const Starter& start) {
  std::string ident = document_.CurrentIdent();
  if (ident.empty()) return false;
  TiXmlElement* entry = document_.FindScreensaver(ident);
  if (!entry) return false;
  start(*entry);
  return true;
}

void RotationEngine::ApplyRunRotation() {
  Rule rule = EffectiveRule();
  if (rule != Rule::Count && rule != Rule::CountEveryRun) return;
  TiXmlElement* by_runs = CyclingChild("ByRuns");
  long n = 1;
  long k = 0;
  if (rule == Rule::Count) {
    n = by_runs ? AttributeNumber(*by_runs, "n") : 0;
    k = by_runs ? AttributeNumber(*by_runs, "already") : 0;
  }
  // With n = 3 and already = 1, already becomes 2; on the next run k + 1 = 3 is not below n, so
  // Current advances and already returns to 0. A stored n of 0 or less advances every run.
  if (k < n && k + 1 < n) {  // k < n first: no overflow for huge counts
    if (by_runs) SetAttributeNumber(*by_runs, "already", k + 1);
    return;
  }
  AdvanceCurrent();
  if (by_runs) by_runs->SetAttribute("already", "0");
}

}  // namespace manager
