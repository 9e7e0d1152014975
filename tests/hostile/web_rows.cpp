// Hostile answers from the maker's servers, played by a loopback server
// that writes its answers byte for byte: names that would leave their folder,
// links in other schemes, redirects in circles and to other schemes, lengths
// that lie, answers cut short, nested too deep or too large.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "manager/core/configuration_document.h"
#include "manager/core/screensaver_lists.h"
#include "manager/web/news_poll.h"
#include "manager/web/transfer.h"
#include "manager/web/web_update.h"
#include "tests/hostile/hostile_case.h"
#include "tests/manager/core/manager_fixture.h"
#include "tests/manager/web/recording_progress.h"
#include "tests/manager/web/script_server.h"

namespace hostile {
namespace {

using web_test::Answer;
using Answers = std::map<std::string, std::string>;  // request path -> raw HTTP answer

// Stamp given only to the screensaver entries, so the catalogue differs from the news and poll
// stamps in MainXml.
constexpr const char* kNewer = "2030-01-01 00:00:00";

// A 200 answer with the body as given.
std::string Ok(const std::string& body) { return Answer("200 OK", body); }

std::string MainXml() {
  // main.xml where only the Screensavers element carries kNewer; News and Poll carry older stamps.
  return std::string("<Main version=\"1.2\" LMD=\"") + kNewer + "\"><Screensavers LMD=\"" + kNewer +
         "\"/><News LMD=\"2000-01-01 00:00:00\"/><Poll LMD=\"2000-01-01 00:00:00\"/></Main>";
}

// A server answering each path from the table (404 for the rest).
struct AnswerServer {
  explicit AnswerServer(Answers answers)
      : server([table = std::move(answers)](const web_test::SeenRequest& request, web_test::Connection& connection) {
          auto found = table.find(request.path());
          connection.Send(found != table.end() ? found->second : Answer("404 Not Found", ""));
        }) {}
  web_test::ScriptServer server;
};

// Opens the URL and reads the text answer; the transfer's state stays for
// the row to check.
std::string Fetch(const std::string& url) {
  // Transfer() returns one shared state, so a row can read its error and completion flags after
  // Fetch returns.
  manager::web::TransferState& transfer = manager::web::Transfer();
  // Clears any error left by an earlier row, so only this fetch's error is seen.
  transfer.transferError.clear();
  std::string text;
  web_test::RecordingProgress progress;
  // The answer is read only when the URL opened; otherwise the text stays empty.
  if (transfer.OpenUrl(url)) manager::web::ReadAnswerText(transfer, progress, text);
  // Closed on every path, but the state's fields stay readable afterward.
  transfer.CloseTransfer();
  return text;
}

struct UpdateOutcome {
  std::string failure;
  std::string configurationBefore, configurationAfter;
};

// A web update in the sandbox's install folder against the answers; the
// screensaver "corridor" is installed and current.
UpdateOutcome RunUpdate(const Sandbox& box, const Answers& answers) {
  // The server lives until RunUpdate returns, covering the whole update.
  AnswerServer played(answers);
  const std::string system = box.inside + "system";
  const std::string tmp = box.inside + "tmp";
  std::filesystem::create_directories(system);
  std::filesystem::create_directories(tmp);
  // A file named corridor in the system folder makes the screensaver count as installed.
  WriteFile(system + "/corridor", "program");
  WriteFile(box.inside + "XML/configuration.xml",
            manager_test::ConfigXml(manager_test::EntryXml("corridor", "0"), "corridor"));
  // Temporary files go inside the sandbox, so the check below can find any left behind.
  setenv("TMPDIR", tmp.c_str(), 1);
  setenv("SCREENSAVER_SYSTEM_DIR", system.c_str(), 1);

  UpdateOutcome outcome;
  // Snapshot taken before any load or save, for comparing afterwards.
  outcome.configurationBefore = ReadFile(box.inside + "XML/configuration.xml");
  manager::ConfigurationDocument document;
  EXPECT_TRUE(document.Load(box.inside) && document.Validate()) << document.lastError;
  manager::ScreensaverList installed, available;
  manager::BuildScreensaverLists(document, system, installed, available);
  // One server answers all three server names, so every request the update makes lands in the
  // answer table.
  const std::string url = played.server.Url("");
  manager::web::WebContext context{document,  box.inside, system, installed,
                                   available, [&] { document.Save(box.inside); },
                                   manager::web::ServerNames{url, url, url}};
  manager::web::WebUpdate update(context);
  web_test::RecordingProgress progress;
  // The update runs through the recording progress, which hands it the sink it reports to.
  progress.Run([&](manager::web::ProgressSink& sink) { update.Run(sink); });
  outcome.failure = update.failure;
  outcome.configurationAfter = ReadFile(box.inside + "XML/configuration.xml");
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary file was left behind";
  // Unset so later rows do not inherit the sandbox paths.
  unsetenv("TMPDIR");
  unsetenv("SCREENSAVER_SYSTEM_DIR");
  return outcome;
}

// The update stops with a text containing `why` and the saved configuration
// is the one it started from.
void ExpectUpdateRefused(const Sandbox& box, const Answers& answers, const std::string& why) {
  UpdateOutcome outcome = RunUpdate(box, answers);
  EXPECT_NE(outcome.failure.find(why), std::string::npos) << outcome.failure;
  EXPECT_EQ(outcome.configurationAfter, outcome.configurationBefore);
  // No screenshot may be written, even for an entry refused late.
  EXPECT_TRUE(std::filesystem::is_empty(box.inside + "Screenshots"));
}

std::string InfoXml(const std::string& filename, const std::string& screenshot) {
  return "<Screensaver version=\"2.0\" title=\"T\" filename=\"" + filename +
         "\" install_href=\"http://127.0.0.1:1/i\" install_size=\"1\" screenshot_filename=\"" + screenshot +
         "\" screenshot_href=\"/shot.png\" purchase_href=\"http://127.0.0.1:1/\"/>";
}

Answers CatalogueOf(const std::string& ident, const std::string& info) {
  // The information document's path is built from the ident, so a traversal ident also yields a
  // traversal request path.
  return {{"/manager/xml/main.xml", Ok(MainXml())},
          {"/manager/xml/screensavers.xml",
           Ok("<Screensavers><Screensaver ident=\"" + ident + "\" LMD=\"" + kNewer + "\" title=\"T\"/></Screensavers>")},
          {"/manager/xml/screensavers/" + ident + ".xml", Ok(info)},
          {"/shot.png", Ok("picture")}};
}

}  // namespace

std::vector<Row> WebRows() {
  return {
      {"WebCatalogueIdentTraversal", "catalogue entry ident=\"../../outside/x\"",
       "the update stops naming the unsafe ident; nothing is fetched for it or saved",
       [](const Sandbox& box) {
         ExpectUpdateRefused(box, CatalogueOf("../../outside/x", InfoXml("x", "x.png")), "unsafe ident");
       }},
      {"WebInfoFilenameTraversal", "information document filename=\"../../outside/sentinel\"",
       "the update stops naming the unsafe filename; the entry is not added",
       [](const Sandbox& box) {
         ExpectUpdateRefused(box, CatalogueOf("fresh", InfoXml("../../outside/sentinel", "fresh.png")),
                             "unsafe filename");
       }},
      {"WebInfoScreenshotTraversal", "information document screenshot_filename=\"../../outside/shot.png\"",
       "the update stops naming the unsafe screenshot_filename; no picture is written",
       [](const Sandbox& box) {
         ExpectUpdateRefused(box, CatalogueOf("fresh", InfoXml("fresh", "../../outside/shot.png")),
                             "unsafe screenshot_filename");
       }},
      {"WebNewsLinkOtherSchemes", "news hrefs file:, javascript:, a path, a program name",
       "only http and https links are opened; the others run nothing",
       [](const Sandbox&) {
         struct Case {
           const char* href;
           bool web;
         } cases[] = {{"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"/usr/bin/xterm", false},
                      {"xterm -e sh", false},        {"//example.com/", false},      {"http://example.com/", true},
                      {"HTTPS://example.com/x", true}};
         for (const Case& c : cases) {
           EXPECT_EQ(manager::web::IsWebLink(c.href), c.web) << c.href;
           if (!c.web) {
             // Only the refused links are opened, so the row never starts a browser.
             EXPECT_FALSE(manager::web::OpenNewsLink(c.href)) << c.href;
           }
         }
       }},
      {"WebRedirectLoop", "every answer is 302 to the same page",
       "the transfer gives up after ten redirects with its own text",
       [](const Sandbox&) {
         AnswerServer played({{"/loop", Answer("302 Found", "", "Location: /loop\r\n")}});
         Fetch(played.server.Url("/loop"));
         EXPECT_EQ(manager::web::Transfer().transferError, manager::web::kTooManyRedirectsText);
         // One first request plus one for each followed redirect.
         EXPECT_EQ(played.server.Requests().size(), 1u + manager::web::kMaxRedirects);
       }},
      {"WebRedirectToFileScheme", "302 with Location: file:///etc/passwd",
       "the redirect is refused and the file is never read",
       [](const Sandbox&) {
         AnswerServer played({{"/a", Answer("302 Found", "", "Location: file:///etc/passwd\r\n")}});
         std::string text = Fetch(played.server.Url("/a"));
         // The file: Location must be refused at the scheme and never followed.
         EXPECT_NE(manager::web::Transfer().transferError.find("unsupported service type"), std::string::npos)
             << manager::web::Transfer().transferError;
         EXPECT_EQ(text, "");
       }},
      {"WebContentLengthLies", "Content-Length: 1000 and 20 bytes before the close",
       "the answer is reported as failed, not taken as complete",
       [](const Sandbox&) {
         AnswerServer played({{"/a", Answer("200 OK", "twenty bytes of text", "Content-Length: 1000\r\n", false)}});
         Fetch(played.server.Url("/a"));
         const manager::web::TransferState& transfer = manager::web::Transfer();
         // Passes when the answer is marked incomplete, carries an error, or both.
         EXPECT_FALSE(transfer.transferComplete && transfer.transferError.empty());
       }},
      {"WebAnswerCutShort", "main.xml ending in the middle of an element",
       "the update stops with the parse failure and the configuration is unchanged",
       [](const Sandbox& box) {
         std::string main = MainXml();
         // Half of main.xml cuts it inside an element.
         ExpectUpdateRefused(box, {{"/manager/xml/main.xml", Ok(main.substr(0, main.size() / 2))}},
                             "could not be used");
       }},
      {"WebAnswerDeepXml", "main.xml nested 100000 elements deep",
       "the depth guard refuses it before it is parsed; the configuration is unchanged",
       [](const Sandbox& box) {
         std::string deep;
         // The elements are never closed, so the document is both deep and incomplete.
         for (int i = 0; i < 100000; ++i) deep += "<a>";
         ExpectUpdateRefused(box, {{"/manager/xml/main.xml", Ok("<Main>" + deep)}}, "could not be used");
       }},
      {"WebAnswerHugeXml", "main.xml of 17 MiB",
       "reading stops at the answer limit with a failure; the configuration is unchanged",
       [](const Sandbox& box) {
         // 17u << 20 is 17825792 bytes inside a comment, so the document is well formed and only
         // its size can make it fail.
         std::string huge = "<Main version=\"1.2\"><!--" + std::string(17u << 20, 'x') + "--></Main>";
         UpdateOutcome outcome = RunUpdate(box, {{"/manager/xml/main.xml", Ok(huge)}});
         EXPECT_FALSE(outcome.failure.empty());
         EXPECT_EQ(outcome.configurationAfter, outcome.configurationBefore);
       }},
  };
}

}  // namespace hostile
