/*
 * Builds the panels of the News & Polls page from XML elements. A piece of news gets a picture, a
 * date link and its text. A poll gets one answer button per Case child, a Submit button and a
 * results link. Texts from the network are clipped, converted and stripped of mnemonics before
 * they become labels. Submitting and viewing results are handed to the callbacks in PollActions.
 */
#include "manager/ui/news_page.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "manager/core/manager_app.h"
#include "manager/core/xml_attributes.h"
#include "manager/ui/activation.h"
#include "manager/ui/answer_button.h"
#include "manager/ui/interface_fonts.h"
#include "manager/ui/link_label.h"
#include "manager/ui/model/news_date.h"
#include "manager/web/news_poll.h"

namespace manager::ui {
namespace {

constexpr int kPictureWidth = 60;
constexpr int kPictureHeight = 45;
// A news text beyond this many bytes is cut; the page shows short notes.
constexpr std::size_t kMaxNewsTextBytes = 4000;

wxString FromText(const std::string& text) {
  wxString converted = wxString::FromUTF8(text);
  // Texts that are not UTF-8 are shown as Latin-1 rather than not at all.
  return converted.empty() && !text.empty() ? wxString(text.c_str(), wxConvISO8859_1) : converted;
}

// A text from the network as a control's label: no mnemonics, no markup.
wxString PlainLabel(const std::string& text, std::size_t max_bytes) {
  // The text is clipped by bytes before conversion. EscapeMnemonics doubles each '&' so that it
  // shows as written instead of underlining the next letter.
  return wxControl::EscapeMnemonics(FromText(web::ClipText(text, max_bytes)));
}

}  // namespace

CDialogPieceOfNews::CDialogPieceOfNews(wxWindow* parent, const TiXmlElement& piece, const std::string& install_path)
    : wxPanel(parent), href_(Attribute(piece, "href")) {
  SetBackgroundColour(*wxWHITE);
  picture_ = FittedPicture(web::NewsPicturePath(install_path, piece), FromDIP(wxSize(kPictureWidth, kPictureHeight)));
  // The frame keeps its room when the picture is missing.
  auto* picture = new wxStaticBitmap(this, wxID_ANY, picture_.IsOk() ? picture_ : wxBitmap(),
                                     wxDefaultPosition, FromDIP(wxSize(kPictureWidth, kPictureHeight)));
  // The link shows the formatted date, for example "24 Feb 2006"; clicking it opens the href read
  // in the constructor.
  date_ = new CLinkLabel(this, wxID_ANY, FromText(FormatNewsDate(Attribute(piece, "date"))));
  date_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Only web pages: the link came from the network.
    web::OpenNewsLink(href_);
  });
  auto* text = new wxStaticText(this, wxID_ANY, PlainLabel(Attribute(piece, "text"), kMaxNewsTextBytes));
  text->SetFont(Fonts().normal);
  text->Wrap(FromDIP(440));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(date_, 0, wxBOTTOM, FromDIP(3));
  column->Add(text, 0);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(picture, 0, wxALL, FromDIP(6));
  row->Add(column, 1, wxTOP | wxRIGHT | wxBOTTOM, FromDIP(6));
  SetSizer(row);
}

CDialogVote::CDialogVote(wxWindow* parent, TiXmlElement& poll, const PollActions& actions)
    : wxPanel(parent), poll_(poll), actions_(actions) {
  SetBackgroundColour(*wxWHITE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* question =
      new wxStaticText(this, wxID_ANY, PlainLabel(Attribute(poll, "question"), web::kMaxQuestionBytes));
  question->SetFont(Fonts().bold);
  question->Wrap(FromDIP(500));
  sizer->Add(question, 0, wxALL, FromDIP(8));
  sizer->AddSpacer(FromDIP(8));
  // Buttons follow document order. order_ keeps that order because answers_ is a map keyed by
  // pointer and so iterates by address.
  for (TiXmlElement* answer = poll.FirstChildElement("Case"); answer; answer = answer->NextSiblingElement("Case")) {
    auto* button =
        new CAnswerButton(this, wxID_ANY, PlainLabel(Attribute(*answer, "label"), web::kMaxLabelBytes), 1);
    button->SetFont(Fonts().normal);
    button->SetMinSize(wxSize(FromDIP(300), -1));
    answers_[answer] = button;
    order_.push_back(answer);
    sizer->Add(button, 0, wxLEFT, FromDIP(40));
  }
  submit_ = new wxButton(this, wxID_ANY, "Submit");
  submit_->SetFont(Fonts().normal);
  submit_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Submit(); });
  results_ = new CLinkLabel(this, wxID_ANY, "View Results >>");
  results_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Without a view_results action the link does nothing.
    if (actions_.view_results) actions_.view_results(poll_);
  });
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(submit_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(20));
  buttons->Add(results_, 0, wxALIGN_CENTER_VERTICAL);
  sizer->AddSpacer(FromDIP(5));
  sizer->Add(buttons, 0, wxLEFT, FromDIP(40));
  sizer->AddSpacer(FromDIP(10));
  SetSizer(sizer);
  ShowVoteState();
}

void CDialogVote::ShowVoteState() {
  const std::string voted = Attribute(poll_, "idanswer");
  // Without idanswer the poll counts as not voted, and all buttons and Submit stay enabled.
  if (voted.empty()) return;
  for (auto& [answer, button] : answers_) {
    // Every answer button is disabled and only the one whose id matches idanswer is chosen. When
    // none matches, all are disabled with none chosen.
    if (AttributeIs(*answer, "id", voted)) button->Choose();
    button->Disable();
  }
  submit_->Disable();
}

TiXmlElement* CDialogVote::ChosenAnswer() const {
  for (TiXmlElement* answer : order_) {
    // Returns the first chosen answer in document order. at() finds each element because order_
    // and answers_ are filled together.
    if (answers_.at(answer)->GetValue()) return answer;
  }
  return nullptr;
}

void CDialogVote::Submit() {
  TiXmlElement* answer = ChosenAnswer();
  // With no answer chosen, a warning box is shown and nothing is submitted.
  if (!answer) {
    wxMessageBox(kMakeSelectionText, wxString::FromUTF8(kManagerCaption), wxOK | wxICON_EXCLAMATION, this);
    return;
  }
  // The buttons are not disabled here; without a submit action nothing happens.
  if (actions_.submit) actions_.submit(poll_, *answer);
}

}  // namespace manager::ui
