/*
 * Records everything a worker reports (titles, statuses, percents and messages) and runs the
 * worker synchronously on the calling thread. Run returns IDCANCEL unless the worker called Close,
 * and kWorkerFinished otherwise. Setting cancel_after makes IsRunning turn false once that many
 * percents have been reported, and answer_yes decides the reply to yes/no questions.
 */
#pragma once
// A progress sink that records what the worker showed and can play the user
// cancelling after a number of pieces.

#include <string>
#include <vector>

#include "manager/web/progress.h"
#include "platform/system/system.h"

namespace web_test {

class RecordingProgress : public manager::web::ProgressSink, public manager::web::ProgressRunner {
 public:
  bool IsRunning() const override { return running; }
  void SetTitle(const std::string& title) override { titles.push_back(title); }
  void SetStatus(const std::string& status) override { statuses.push_back(status); }
  // cancel_after counts SetPercent calls; for example, 3 stops the run at the third report.
  void SetPercent(int percent) override {
    percents.push_back(percent);
    if (cancel_after >= 0 && static_cast<int>(percents.size()) >= cancel_after) running = false;
  }
  void Close() override {
    running = false;
    closed = true;
  }
  int ShowMessage(const std::string& text, unsigned flags) override {
    messages.push_back(text);
    // The low four bits of the flags hold the button kind. Only yes/no questions are counted and
    // answered from answer_yes; every other message returns IDOK.
    if ((flags & 0xF) == platform::system::MB_YESNO) {
      ++questions;
      return answer_yes ? platform::system::IDYES : platform::system::IDNO;
    }
    return platform::system::IDOK;
  }
  // A worker that returns without calling Close counts as cancelled.
  int Run(const manager::web::Worker& worker) override {
    running = true;
    closed = false;
    worker(*this);
    bool cancelled = !closed;
    running = false;
    return cancelled ? platform::system::IDCANCEL : manager::web::kWorkerFinished;
  }

  bool running = true;
  bool closed = false;
  bool answer_yes = false;
  int cancel_after = -1;  // pieces before the "user" cancels; -1 never
  int questions = 0;
  std::vector<std::string> titles, statuses, messages;
  std::vector<int> percents;
};

}  // namespace web_test
