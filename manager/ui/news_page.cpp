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
#include "manager/ui/answer_button.h"
#include "manager/ui/interface_fonts.h"
#include "manager/ui/link_label.h"
#include "manager/ui/model/news_date.h"
#include "platform/system/system.h"

namespace manager::ui {
namespace {

constexpr int kPictureWidth = 60;
constexpr int kPictureHeight = 45;

wxString FromText(const std::string& text) { return wxString::FromUTF8(text); }

wxBitmap LoadPicture(const std::string& path, wxSize box) {
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(FromText(path))) return {};
  double scale = std::min(double(box.x) / image.GetWidth(), double(box.y) / image.GetHeight());
  image.Rescale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                wxIMAGE_QUALITY_BILINEAR);
  return wxBitmap(image);
}

}  // namespace

CDialogPieceOfNews::CDialogPieceOfNews(wxWindow* parent, const TiXmlElement& piece, const std::string& install_path)
    : wxPanel(parent), href_(Attribute(piece, "href")) {
  SetBackgroundColour(*wxWHITE);
  const std::string picture_file = AttributeIs(piece, "type", "new_ss") ? "Img/new.jpg" : "Img/default.jpg";
  picture_ = LoadPicture(install_path + picture_file, FromDIP(wxSize(kPictureWidth, kPictureHeight)));
  // The frame keeps its room when the picture is missing.
  auto* picture = new wxStaticBitmap(this, wxID_ANY, picture_.IsOk() ? picture_ : wxBitmap(),
                                     wxDefaultPosition, FromDIP(wxSize(kPictureWidth, kPictureHeight)));
  date_ = new CLinkLabel(this, wxID_ANY, FromText(FormatNewsDate(Attribute(piece, "date"))));
  date_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!href_.empty()) platform::system::OpenUrl(href_);
  });
  auto* text = new wxStaticText(this, wxID_ANY, FromText(Attribute(piece, "text")));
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
  auto* question = new wxStaticText(this, wxID_ANY, FromText(Attribute(poll, "question")));
  question->SetFont(Fonts().bold);
  question->Wrap(FromDIP(500));
  sizer->Add(question, 0, wxALL, FromDIP(8));
  sizer->AddSpacer(FromDIP(8));
  for (TiXmlElement* answer = poll.FirstChildElement("Case"); answer; answer = answer->NextSiblingElement("Case")) {
    auto* button = new CAnswerButton(this, wxID_ANY, FromText(Attribute(*answer, "label")), 1);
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
  if (voted.empty()) return;
  for (auto& [answer, button] : answers_) {
    if (AttributeIs(*answer, "id", voted)) button->Choose();
    button->Disable();
  }
  submit_->Disable();
}

TiXmlElement* CDialogVote::ChosenAnswer() const {
  for (TiXmlElement* answer : order_) {
    if (answers_.at(answer)->GetValue()) return answer;
  }
  return nullptr;
}

void CDialogVote::Submit() {
  TiXmlElement* answer = ChosenAnswer();
  if (!answer) {
    wxMessageBox(kMakeSelectionText, wxString::FromUTF8(kManagerCaption), wxOK | wxICON_EXCLAMATION, this);
    return;
  }
  if (actions_.submit) actions_.submit(poll_, *answer);
}

}  // namespace manager::ui
