#pragma once
// "Poll results": the poll's question over one row per answer, the label
// and its share, the user's own answer underlined, and OK. The dialog is
// as wide as its widest label and share (a label too wide for the screen
// is shortened with "…"), and centred over its parent.

#include <wx/dialog.h>

#include <vector>

#include "manager/web/news_poll.h"

class wxStaticText;

namespace manager::ui {

class CDialogVoteResults : public wxDialog {
 public:
  struct Row {
    wxStaticText* label;
    wxStaticText* percent;
  };

  CDialogVoteResults(wxWindow* parent, const web::PollResults& results);

  wxStaticText* question() const { return question_; }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  wxStaticText* question_;
  std::vector<Row> rows_;
};

}  // namespace manager::ui
