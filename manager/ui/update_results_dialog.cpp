/*
 * Lays out the web update summary as a column of rows taken from UpdateSummaryLines. Sections get
 * the tick and large bold text, their items are indented beneath, and the OK button is the
 * default.
 */
#include "manager/ui/update_results_dialog.h"

#include <wx/statbmp.h>

namespace manager::ui {

CDialogUpdateResults::CDialogUpdateResults(wxWindow* parent, const web::WebUpdateResults& results,
                                           const std::string& install_path)
    : wxDialog(parent, wxID_ANY, "Web Update") {
  // GIF loading needs its image handler, so all handlers are registered only when that one is
  // missing.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxInitAllImageHandlers();
  wxImage tick_image;
  std::string tick_path = install_path + "Img/tick.gif";
  bool has_tick = wxFileExists(wxString::FromUTF8(tick_path)) &&
                  tick_image.LoadFile(wxString::FromUTF8(tick_path), wxBITMAP_TYPE_GIF);
  // Without the picture a 16-pixel gap stands in for it, so item lines keep the same indent.
  int tick_width = has_tick ? tick_image.GetWidth() : 16;

  wxFont normal = GetFont();
  wxFont bold_large = normal.Bold().Scaled(1.25f);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, "The following information has been updated:"), 0,
              wxLEFT | wxRIGHT | wxTOP, 15);
  column->AddSpacer(10);
  for (const web::SummaryLine& line : web::UpdateSummaryLines(results)) {
    auto* text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(line.text));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (line.section) {
      text->SetFont(bold_large);
      if (has_tick) row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(tick_image)), 0, wxALIGN_CENTER_VERTICAL);
      else row->AddSpacer(tick_width);
      row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
      // A section row is at least 28 pixels high, and an item row at least 16; a taller text sets
      // its own height.
      row->SetMinSize(wxSize(-1, std::max(28, text->GetBestSize().y)));
    } else {
      text->SetFont(normal);
      // Items start 10 pixels past the tick's width, 5 further in than a section's text, which
      // follows the tick after a 5-pixel border.
      row->AddSpacer(tick_width + 10);
      row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
      row->SetMinSize(wxSize(-1, std::max(16, text->GetBestSize().y)));
    }
    column->Add(row, 0, wxLEFT | wxRIGHT, 15);
  }
  column->AddSpacer(10);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  column->Add(ok, 0, wxALIGN_CENTER | wxBOTTOM, 10);
  // 330 is a 300-pixel content width plus the 15-pixel margins on both sides.
  column->SetMinSize(wxSize(300 + 30, -1));
  SetSizerAndFit(column);
  ok->SetDefault();
  ok->SetFocus();
  CentreOnParent();
}

}  // namespace manager::ui
