/*
 * Splits the catalogue's Screensaver entries into two lists. Installed entries are those whose
 * program file exists; offers have no program but have an existing screenshot. Installed entries
 * are then renumbered 1, 2, ... in sorted order, and each offer is given order 0 and active true.
 * Last, Current is repaired when it names no installed entry.
 */
#include "manager/core/screensaver_lists.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "manager/core/safe_names.h"
#include "manager/core/xml_attributes.h"

namespace manager {
namespace {

// F_OK checks only that the path exists, not that it can be run or read.
bool IsAccessible(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

bool IsInstalled(const TiXmlElement& entry, const std::string& system_dir) {
  std::optional<std::string> program = ProgramPathOf(entry, system_dir);
  // An entry whose filename is not a plain file name has no program path, so it is never
  // installed.
  return program && IsAccessible(*program);
}

void BuildScreensaverLists(ConfigurationDocument& document, const std::string& system_dir,
                           ScreensaverList& installed, ScreensaverList& available) {
  installed.clear();
  available.clear();
  // With no Screensavers element, both lists stay empty.
  if (!document.screensavers) return;

  // Installed entries sorted by their order value, equal orders keeping
  // document order (a stable sort gives the same result as inserting each
  // before the first entry with a greater order).
  std::vector<std::pair<long, TiXmlElement*>> ordered;
  for (TiXmlElement* entry = document.screensavers->FirstChildElement("Screensaver"); entry;
       entry = entry->NextSiblingElement("Screensaver")) {
    // An entry that is neither installed nor has an existing screenshot goes into neither list.
    if (IsInstalled(*entry, system_dir)) {
      ordered.emplace_back(AttributeNumber(*entry, "order"), entry);
    } else if (std::optional<std::string> shot = ScreenshotPathOf(*entry, document.installPath());
               shot && IsAccessible(*shot)) {
      available.push_back(entry);
    }
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  installed.reserve(ordered.size());
  for (const auto& item : ordered) installed.push_back(item.second);

  // Example: orders 5, 5 and 9 become 1, 2 and 3. An attribute is written only when it differs, so
  // a list already numbered this way is left untouched.
  long counter = 1;
  for (TiXmlElement* entry : installed) {
    std::string wanted = std::to_string(counter++);
    if (!AttributeIs(*entry, "order", wanted)) SetAttribute(*entry, "order", wanted);
  }
  for (TiXmlElement* entry : available) {
    if (!AttributeIs(*entry, "order", "0")) entry->SetAttribute("order", "0");
    if (!AttributeIs(*entry, "active", "true")) entry->SetAttribute("active", "true");
  }

  // Current must name an installed screensaver when one can be chosen.
  TiXmlElement* current = document.FindScreensaver(document.CurrentIdent());
  bool current_installed = current && std::find(installed.begin(), installed.end(), current) != installed.end();
  // Current is changed only when the first installed entry is active; otherwise it stays as it is,
  // even when it names nothing installed.
  if (!current_installed && !installed.empty() && AttributeIs(*installed.front(), "active", "true")) {
    document.SetCurrentIdent(Attribute(*installed.front(), "ident"));
  }
}

}  // namespace manager
