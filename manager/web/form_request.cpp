/*
 * Posts a form through a ProgressRunner and reads the worker's answer back from the shared
 * transfer state once the run has returned; also builds the outcome of a local refusal.
 */
#include "manager/web/form_request.h"

#include "manager/web/transfer.h"
#include "platform/system/system.h"

namespace manager::web {

FormAnswer SendForm(ProgressRunner& runner, const std::string& title, const std::string& status,
                    const std::string& url, const std::string& body) {
  TransferState& transfer = Transfer();
  int result = runner.Run([&](ProgressSink& progress) { PostFormWorker(progress, title, status, url, body); });
  FormAnswer answer;
  // A cancelled run (any result but kWorkerFinished) leaves text empty, whatever the transfer
  // state holds.
  answer.finished = result == kWorkerFinished;
  // PostFormWorker fills responseText only after a complete read, so a failed transfer also gives
  // an empty text.
  if (answer.finished) answer.text = transfer.responseText;
  return answer;
}

FormOutcome Refused(const std::string& message) {
  FormOutcome outcome;
  outcome.message = message;
  outcome.flags = platform::system::MB_ICONWARNING;
  return outcome;
}

}  // namespace manager::web
