#pragma once
// Sending one of the manager's forms (vote, poll results, contact message,
// newsletter subscription): the body is posted behind the progress and the
// server's short answer decides what the user is told. The outcome carries
// that message instead of showing it, so the window shows it in a box and
// the command line prints it.

#include <string>

#include "manager/web/progress.h"

namespace manager::web {

// The server's answer to a form, read after the progress has closed.
struct FormAnswer {
  bool finished = false;  // the worker ended the run (not cancelled)
  std::string text;       // the answer body; empty after a failure or cancel
};

// Posts body to url behind the runner (title and status as the progress
// shows them). A transfer failure is shown by the worker itself.
FormAnswer SendForm(ProgressRunner& runner, const std::string& title, const std::string& status,
                    const std::string& url, const std::string& body);

// What a form's command ends with.
struct FormOutcome {
  bool sent = false;     // passed the local checks and was posted
  bool success = false;  // the server gave the answer the form waits for
  std::string message;   // what to tell the user; empty for nothing
  unsigned flags = 0;    // platform::system::MB_ICON... of that message
  std::string answer;    // the server's answer as it came
};

// A local check's refusal: its message with the exclamation icon.
FormOutcome Refused(const std::string& message);

}  // namespace manager::web
