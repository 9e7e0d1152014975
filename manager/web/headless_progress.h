#pragma once
// Progress without a window: status lines and every tenth percent on
// standard error, messages on standard output (information) or standard
// error (failures), questions answered by a fixed answer.

#include <string>

#include "manager/web/progress.h"

namespace manager::web {

class HeadlessProgress : public ProgressSink, public ProgressRunner {
 public:
  // yes: the answer to yes/no questions.
  explicit HeadlessProgress(bool yes = false) : yes_(yes) {}

  bool IsRunning() const override { return running_; }
  void SetTitle(const std::string& title) override;
  void SetStatus(const std::string& status) override;
  void SetPercent(int percent) override;
  void Close() override { running_ = false; }
  int ShowMessage(const std::string& text, unsigned flags) override;
  // Runs the worker on this thread.
  int Run(const Worker& worker) override;

 private:
  bool yes_;
  bool running_ = false;
  std::string status_;
  int shown_tenth_ = -1;
};

}  // namespace manager::web
