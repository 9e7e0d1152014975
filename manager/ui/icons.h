#pragma once
// Icons compiled into the program, by their resource number.

#include <wx/bitmap.h>

namespace manager::ui {

// Page buttons and panel toggles.
enum IconId : int {
  kIconApp = 100,
  kIconMyScreensavers = 176,
  kIconMoreScreensavers = 178,
  kIconNews = 172,
  kIconContact = 171,
  kIconHelp = 175,
  kIconWebUpdate = 186,
  kIconEnable = 167,
  kIconDisable = 168,
};

// The icon scaled to size × size pixels; an empty bitmap when the program
// carries no such icon.
wxBitmap IconBitmap(int id, int size);

}  // namespace manager::ui
