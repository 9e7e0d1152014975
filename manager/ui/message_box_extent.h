#pragma once
// A yes/no question with a "Do not ask again" box. ShowModal returns a set
// of bits: 1 when Yes was chosen, plus 4 when the box was ticked (so 5 or
// 6 with the box ticked, 1 or 2 without).

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

namespace manager::ui {

class CMessageBoxExtent : public wxDialog {
 public:
  static constexpr int kYes = 1;
  static constexpr int kNo = 2;
  static constexpr int kDoNotAskAgain = 4;

  CMessageBoxExtent(wxWindow* parent, const wxString& message);

  wxCheckBox* doNotAskAgain() const { return do_not_ask_; }
  const wxString& message() const { return message_; }
  // Ends the box as the Yes or No button does.
  void Answer(bool yes);

 private:
  wxString message_;
  wxCheckBox* do_not_ask_;
};

}  // namespace manager::ui
