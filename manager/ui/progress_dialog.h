#pragma once
// CProgressDialog: the modal dialog every network operation shows while its
// worker thread runs (a status line, a bar, Cancel), and the runner that
// starts the worker behind it. The worker never touches the window: each
// change is queued to the interface thread (CallAfter), and closing waits
// until the interface thread has ended the dialog, so a message box shown
// afterwards never overlaps it.

#include <wx/wx.h>

#include <atomic>
#include <string>

#include "manager/web/progress.h"

namespace manager::ui {

class CProgressDialog : public wxDialog, public web::ProgressSink {
 public:
  explicit CProgressDialog(wxWindow* parent);

  // ProgressSink, called from the worker thread.
  bool IsRunning() const override { return isRunning_; }
  void SetTitle(const std::string& title) override;
  void SetStatus(const std::string& status) override;
  void SetPercent(int percent) override;
  void Close() override;
  int ShowMessage(const std::string& text, unsigned flags) override;

  // Interface thread: shows the dialog modally; isRunning turns true once
  // its modal loop runs and false when it ends.
  int RunModal();

 private:
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void EndWith(int code);

  wxStaticText* status_;
  wxGauge* gauge_;
  std::atomic<bool> isRunning_{false};
};

// Starts the worker on a thread of its own and shows the dialog until the
// worker closes it or the user cancels; keeps the interface alive until the
// worker has ended (it may still show its final message box).
class DialogProgressRunner : public web::ProgressRunner {
 public:
  explicit DialogProgressRunner(wxWindow* parent) : parent_(parent) {}
  int Run(const web::Worker& worker) override;

 private:
  wxWindow* parent_;
};

// A message box on the interface thread with the manager's caption; flags
// and result as platform::system::MessageBox.
int ShowManagerMessage(wxWindow* owner, const std::string& text, unsigned flags);

}  // namespace manager::ui
