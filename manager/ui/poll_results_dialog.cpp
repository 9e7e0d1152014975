/*
 * Builds the poll results dialog. Each result gets a label and a percentage row, measured as it is
 * created so the question can be wrapped to the width of the widest row. A note for omitted
 * answers and OK follow.
 */
#include "manager/ui/poll_results_dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "manager/ui/interface_fonts.h"

namespace manager::ui {
namespace {

constexpr int kMargin = 15;
constexpr int kColumnGap = 10;
constexpr int kQuestionGap = 12;
constexpr int kButtonGap = 10;
// A label is never wider than this; a short question still wraps at the
// narrowest width here.
constexpr int kWidestLabel = 500;
constexpr int kNarrowestQuestion = 250;

// Network text as a label: no mnemonics, shortened to the given width.
wxStaticText* PlainText(wxWindow* parent, const std::string& text, const wxFont& font, int max_width) {
  auto* label = new wxStaticText(parent, wxID_ANY, wxEmptyString);
  label->SetFont(font);
  wxString shown = wxString::FromUTF8(text);
  // A max_width of 0 leaves the text whole. The percentage column is built that way, so only
  // labels are ever shortened.
  if (max_width > 0) {
    wxClientDC dc(label);
    dc.SetFont(font);
    shown = wxControl::Ellipsize(shown, dc, wxELLIPSIZE_END, max_width);
  }
  label->SetLabelText(shown);
  return label;
}

}  // namespace

CDialogVoteResults::CDialogVoteResults(wxWindow* parent, const web::PollResults& results)
    : wxDialog(parent, wxID_ANY, "Poll results") {
  auto* grid = new wxFlexGridSizer(2, 0, FromDIP(kColumnGap));
  int widest_label = 0;
  int widest_percent = 0;
  for (const web::PollResultRow& row : results.rows) {
    const wxFont& font = row.own ? Fonts().link : Fonts().normal;
    // The user's own answer uses the link font and the others the normal one.
    Row made{PlainText(this, row.label, font, FromDIP(kWidestLabel)), PlainText(this, row.percent, font, 0)};
    widest_label = std::max(widest_label, made.label->GetBestSize().x);
    widest_percent = std::max(widest_percent, made.percent->GetBestSize().x);
    grid->Add(made.label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(made.percent, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    rows_.push_back(made);
  }
  // This is the rows' width, but never less than the narrowest question width. For example, a
  // widest label of 300, a widest percent of 40 and the gap of 10 give 350, while 100, 30 and 10
  // give 140 and are raised to 250 (all DIP-scaled).
  const int content_width =
      std::max(widest_label + widest_percent + FromDIP(kColumnGap), FromDIP(kNarrowestQuestion));

  question_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  question_->SetFont(Fonts().bold);
  question_->SetLabelText(wxString::FromUTF8(results.question));
  question_->Wrap(content_width);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(question_, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, FromDIP(kMargin));
  sizer->AddSpacer(FromDIP(kQuestionGap));
  sizer->Add(grid, 0, wxLEFT | wxRIGHT, FromDIP(kMargin));
  if (results.omitted > 0) {
    auto* more = new wxStaticText(this, wxID_ANY,
                                  wxString::Format("(%zu more answers are not shown)", results.omitted));
    more->SetFont(Fonts().normal);
    sizer->Add(more, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(kMargin));
  }
  auto* ok = new wxButton(this, wxID_OK, "OK");
  // Default and focused, so Enter closes the dialog.
  ok->SetDefault();
  sizer->Add(ok, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, FromDIP(kButtonGap));
  // The minimum width keeps the dialog at least as wide as the wrapped question plus both margins,
  // even when the grid is narrower.
  sizer->SetMinSize(wxSize(content_width + 2 * FromDIP(kMargin), -1));
  SetSizerAndFit(sizer);
  ok->SetFocus();
  CentreOnParent();
}

}  // namespace manager::ui
