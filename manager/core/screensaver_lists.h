#pragma once
// The two lists the manager derives from the catalogue at every start:
// installed screensavers (their program exists in the system directory) in
// rotation order, and screensavers offered for download (no program, but a
// screenshot). Building them also renumbers the installed entries densely
// from 1, marks offers as order 0 and active, and repairs Current.

#include <tinyxml.h>

#include <string>
#include <vector>

#include "manager/core/configuration_document.h"

namespace manager {

using ScreensaverList = std::vector<TiXmlElement*>;

// Builds both lists from a validated document. system_dir has no trailing
// '/'; the install path is the document's. Does not save.
void BuildScreensaverLists(ConfigurationDocument& document, const std::string& system_dir,
                           ScreensaverList& installed, ScreensaverList& available);

// Whether the entry's program exists in the system directory (an entry whose
// filename is not a plain file name counts as not installed).
bool IsInstalled(const TiXmlElement& entry, const std::string& system_dir);

}  // namespace manager
