#pragma once
// The fonts every manager window draws with, derived once from the
// desktop's dialog font: its size, the face Verdana where installed (else the
// desktop's own sans face), and bold, larger and underlined variants.

#include <wx/font.h>

namespace manager::ui {

struct InterfaceFonts {
  wxFont normal;
  wxFont bold;
  wxFont boldLarge;
  wxFont large;
  wxFont link;
  wxFont linkBold;
};

// Made on first use (after the toolkit has started) and kept for the run.
const InterfaceFonts& Fonts();

// The face the fonts use: "Verdana" when installed, else the dialog font's.
wxString InterfaceFace();

}  // namespace manager::ui
