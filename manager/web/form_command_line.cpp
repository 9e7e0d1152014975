/*
 * Dispatches the command-line form switches. RunFormCommandLine looks at the first argument,
 * checks how many arguments follow, and hands off to one command per switch. Each command loads
 * the manager (exit 1 when that fails) and runs the form through a HeadlessProgress. It then turns
 * the result into printed text and an exit status: through Report for a FormOutcome, or by
 * printing the rows directly for poll results. Usage errors return 2 from BadUsage before anything
 * is loaded; the contact subject check also comes before loading.
 */
#include "manager/web/form_command_line.h"

#include <algorithm>
#include <cstdio>

#include "manager/core/xml_attributes.h"
#include "manager/web/contact_forms.h"
#include "manager/web/headless_progress.h"
#include "manager/web/news_poll.h"
#include "manager/web/web_command_line.h"
#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;
namespace {

// Status 2 keeps usage errors apart from a form's own 0/1 result, so a script can tell a wrong
// call from a refused or failed form.
int BadUsage(const std::string& why) {
  std::fprintf(stderr, "saver-manager: %s (see --help)\n", why.c_str());
  return 2;
}

// Prints what the window would show; the exit status of the outcome.
int Report(const FormOutcome& outcome) {
  if (!outcome.message.empty()) {
    // Only flags exactly equal to the information icon go to standard output; a warning, a stop or
    // any other flags value goes to standard error.
    bool information = outcome.flags == sys::MB_ICONINFORMATION;
    std::fprintf(information ? stdout : stderr, "%s\n", outcome.message.c_str());
  } else if (outcome.sent && !outcome.success && !outcome.answer.empty()) {
    // The window stays silent here; a script is told what came back.
    std::fprintf(stderr, "saver-manager: the server answered \"%s\"\n", ClipText(outcome.answer, 200).c_str());
  }
  // The status follows success alone; a local refusal (sent false) and a server refusal both give
  // 1.
  return outcome.success ? 0 : 1;
}

int VoteCommand(const std::string& case_id) {
  ScreensaverManagerApp app;
  if (!LoadManager(app)) return 1;
  TiXmlElement& poll = *app.configuration.poll;
  // A non-empty idanswer means a vote was already stored (SendVote sets it on "OK"), so nothing is
  // posted.
  if (!Attribute(poll, "idanswer").empty()) {
    std::fprintf(stderr, "saver-manager: this poll was already answered (answer %s); a poll takes one vote\n",
                 Attribute(poll, "idanswer").c_str());
    return 1;
  }
  // answer stays null when no Case has id equal to case_id; SendVote then refuses with
  // kMakeSelectionText without posting.
  const TiXmlElement* answer = poll.FirstChildElement("Case");
  while (answer && !AttributeIs(*answer, "id", case_id)) answer = answer->NextSiblingElement("Case");
  HeadlessProgress progress;
  // The save callback runs only when the server answers "OK", after idanswer was set, so the
  // stored configuration records the vote.
  int status = Report(SendVote(progress, ReadServerNames(), poll, answer, [&app] { app.SaveConfiguration(); }));
  // Printed after Report's refusal message, so an unknown id is followed by the valid ids and
  // their labels.
  if (!answer) {
    std::fprintf(stderr, "The answers of \"%s\" are:\n", Attribute(poll, "question").c_str());
    for (const TiXmlElement* c = poll.FirstChildElement("Case"); c; c = c->NextSiblingElement("Case")) {
      std::fprintf(stderr, "  %s  %s\n", Attribute(*c, "id").c_str(), Attribute(*c, "label").c_str());
    }
  }
  return status;
}

int PollResultsCommand() {
  ScreensaverManagerApp app;
  if (!LoadManager(app)) return 1;
  HeadlessProgress progress;
  // nullopt covers a failed transfer and an answer that is not a results document alike.
  std::optional<PollResults> results = FetchPollResults(progress, ReadServerNames(), *app.configuration.poll);
  if (!results) {
    std::fprintf(stderr, "saver-manager: no poll results came back\n");
    return 1;
  }
  std::printf("%s\n", results->question.c_str());
  for (const PollResultRow& row : results->rows) {
    // %6s right-aligns the share, e.g. "42%" prints as "   42%".
    std::printf("%6s  %s%s\n", row.percent.c_str(), row.label.c_str(), row.own ? "  (your answer)" : "");
  }
  // omitted counts Case elements beyond kMaxResultRows.
  if (results->omitted) std::printf("(%zu more answers not shown)\n", results->omitted);
  return 0;
}

int ContactCommand(const std::vector<std::string>& fields) {
  // The caller has checked that rest holds exactly four entries, in the order name, e-mail,
  // subject, message.
  ContactForm form{fields[0], fields[1], fields[2], fields[3]};
  // The subject must equal one of kContactSubjects exactly; otherwise the usage error lists each
  // allowed subject on its own line.
  if (std::find(kContactSubjects.begin(), kContactSubjects.end(), form.subject) == kContactSubjects.end()) {
    std::string subjects;
    for (const char* subject : kContactSubjects) subjects += std::string("\n  ") + subject;
    return BadUsage("SUBJECT is one of:" + subjects + "\n");
  }
  ScreensaverManagerApp app;
  if (!LoadManager(app)) return 1;
  HeadlessProgress progress;
  return Report(SendContactForm(progress, ReadServerNames(), form));
}

int SubscribeCommand(const std::string& email) {
  ScreensaverManagerApp app;
  if (!LoadManager(app)) return 1;
  HeadlessProgress progress;
  return Report(SendSubscription(progress, ReadServerNames(), email));
}

}  // namespace

// nullopt means the arguments are empty or do not start with a form switch, so the caller can go
// on with its other handling; a switch must come first, and its argument count is checked before
// anything is loaded.
std::optional<int> RunFormCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string& command = arguments[0];
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "--vote") {
    if (rest.size() != 1) return BadUsage("--vote takes one answer id");
    return VoteCommand(rest[0]);
  }
  if (command == "--poll-results") {
    if (!rest.empty()) return BadUsage("--poll-results takes no argument");
    return PollResultsCommand();
  }
  if (command == "--contact") {
    if (rest.size() != 4) return BadUsage("--contact takes NAME EMAIL SUBJECT MESSAGE");
    return ContactCommand(rest);
  }
  if (command == "--subscribe") {
    if (rest.size() != 1) return BadUsage("--subscribe takes one e-mail address");
    return SubscribeCommand(rest[0]);
  }
  return std::nullopt;
}

}  // namespace manager::web
