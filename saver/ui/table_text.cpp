/*
 * Converts the text table's 8-bit strings to wx strings byte for byte as Latin-1, and for labels
 * escapes '&' so it is not read as a mnemonic.
 */
#include "saver/ui/table_text.h"

#include <wx/control.h>
#include <wx/strconv.h>

#include "saver/host/text_table.h"

namespace saver::ui {

wxString FromTableText(const std::string& text) {
  return wxString(text.data(), wxConvISO8859_1, text.size());
}

wxString TableText(std::string_view key) { return FromTableText(LookupText(key)); }

wxString AsLabel(const std::string& text) { return wxControl::EscapeMnemonics(FromTableText(text)); }

wxString LabelText(std::string_view key) { return AsLabel(LookupText(key)); }

}  // namespace saver::ui
