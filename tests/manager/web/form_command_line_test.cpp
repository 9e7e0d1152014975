// The forms' switches of saver-manager, run as a script would run them,
// against the maker server: what they print, where, and their exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "manager/web/contact_forms.h"
#include "manager/web/news_poll.h"
#include "tests/manager/web/poll_fixture.h"

namespace {
namespace web = manager::web;

// Result of one manager run: the exit status, or -1 when the child did not exit normally (for
// example on a signal), and the full text it wrote to each stream.
struct ManagerRun {
  int status = -1;
  std::string out, err;
};

// Every test starts with a poll whose server answers are ids 1 and 2 and no stored vote, so the
// first results run in the table below sees "0%" for each answer.
class FormCommandLineTest : public web_test::PollFixture {
 protected:
  void SetUp() override {
    PollFixture::SetUp();
    UsePoll("<Case id=\"1\" label=\"Code\"/><Case id=\"2\" label=\"Agent\"/>");
  }

  // Runs the manager as a child process with the given arguments and waits for it to end. The
  // child's standard output and error go to two files under root_, truncated on each run so that a
  // run reads back only its own text. If execv fails, the child exits with 127.
  ManagerRun Manager(const std::vector<std::string>& arguments) const {
    const std::string out = root_ + "/out", err = root_ + "/err";
    pid_t pid = fork();
    if (pid == 0) {
      int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out_fd, 1);
      dup2(err_fd, 2);
      std::vector<char*> argv{const_cast<char*>(SAVER_MANAGER_PATH)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(SAVER_MANAGER_PATH, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, manager_test::ReadText(out), manager_test::ReadText(err)};
  }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The cases run in order against one server and one configuration, so later rows depend on earlier
// ones. The second "--vote" is refused because the vote for id 2 is already stored, and a second
// subscription of the same address is refused as already listed. Status 1 marks a refused form and
// 2 arguments the switch does not accept.
TEST_F(FormCommandLineTest, EachSwitchPrintsTheWindowsMessageAndExitsByTheAnswer) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // a part of standard output ("" for nothing)
    std::string err;  // a part of standard error
  };
  const std::string thanks = "Thank you. Your message has been successfully sent.";
  const Case cases[] = {
      {{"--vote", "7"}, 1, "", web::kMakeSelectionText},
      {{"--poll-results"}, 0, "  0%  Code\n", ""},
      {{"--vote", "2"}, 0, "Your vote has been successfully submitted.", ""},
      {{"--vote", "1"}, 1, "", "already answered"},
      {{"--poll-results"}, 0, "100%  Agent  (your answer)\n", ""},
      {{"--contact", "Ann", "ann.lee@example.org", "Other", "Hello world"}, 0, thanks, ""},
      {{"--contact", "Ann", "a+b@example.org", "Other", "Hello"}, 1, "", web::kInvalidEmailText},
      {{"--contact", "", "ann@example.org", "Other", "Hello"}, 1, "", web::kEnterNameText},
      {{"--contact", "Ann", "ann@example.org", "- Choose your subject -", "Hi"}, 1, "", web::kChooseSubjectText},
      {{"--contact", "Ann", "ann@example.org", "Other", ""}, 1, "", web::kEnterMessageText},
      {{"--contact", "Ann", "ann@example.org", "Anything"}, 2, "", "--contact takes"},
      {{"--contact", "Ann", "ann@example.org", "Anything", "Hi"}, 2, "", "Feature Suggestion"},
      {{"--subscribe", "ann@example.org"}, 0, "Your e-mail has been added successfully", ""},
      {{"--subscribe", "ann@example.org"}, 1, "", "already in our subscription list"},
      {{"--subscribe", web::kEmailPlaceholder}, 1, "", web::kInvalidEmailText},
      {{"--subscribe", "@"}, 1, "", "Please enter a valid e-mail address"},
      {{"--vote"}, 2, "", "--vote takes one answer id"},
  };
  for (const Case& c : cases) {
    ManagerRun run = Manager(c.arguments);
    // Failure messages name the run only by its switch and first argument.
    std::string shown = c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.out << run.err;
    // An empty expected output means the run must print nothing at all to standard output.
    if (c.out.empty()) {
      EXPECT_EQ(run.out, "") << shown;
    } else {
      EXPECT_TRUE(Has(run.out, c.out)) << shown << ": " << run.out;
    }
    // An empty c.err always matches, because find of "" returns 0, so standard error goes
    // unchecked for the successful cases.
    EXPECT_TRUE(Has(run.err, c.err)) << shown << ": " << run.err;
  }
  // The vote was stored in the configuration.
  EXPECT_TRUE(Has(ReadConfig(), "idanswer=\"2\"")) << ReadConfig();
}

// server_.reset() kills and reaps the server, so the subscription's request cannot connect and the
// run must fail with status 1, a connection message and no output.
TEST_F(FormCommandLineTest, AServerThatIsGoneFailsWithTheTransferText) {
  server_.reset();
  ManagerRun run = Manager({"--subscribe", "ann@example.org"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "Connection problem")) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
