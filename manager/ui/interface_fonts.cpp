/*
 * Builds the shared interface fonts once, on first call, from the desktop's default GUI font with
 * its face replaced by InterfaceFace.
 */
#include "manager/ui/interface_fonts.h"

#include <wx/fontenum.h>
#include <wx/settings.h>

namespace manager::ui {

wxString InterfaceFace() {
  // The face is chosen once; installed fonts are checked only on the first call.
  static const wxString face = [] {
    if (wxFontEnumerator::IsValidFacename("Verdana")) return wxString("Verdana");
    // DejaVu Sans is Verdana's closest relative on most Linux desktops.
    if (wxFontEnumerator::IsValidFacename("DejaVu Sans")) return wxString("DejaVu Sans");
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
  }();
  return face;
}

const InterfaceFonts& Fonts() {
  static const InterfaceFonts fonts = [] {
    InterfaceFonts f;
    f.normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    f.normal.SetFaceName(InterfaceFace());
    f.bold = f.normal.Bold();
    f.boldLarge = f.bold.Larger();
    // large is boldLarge with its weight set back to normal: the larger size without bold.
    f.large = f.boldLarge;
    f.large.SetWeight(wxFONTWEIGHT_NORMAL);
    f.link = f.normal.Underlined();
    f.linkBold = f.link.Bold();
    return f;
  }();
  return fonts;
}

}  // namespace manager::ui
