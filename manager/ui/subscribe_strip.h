#pragma once
// The newsletter strip of the News & Polls page: "Subscribe to our
// newsletter", the address field with its "<your e-mail>" placeholder, and
// the Subscribe button. Checking and sending belong to the web layer,
// which receives the strip through the subscribe action.

#include <wx/panel.h>

#include <functional>

class wxButton;
class wxTextCtrl;

namespace manager::ui {

class CDialogSubscribe;
using SubscribeAction = std::function<void(CDialogSubscribe& strip)>;

class CDialogSubscribe : public wxPanel {
 public:
  // window_shown: whether the main window has been shown yet; until then
  // focus changes leave the placeholder alone.
  CDialogSubscribe(wxWindow* parent, SubscribeAction subscribe, std::function<bool()> window_shown);

  wxTextCtrl* email() const { return email_; }
  wxButton* subscribeButton() const { return subscribe_; }

 private:
  wxTextCtrl* email_;
  wxButton* subscribe_;
};

}  // namespace manager::ui
