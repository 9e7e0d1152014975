/*
 * Reads and edits the Cycling settings the window shows. Each setter returns false when its
 * element is missing or the value already holds, so the caller marks unsaved changes only for real
 * edits. Interval labels come from the rotation's own table, and changing the interval or the run
 * count also resets the progress counters the rotation reads.
 */
#include "manager/core/rotation_options.h"

#include <algorithm>
#include <cctype>

#include "manager/core/rotation.h"
#include "manager/core/xml_attributes.h"

namespace manager {
namespace {

TiXmlElement* Cycling(const ConfigurationDocument& document) {
  return document.settings ? document.settings->FirstChildElement("Cycling") : nullptr;
}

TiXmlElement* CyclingChild(const ConfigurationDocument& document, const char* name) {
  TiXmlElement* cycling = Cycling(document);
  return cycling ? cycling->FirstChildElement(name) : nullptr;
}

bool SetType(ConfigurationDocument& document, const char* type) {
  TiXmlElement* cycling = Cycling(document);
  // Only Cycling's type attribute changes; the ByTime and ByRuns children and their counters stay
  // as they are.
  if (!cycling || AttributeIs(*cycling, "type", type)) return false;
  SetAttribute(*cycling, "type", type);
  return true;
}

}  // namespace

const std::vector<std::string>& IntervalLabels() {
  // The rotation's own table, shortest period first.
  static const std::vector<std::string> labels = [] {
    std::vector<std::pair<long, std::string>> periods;
    for (const auto& [label, seconds] : DefaultIntervalTable()) periods.emplace_back(seconds, label);
    std::sort(periods.begin(), periods.end());
    std::vector<std::string> sorted;
    for (const auto& period : periods) sorted.push_back(period.second);
    return sorted;
  }();
  return labels;
}

RotationOptions ReadRotationOptions(const ConfigurationDocument& document) {
  RotationOptions options;
  if (TiXmlElement* cycling = Cycling(document)) {
    options.enabled = AttributeIs(*cycling, "enabled", "true");
    options.by_runs = AttributeIs(*cycling, "type", "ByRuns");
  }
  if (TiXmlElement* by_time = CyclingChild(document, "ByTime")) options.interval = Attribute(*by_time, "interval");
  if (TiXmlElement* by_runs = CyclingChild(document, "ByRuns")) options.runs = Attribute(*by_runs, "n");
  return options;
}

bool SetRotationEnabled(ConfigurationDocument& document, bool enabled) {
  TiXmlElement* cycling = Cycling(document);
  // Unticking stores the empty text rather than "false"; readers here and in the rotation only
  // test for "true", so both mean disabled.
  const char* text = enabled ? "true" : "";
  if (!cycling || AttributeIs(*cycling, "enabled", text)) return false;
  SetAttribute(*cycling, "enabled", text);
  return true;
}

bool SetRotationByRuns(ConfigurationDocument& document) { return SetType(document, "ByRuns"); }
bool SetRotationByTime(ConfigurationDocument& document) { return SetType(document, "ByTime"); }

bool SetRotationInterval(ConfigurationDocument& document, const std::string& label) {
  const auto& labels = IntervalLabels();
  TiXmlElement* by_time = CyclingChild(document, "ByTime");
  if (!by_time || std::find(labels.begin(), labels.end(), label) == labels.end()) return false;
  if (AttributeIs(*by_time, "interval", label)) return false;
  SetAttribute(*by_time, "interval", label);
  // Resetting first and firsttime makes ApplyTimeRotation begin a new period on the next run
  // instead of measuring against the old start.
  SetAttribute(*by_time, "first", "false");
  SetAttribute(*by_time, "firsttime", kUnsetTime);
  return true;
}

int ParseRunCount(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return 0;
  std::string digits = text.substr(begin, end - begin + 1);
  // At most three digits keeps stoi from overflowing; e.g. " 12 " trims to "12" and yields 12,
  // while "031" is 31, above kMostRuns, so 0.
  if (digits.empty() || digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return 0;
  }
  int value = std::stoi(digits);
  return value >= kFewestRuns && value <= kMostRuns ? value : 0;
}

bool SetRunsPerScreensaver(ConfigurationDocument& document, const std::string& text) {
  TiXmlElement* by_runs = CyclingChild(document, "ByRuns");
  int runs = ParseRunCount(text);
  // The stored text is compared with the canonical digits, so the setter only reports a change
  // when that text differs.
  if (!by_runs || runs == 0 || AttributeIs(*by_runs, "n", std::to_string(runs))) return false;
  SetAttributeNumber(*by_runs, "n", runs);
  SetAttributeNumber(*by_runs, "already", 0);
  return true;
}

}  // namespace manager
