#pragma once
// The edits a person makes to the installed list in the manager window:
// enabling, disabling and choosing the screensaver the rotation starts from.
// They keep one order everywhere: every enabled entry before every disabled
// one, each group by its order value, the order values numbering the list.

#include <tinyxml.h>

#include "manager/core/configuration_document.h"
#include "manager/core/screensaver_lists.h"

namespace manager {

// What a screensaver's panel shows: an enabled or disabled installed
// screensaver, or one offered for download.
enum class PanelKind { Active, Inactive, More };
PanelKind KindOfInstalled(const TiXmlElement& entry);
bool IsEnabled(const TiXmlElement& entry);

// The entry marked current: the enabled installed entry named by
// Settings/Current; nullptr when there is none.
TiXmlElement* CurrentEntry(const ConfigurationDocument& document, const ScreensaverList& installed);

// Puts enabled entries before disabled ones (each group keeping its order)
// and numbers them 1, 2, ...; true when anything moved or was renumbered.
// A document edited by hand can break the order the edits rely on.
bool NormaliseListOrder(ScreensaverList& installed);

// Makes an enabled installed entry current. False (nothing changes) when it
// is current already, disabled or not installed.
bool SetCurrentScreensaver(ConfigurationDocument& document, const ScreensaverList& installed, TiXmlElement& entry);

// Moves an enabled entry to the head of the disabled group. When it was
// current, the first enabled entry (if any) becomes current, else Current
// becomes empty. False when the entry is not an enabled installed one.
bool DisableScreensaver(ConfigurationDocument& document, ScreensaverList& installed, TiXmlElement& entry);

// Moves a disabled entry to the end of the enabled group; it becomes current
// when no entry is. False when the entry is not a disabled installed one.
bool EnableScreensaver(ConfigurationDocument& document, ScreensaverList& installed, TiXmlElement& entry);

// Whether screensavers are installed but none is enabled: the rotation then
// has nothing to show and the window warns.
bool NoScreensaverEnabled(const ScreensaverList& installed);

}  // namespace manager
