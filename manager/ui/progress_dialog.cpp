/*
 * Runs work on a worker thread behind a modal progress dialog. Each ProgressSink method queues its
 * change to the interface thread with CallAfter. RunModal marks the dialog running only once its
 * modal loop dispatches events, and EndWith ends it at most once. Run keeps yielding until the
 * worker returns, so its last message box still shows.
 */
#include "manager/ui/progress_dialog.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "manager/core/manager_app.h"
#include "platform/system/system.h"

namespace manager::ui {
namespace sys = platform::system;

CProgressDialog::CProgressDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Init...", wxDefaultPosition, wxDefaultSize, wxCAPTION) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  status_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  status_->SetMinSize(wxSize(ConvertDialogToPixels(wxSize(243, 8)).x, -1));
  gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, ConvertDialogToPixels(wxSize(243, 12)));
  column->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  column->Add(gauge_, 0, wxEXPAND | wxALL, 10);
  column->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(column);
  Bind(wxEVT_BUTTON, &CProgressDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CProgressDialog::OnClose, this);
  SetEscapeId(wxID_CANCEL);
}

void CProgressDialog::SetTitle(const std::string& title) {
  // The title is copied into the lambda, so the caller's string may go away before the queued call
  // runs.
  CallAfter([this, title] { wxDialog::SetTitle(wxString::FromUTF8(title)); });
}

void CProgressDialog::SetStatus(const std::string& status) {
  CallAfter([this, status] { status_->SetLabel(wxString::FromUTF8(status)); });
}

void CProgressDialog::SetPercent(int percent) {
  CallAfter([this, percent] {
    if (percent < 0) gauge_->Pulse();  // length unknown: a moving bar
    else gauge_->SetValue(std::min(percent, 100));
  });
}

void CProgressDialog::EndWith(int code) {
  // The running flag makes ending happen once: a Cancel followed by the worker's Close, or the
  // reverse, ends the modal loop a single time.
  if (!isRunning_) return;
  isRunning_ = false;
  if (IsModal()) EndModal(code);
}

void CProgressDialog::OnCancel(wxCommandEvent&) { EndWith(sys::IDCANCEL); }
void CProgressDialog::OnClose(wxCloseEvent&) { EndWith(sys::IDCANCEL); }

// Called on the worker thread, it sleeps until the interface thread has run EndWith, so the dialog
// is gone before the worker goes on.
void CProgressDialog::Close() {
  CallAfter([this] { EndWith(web::kWorkerFinished); });
  while (isRunning_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int CProgressDialog::ShowMessage(const std::string& text, unsigned flags) {
  std::promise<int> answer;
  // The worker blocks on the future until the interface thread has shown the box. The owner is the
  // dialog while it runs, otherwise its parent.
  CallAfter([this, text, flags, &answer] {
    answer.set_value(ShowManagerMessage(isRunning_ ? static_cast<wxWindow*>(this) : GetParent(), text, flags));
  });
  return answer.get_future().get();
}

int CProgressDialog::RunModal() {
  status_->SetLabel("");
  gauge_->SetValue(0);
  wxDialog::SetTitle("Init...");
  // Queued, so isRunning_ turns true only when ShowModal's loop is dispatching events.
  CallAfter([this] { isRunning_ = true; });
  int result = ShowModal();
  isRunning_ = false;
  return result;
}

int DialogProgressRunner::Run(const web::Worker& worker) {
  CProgressDialog dialog(parent_);
  std::atomic<bool> done{false};
  std::atomic<bool> modal_over{false};
  std::thread thread([&] {
    // The worker starts once the dialog is up. A dialog that has come and
    // gone before this thread saw it running (a busy machine can keep the
    // thread waiting that long) means the work was cancelled: it never
    // starts, and the interface thread is not left waiting for it.
    bool running = false;
    while (!(running = dialog.IsRunning()) && !modal_over) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (running) worker(dialog);
    done = true;
    wxWakeUpIdle();
  });
  int result = dialog.RunModal();
  modal_over = true;
  // The worker may still queue its last message box: keep the events flowing.
  while (!done) {
    // Yielding runs the queued calls, such as a ShowMessage the worker is blocked on. Without it,
    // done would never turn true.
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread.join();
  wxTheApp->Yield(true);
  return result;
}

int ShowManagerMessage(wxWindow* owner, const std::string& text, unsigned flags) {
  if (std::getenv("SCREENSAVER_NO_DIALOGS")) return sys::MessageBox(text, kManagerCaption, flags);
  // The low four bits pick the buttons and the next four the icon. For example, MB_YESNO with
  // MB_ICONQUESTION gives wxYES_NO with wxICON_QUESTION.
  long style = (flags & 0xF) == sys::MB_YESNO ? wxYES_NO : wxOK;
  switch (flags & 0xF0) {
    case sys::MB_ICONSTOP: style |= wxICON_ERROR; break;
    case sys::MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case sys::MB_ICONWARNING: style |= wxICON_EXCLAMATION; break;
    case sys::MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  wxMessageDialog box(owner, wxString::FromUTF8(text), kManagerCaption, style);
  int answer = box.ShowModal();
  if (answer == wxID_YES) return sys::IDYES;
  if (answer == wxID_NO) return sys::IDNO;
  return sys::IDOK;
}

}  // namespace manager::ui
