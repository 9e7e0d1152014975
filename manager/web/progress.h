#pragma once
// How a network operation shows itself while it runs. The operation's worker
// talks to a ProgressSink: the progress dialog in the manager window, lines
// on standard error when the manager runs headless. A ProgressRunner starts
// the worker and shows the sink until the worker closes it or the user
// cancels.

#include <functional>
#include <string>

namespace manager::web {

// The result of a run that the worker ended itself (the dialog's own code).
inline constexpr int kWorkerFinished = 23472;

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // False once the user cancelled or the worker closed the sink.
  virtual bool IsRunning() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetStatus(const std::string& status) = 0;
  // 0..100; a negative value means the length is unknown (a moving bar).
  virtual void SetPercent(int percent) = 0;
  // Closes the sink from the worker and returns once it is gone.
  virtual void Close() = 0;
  // A message box (flags as platform::system::MessageBox); returns the
  // button chosen. Shown over the dialog while it is up, else on its own.
  virtual int ShowMessage(const std::string& text, unsigned flags) = 0;
};

using Worker = std::function<void(ProgressSink&)>;

class ProgressRunner {
 public:
  virtual ~ProgressRunner() = default;
  // Runs the worker while the progress is shown; kWorkerFinished when the
  // worker closed it, platform::system::IDCANCEL when the user cancelled.
  // Returns after the worker has ended.
  virtual int Run(const Worker& worker) = 0;
};

}  // namespace manager::web
