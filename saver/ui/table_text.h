#pragma once
// Texts of the saver's text table as wx strings. The table hands out 8-bit
// texts (each character's low byte), so they are read as Latin-1: "©" in
// the About text is the single byte 0xA9, which is not UTF-8.

#include <wx/string.h>

#include <string>
#include <string_view>

namespace saver::ui {

wxString FromTableText(const std::string& text);
// The table's text for a key.
wxString TableText(std::string_view key);
// The same as a control's label: an '&' in it shows as itself instead of
// marking a mnemonic.
wxString LabelText(std::string_view key);
wxString AsLabel(const std::string& text);

}  // namespace saver::ui
