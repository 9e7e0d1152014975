/*
 * Edits the installed list the window shows. The list keeps enabled entries first, and each
 * entry's order attribute matches its 1-based place. NormaliseListOrder restores that arrangement.
 * Disable and Enable move one entry across the enabled/disabled boundary while renumbering, and
 * they leave Current on an enabled entry or empty. Each edit returns whether it changed anything.
 */
#include "manager/core/screensaver_list_edits.h"

#include <algorithm>
#include <string>

#include "manager/core/xml_attributes.h"

namespace manager {
namespace {

ScreensaverList::iterator FirstDisabled(ScreensaverList& installed) {
  return std::find_if(installed.begin(), installed.end(), [](TiXmlElement* e) { return !IsEnabled(*e); });
}

}  // namespace

bool IsEnabled(const TiXmlElement& entry) { return AttributeIs(entry, "active", "true"); }

PanelKind KindOfInstalled(const TiXmlElement& entry) {
  return IsEnabled(entry) ? PanelKind::Active : PanelKind::Inactive;
}

TiXmlElement* CurrentEntry(const ConfigurationDocument& document, const ScreensaverList& installed) {
  std::string ident = document.CurrentIdent();
  if (ident.empty()) return nullptr;
  for (TiXmlElement* entry : installed) {
    // A Current that names a disabled entry counts as none, which lets EnableScreensaver adopt the
    // newly enabled entry.
    if (AttributeIs(*entry, "ident", ident)) return IsEnabled(*entry) ? entry : nullptr;
  }
  return nullptr;
}

bool NormaliseListOrder(ScreensaverList& installed) {
  bool changed = false;
  ScreensaverList ordered = installed;
  // stable_partition keeps the relative order within each group, and working on a copy lets the
  // comparison tell whether anything moved.
  std::stable_partition(ordered.begin(), ordered.end(), [](TiXmlElement* e) { return IsEnabled(*e); });
  if (ordered != installed) {
    installed = ordered;
    changed = true;
  }
  long counter = 1;
  for (TiXmlElement* entry : installed) {
    // Both checks are needed because the number may match while the stored text differs from the
    // plain decimal form.
    if (AttributeNumber(*entry, "order") != counter || !AttributeIs(*entry, "order", std::to_string(counter))) {
      SetAttributeNumber(*entry, "order", counter);
      changed = true;
    }
    ++counter;
  }
  return changed;
}

bool SetCurrentScreensaver(ConfigurationDocument& document, const ScreensaverList& installed, TiXmlElement& entry) {
  if (!IsEnabled(entry) || std::find(installed.begin(), installed.end(), &entry) == installed.end()) return false;
  if (CurrentEntry(document, installed) == &entry) return false;
  document.SetCurrentIdent(Attribute(entry, "ident"));
  return true;
}

bool DisableScreensaver(ConfigurationDocument& document, ScreensaverList& installed, TiXmlElement& entry) {
  auto position = std::find(installed.begin(), installed.end(), &entry);
  if (position == installed.end() || !IsEnabled(entry)) return false;
  const bool was_current = CurrentEntry(document, installed) == &entry;

  position = installed.erase(position);
  // The enabled entries behind it move up one place.
  long order = AttributeNumber(entry, "order");
  bool moved = false;
  for (auto it = position; it != installed.end() && IsEnabled(**it); ++it) {
    long moved_order = AttributeNumber(**it, "order") - 1;
    SetAttributeNumber(**it, "order", moved_order);
    order = moved_order + 1;
    moved = true;
  }
  if (moved) SetAttributeNumber(entry, "order", order);
  SetAttribute(entry, "active", "false");
  // Inserted before the first disabled entry, so it heads the disabled group right behind the
  // enabled ones.
  installed.insert(FirstDisabled(installed), &entry);

  if (was_current) {
    document.SetCurrentIdent("");
    // When the disabled entry was current, Current moves to the top entry if that one is still
    // enabled, and is otherwise left empty.
    if (!installed.empty() && IsEnabled(*installed.front())) {
      document.SetCurrentIdent(Attribute(*installed.front(), "ident"));
    }
  }
  return true;
}

bool EnableScreensaver(ConfigurationDocument& document, ScreensaverList& installed, TiXmlElement& entry) {
  auto position = std::find(installed.begin(), installed.end(), &entry);
  if (position == installed.end() || IsEnabled(entry)) return false;
  if (!CurrentEntry(document, installed)) document.SetCurrentIdent(Attribute(entry, "ident"));

  // The disabled entries between the enabled group and this one move down
  // one place; this one takes the place of the first of them.
  auto first_disabled = FirstDisabled(installed);
  long order = AttributeNumber(entry, "order");
  // E.g. enabled A1, disabled B2 C3 D4, enabling D: B and C become 3 and 4, D takes 2, and the
  // rotate moves D just before B.
  if (first_disabled != position) order = AttributeNumber(**first_disabled, "order");
  for (auto it = first_disabled; it != position; ++it) {
    SetAttributeNumber(**it, "order", AttributeNumber(**it, "order") + 1);
  }
  SetAttributeNumber(entry, "order", order);
  SetAttribute(entry, "active", "true");
  std::rotate(first_disabled, position, position + 1);
  return true;
}

bool NoScreensaverEnabled(const ScreensaverList& installed) {
  // Enabled entries come first, so only the front needs checking; an empty list does not count as
  // all disabled.
  return !installed.empty() && !IsEnabled(*installed.front());
}

}  // namespace manager
