#pragma once
// The panels of the News & Polls page: one per news piece (a date link to
// the piece's page, its text and a picture) and the poll (the question, one
// answer button per answer, Submit and "View Results >>").

#include <tinyxml.h>
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <functional>
#include <map>
#include <string>

#include "manager/web/news_poll.h"

class wxButton;
class wxStaticText;

namespace manager::ui {

class CAnswerButton;
class CLinkLabel;

class CDialogPieceOfNews : public wxPanel {
 public:
  // install_path: where Img/new.jpg and Img/default.jpg are.
  CDialogPieceOfNews(wxWindow* parent, const TiXmlElement& piece, const std::string& install_path);
  CLinkLabel* dateLink() const { return date_; }
  const std::string& linkTarget() const { return href_; }
  bool PictureLoaded() const { return picture_.IsOk(); }

 private:
  CLinkLabel* date_;
  std::string href_;
  wxBitmap picture_;
};

// What the poll's buttons do; supplied by the web layer.
using web::kMakeSelectionText;

struct PollActions {
  // The chosen answer's Case element; the vote is sent and stored there.
  std::function<void(TiXmlElement& poll, TiXmlElement& answer)> submit;
  std::function<void(TiXmlElement& poll)> view_results;
};

class CDialogVote : public wxPanel {
 public:
  CDialogVote(wxWindow* parent, TiXmlElement& poll, const PollActions& actions);

  // After a vote (idanswer set) the chosen answer stays checked and nothing
  // can be changed.
  void ShowVoteState();
  // The checked answer's Case element, or nullptr.
  TiXmlElement* ChosenAnswer() const;
  void Submit();

  const std::map<TiXmlElement*, CAnswerButton*>& answers() const { return answers_; }
  wxButton* submitButton() const { return submit_; }
  CLinkLabel* resultsLink() const { return results_; }

 private:
  TiXmlElement& poll_;
  PollActions actions_;
  std::map<TiXmlElement*, CAnswerButton*> answers_;
  std::vector<TiXmlElement*> order_;
  wxButton* submit_;
  CLinkLabel* results_;
};

}  // namespace manager::ui
