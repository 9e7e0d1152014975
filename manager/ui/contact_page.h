#pragma once
// The Contact Us form: name, e-mail address, subject, message and the
// Send Message button. Checking and sending belong to the web layer, which
// receives the form through the send action.

#include <wx/panel.h>

#include <functional>

class wxButton;
class wxChoice;
class wxTextCtrl;

namespace manager::ui {

class CDialogContact;
using ContactAction = std::function<void(CDialogContact& form)>;

class CDialogContact : public wxPanel {
 public:
  static const wxArrayString& Subjects();

  CDialogContact(wxWindow* parent, ContactAction send);

  wxTextCtrl* name() const { return name_; }
  wxTextCtrl* email() const { return email_; }
  wxChoice* subject() const { return subject_; }
  wxTextCtrl* message() const { return message_; }
  wxButton* sendButton() const { return send_; }
  // Empties the fields and selects the first subject.
  void Clear();

 private:
  wxTextCtrl* name_;
  wxTextCtrl* email_;
  wxChoice* subject_;
  wxTextCtrl* message_;
  wxButton* send_;
};

}  // namespace manager::ui
