/*
 * Builds a section heading panel. A private band panel paints the title over a horizontal
 * gradient, and CListHeading stacks that band above an optional wrapped explanation.
 */
#include "manager/ui/list_heading.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "manager/ui/interface_fonts.h"

namespace manager::ui {
namespace {

// The gradient reaches white this far from the left edge.
constexpr int kGradientWidth = 300;

class GradientBand : public wxPanel {
 public:
  GradientBand(wxWindow* parent, const wxString& text) : wxPanel(parent) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(Fonts().boldLarge);
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // The band's height is the bold large font's character height plus 8 DIP, so the text fits
    // with some room.
    const int height = dc.GetCharHeight() + FromDIP(8);
    SetMinSize(wxSize(-1, height));
    SetLabel(text);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC paint(this);
      const wxRect all = GetClientRect();
      paint.SetBackground(*wxWHITE_BRUSH);
      paint.Clear();
      wxColour start = wxSystemSettings::GetColour(wxSYS_COLOUR_GRADIENTACTIVECAPTION);
      // Some themes report white; a light blue keeps the band visible.
      if (start.Red() > 240 && start.Green() > 240 && start.Blue() > 240) start = wxColour(157, 185, 235);
      // Only the first 300 DIP fade; the rest stays the white cleared just before.
      paint.GradientFillLinear(wxRect(0, 0, FromDIP(kGradientWidth), all.height), start, *wxWHITE, wxEAST);
      paint.SetFont(GetFont());
      paint.SetTextForeground(*wxBLACK);
      // The text is inset 6 DIP on each side, left-aligned and centred vertically.
      paint.DrawLabel(GetLabel(), wxRect(all).Deflate(FromDIP(6), 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    });
  }
};

}  // namespace

CListHeading::CListHeading(wxWindow* parent, const wxString& title, const wxString& explanation) : wxPanel(parent) {
  // White, so the area around the band and under the explanation matches the band's white end.
  SetBackgroundColour(*wxWHITE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* band = new GradientBand(this, title);
  sizer->Add(band, 0, wxEXPAND);
  title_ = new wxStaticText(this, wxID_ANY, title);
  title_->Hide();  // the band draws it; kept for lookups and screen readers
  if (!explanation.empty()) {
    auto* text = new wxStaticText(this, wxID_ANY, explanation);
    text->SetFont(Fonts().normal);
    // Explanations wrap at 540 DIP.
    text->Wrap(FromDIP(540));
    sizer->Add(text, 0, wxALL, FromDIP(6));
  }
  SetSizer(sizer);
}

}  // namespace manager::ui
