// The forms of the News & Polls and Contact Us pages without a window: the
// local checks and bodies, the meaning of the servers' answers, the vote
// stored only after "OK", the results as shown (own answer, hostile
// documents), and which news links reach the desktop's opener. Requests go
// to the real maker server on loopback, or to a scripted one where an
// answer must be exact.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <numeric>
#include <thread>

#include "manager/core/xml_attributes.h"
#include "manager/web/contact_forms.h"
#include "manager/web/news_poll.h"
#include "manager/web/transfer.h"
#include "platform/system/system.h"
#include "tests/manager/web/poll_fixture.h"
#include "tests/manager/web/recording_progress.h"
#include "tests/manager/web/script_server.h"

namespace {
namespace web = manager::web;
namespace sys = platform::system;
using web_test::RecordingProgress;

// The table fixes the rule by example: exactly one '@' is needed but either side of it may be
// empty. A '+', a space, a second '@', the bytes of a non-ASCII letter and the placeholder text
// are refused.
TEST(FormChecks, EmailRule) {
  const std::pair<const char*, bool> cases[] = {
      {"ann.lee@example.org", true}, {"A_b-9@x", true}, {"@", true},      {"ann@", true},
      {"@example.org", true},        {"", false},       {"ann", false},   {"a+b@example.org", false},
      {"a b@example.org", false},    {"a@b@c", false},  {"<your e-mail>", false}, {"\xC3\xA4@x.org", false},
  };
  for (const auto& [email, valid] : cases) EXPECT_EQ(web::IsValidEmail(email), valid) << email;
}

// The first failing check wins, in the order name, email, subject, message. The first case fails
// every field yet reports only the name, and the second, with a bad address and no subject chosen,
// reports the email.
TEST(FormChecks, ContactChecksRunInOrderAndNameTheField) {
  const web::ContactForm good{"Ann", "ann@example.org", "Other", "Hello"};
  struct Case {
    web::ContactForm form;
    web::ContactField field;
    const char* message;
  };
  // Entry 0 of kContactSubjects counts as no subject chosen.
  const Case refused[] = {
      {{"", "bad address", web::kContactSubjects[0], ""}, web::ContactField::Name, web::kEnterNameText},
      {{"Ann", "a+b@example.org", web::kContactSubjects[0], ""}, web::ContactField::Email, web::kInvalidEmailText},
      {{"Ann", "", "Other", "Hi"}, web::ContactField::Email, web::kInvalidEmailText},
      {{"Ann", "ann@example.org", web::kContactSubjects[0], ""}, web::ContactField::Subject,
       web::kChooseSubjectText},
      {{"Ann", "ann@example.org", "Other", ""}, web::ContactField::Message, web::kEnterMessageText},
  };
  for (const Case& c : refused) {
    // The refusal tests false when the form may be sent; otherwise it carries the field to point
    // at and the message to show.
    auto refusal = web::CheckContactForm(c.form);
    ASSERT_TRUE(refusal) << c.message;
    EXPECT_EQ(refusal->field, c.field);
    EXPECT_STREQ(refusal->message, c.message);
  }
  EXPECT_FALSE(web::CheckContactForm(good));
  // Blanks are a name and a message once encoded.
  EXPECT_FALSE(web::CheckContactForm({"   ", "ann@example.org", "Other", " "}));
}

// Every value is percent-encoded, including '.', '@', spaces and newlines, so no value can add a
// '&' or '=' of its own. The contact body always starts with an empty "submitted" field.
TEST(FormChecks, BodiesEncodeEveryValue) {
  std::string body = web::ContactBody({"Ann", "ann.lee@example.org", "Other", "Hello world"});
  EXPECT_EQ(body, "submitted=&name=Ann&email=ann%2Elee%40example%2Eorg&subject=Other&message=Hello%20world");
  // Worked case: "A&b=c" becomes "A%26b%3Dc", "1+1\n" becomes "1%2B1%0A", and the subject's spaces
  // become %20 rather than '+'.
  EXPECT_EQ(web::ContactBody({"A&b=c", "x@y", "Idea for a Screensaver", "1+1\n"}),
            "submitted=&name=A%26b%3Dc&email=x%40y&subject=Idea%20for%20a%20Screensaver&message=1%2B1%0A");
  EXPECT_EQ(web::SubscribeBody("ann@x.org"), "email=ann%40x%2Eorg");
  // The vote body sends the poll's id as q and the answer's id as a, and the results body sends
  // only the poll's id.
  TiXmlElement poll("Poll"), answer("Case");
  poll.SetAttribute("id", "7");
  answer.SetAttribute("id", "2&a=3");
  EXPECT_EQ(web::VoteBody(poll, answer), "q=7&a=2%26a%3D3");  // an id cannot add a field
  EXPECT_EQ(web::ResultsBody(poll), "poll=7");
}

// CheckSubscription returns null for an address it accepts, otherwise the text to show. An empty
// field gets the input text, while the placeholder and malformed addresses get the invalid-address
// text.
TEST(FormChecks, SubscriptionChecksAndAnswers) {
  EXPECT_STREQ(web::CheckSubscription(""), web::kInputEmailText);
  EXPECT_STREQ(web::CheckSubscription(web::kEmailPlaceholder), web::kInvalidEmailText);
  EXPECT_STREQ(web::CheckSubscription("a b@x.org"), web::kInvalidEmailText);
  EXPECT_EQ(web::CheckSubscription("ann@x.org"), nullptr);
  struct Case {
    const char* answer;
    const char* message;
    unsigned flags;
  };
  // Only the exact codes 200, 300 and 304 map to a text and an icon. Any other code, or a near
  // miss with a newline or a leading space, yields a null text and flags 0.
  const Case cases[] = {
      {"200", "Your e-mail has been added successfully", sys::MB_ICONINFORMATION},
      {"300", "Server response: Your e-mail is already in our subscription list", sys::MB_ICONWARNING},
      {"304", "Server response: Please enter a valid e-mail address", sys::MB_ICONWARNING},
      {"500", nullptr, 0}, {"", nullptr, 0}, {"200\n", nullptr, 0}, {" 300", nullptr, 0},
  };
  for (const Case& c : cases) {
    web::SubscribeMessage message = web::SubscribeAnswerMessage(c.answer);
    if (c.message) {
      EXPECT_STREQ(message.text, c.message) << c.answer;
    } else {
      EXPECT_EQ(message.text, nullptr) << c.answer;
    }
    EXPECT_EQ(message.flags, c.flags) << c.answer;
  }
}

// The type attribute is compared exactly. Only "new_ss" picks new.jpg; another case, a trailing
// space, another type or no attribute falls back to default.jpg, both under the base plus "Img/".
TEST(NewsAndPoll, PicturesByTypeAndClippedTexts) {
  TiXmlElement piece("Piece");
  piece.SetAttribute("type", "new_ss");
  EXPECT_EQ(web::NewsPicturePath("/i/", piece), "/i/Img/new.jpg");
  for (const char* type : {"info", "NEW_SS", "new_ss "}) {
    piece.SetAttribute("type", type);
    EXPECT_EQ(web::NewsPicturePath("/i/", piece), "/i/Img/default.jpg") << type;
  }
  piece.RemoveAttribute("type");
  EXPECT_EQ(web::NewsPicturePath("/i/", piece), "/i/Img/default.jpg");

  // ClipText leaves markup characters as they are, turns each newline and tab into one space, and
  // ends a cut text with U+2026.
  EXPECT_EQ(web::ClipText("short <b>text</b>", 100), "short <b>text</b>");
  EXPECT_EQ(web::ClipText("a\nb\tc", 100), "a b c");
  // "ä" is two bytes: a cut inside it drops the whole character.
  EXPECT_EQ(web::ClipText("ab\xC3\xA4z", 3), "ab\u2026");
  EXPECT_EQ(web::ClipText("ab\xC3\xA4z", 4), "ab\xC3\xA4\u2026");
}

// Only web pages reach the desktop's opener; everything else is refused
// before anything runs.
class NewsLinks : public manager_test::ManagerFolders {};

// The opener named by SCREENSAVER_URL_OPENER is a shell script that appends its first argument and
// a newline to a record file, so the test can count which links were actually handed on.
TEST_F(NewsLinks, OnlyWebLinksAreOpened) {
  const std::string record = root_ + "/opened";
  const std::string opener = root_ + "/opener";
  manager_test::WriteText(opener, "#!/bin/sh\necho \"$1\" >> " + record + "\n");
  chmod(opener.c_str(), 0755);
  setenv("SCREENSAVER_URL_OPENER", opener.c_str(), 1);
  // A bare path or command, another scheme, the empty string and a web link with a leading space
  // are all refused; the leading space is not trimmed.
  const char* refused[] = {"javascript:alert(1)", "file:///etc/passwd", "/bin/sh", "/etc/passwd", "xterm",
                           "ftp://example.org/", "data:text/html,hi", "", " http://example.org/"};
  for (const char* href : refused) {
    EXPECT_FALSE(web::IsWebLink(href)) << href;
    EXPECT_FALSE(web::OpenNewsLink(href)) << href;
  }
  // http and an upper-case HTTPS are both accepted. The opener may run after OpenNewsLink returns,
  // so the loop below waits for its record.
  EXPECT_TRUE(web::OpenNewsLink("http://127.0.0.1:9/news/1"));
  EXPECT_TRUE(web::OpenNewsLink("HTTPS://example.org/a?b=c"));
  // Waits at most 200 × 10 ms for the record to reach 52 bytes, the two accepted URLs with their
  // newlines (26 + 26).
  for (int i = 0; i < 200 && manager_test::ReadText(record).size() < 52; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string opened = manager_test::ReadText(record);
  EXPECT_NE(opened.find("http://127.0.0.1:9/news/1\n"), std::string::npos) << opened;
  EXPECT_NE(opened.find("HTTPS://example.org/a?b=c\n"), std::string::npos) << opened;
  // Exactly two lines shows that none of the refused links reached the opener.
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 2) << opened;
  unsetenv("SCREENSAVER_URL_OPENER");
}

// ParsePollResults turns a results document into a question and rows, decoding each entity once so
// that markup in the text stays literal text. Its second argument is the stored answer id that
// marks the user's own row.
TEST(NewsAndPoll, ResultsDocuments) {
  const std::string results =
      "<?xml version=\"1.0\" ?><Poll question=\"Best &lt;i&gt;world&lt;/i&gt;?\">"
      "<Case id=\"1\" label=\"Code\" part=\"25\"/><Case id=\"2\" label=\"A &amp; B\" part=\"75\"/>"
      "<Case id=\"\" label=\"Blank\" part=\"0\"/></Poll>";
  auto shown = web::ParsePollResults(results, "2");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->question, "Best <i>world</i>?");  // markup stays text
  ASSERT_EQ(shown->rows.size(), 3u);
  EXPECT_EQ(shown->rows[1].label, "A & B");
  EXPECT_EQ(shown->rows[1].percent, "75%");
  std::vector<bool> own;
  for (const auto& row : shown->rows) own.push_back(row.own);
  // Only the row whose id equals "2" is marked own.
  EXPECT_EQ(own, (std::vector<bool>{false, true, false}));
  // No vote stored: no row is the user's, not even one with an empty id.
  shown = web::ParsePollResults(results, "");
  for (const auto& row : shown->rows) EXPECT_FALSE(row.own) << row.label;

  // Empty text, plain words, HTML, a root other than Poll, an unclosed tag and stray bytes all
  // give no results at all rather than an empty list.
  for (const char* nothing : {"", "OK", "<html><body>Poll</body></html>", "<Results/>", "<Poll", "\xFF\xFE"}) {
    EXPECT_FALSE(web::ParsePollResults(nothing, "1")) << nothing;
  }
  // Nested past what the parser may recurse into.
  std::string deep = "<Poll>";
  // 100000 nested elements must be refused rather than parsed that deep.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(web::ParsePollResults(deep, "1"));

  // 10000 rows are cut to kMaxResultRows and omitted counts the rest. The own row is still found
  // among the kept rows: id "3" is row 3.
  std::string many = "<Poll question=\"q\">";
  for (int i = 0; i < 10000; ++i) many += "<Case id=\"" + std::to_string(i) + "\" label=\"L\" part=\"0\"/>";
  many += "</Poll>";
  shown = web::ParsePollResults(many, "3");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->rows.size(), web::kMaxResultRows);
  EXPECT_EQ(shown->omitted, 10000 - web::kMaxResultRows);
  EXPECT_TRUE(shown->rows[3].own);

  // A 1 MiB question and label and a 1000-digit part must be clipped. The 3 bytes of slack match
  // the UTF-8 length of the ellipsis that ClipText appends.
  std::string wide = "<Poll question=\"" + std::string(1 << 20, 'q') + "\"><Case id=\"1\" label=\"" +
                     std::string(1 << 20, 'w') + "\" part=\"" + std::string(1000, '9') + "\"/></Poll>";
  shown = web::ParsePollResults(wide, "1");
  ASSERT_TRUE(shown);
  EXPECT_LE(shown->question.size(), web::kMaxQuestionBytes + 3);
  EXPECT_LE(shown->rows[0].label.size(), web::kMaxLabelBytes + 3);
  EXPECT_LE(shown->rows[0].percent.size(), web::kMaxPartBytes + 4);
}

// The forms against the project's maker server.
class FormsTest : public web_test::PollFixture {
 protected:
  // The server knows answers 1 to 3. The configuration also keeps answer 9, which the server does
  // not know, so a vote for it draws a refusal from the server.
  void SetUp() override {
    PollFixture::SetUp();
    UsePoll("<Case id=\"1\" label=\"Code\"/><Case id=\"2\" label=\"Agent\"/><Case id=\"3\" label=\"Fake\"/>",
            "<Case id=\"9\" label=\"Not on the server\"/>");
    LoadManager();
  }
  // Poll() reaches the poll element of the loaded configuration, so LoadManager must have run
  // first. Answer returns the Case child with that id, or null.
  TiXmlElement& Poll() { return *document_->poll; }
  TiXmlElement* Answer(const char* id) {
    for (TiXmlElement* c = Poll().FirstChildElement("Case"); c; c = c->NextSiblingElement("Case")) {
      if (manager::AttributeIs(*c, "id", id)) return c;
    }
    return nullptr;
  }
  // Rows of the stored table, one text per row with '|' between columns.
  std::vector<std::string> Stored(const char* sql) const {
    // Opens the maker server's database in the data folder directly and runs sql. Each result row
    // becomes one string, with NULL shown as empty and columns joined by '|', for example "4|2".
    sqlite3* db = nullptr;
    sqlite3_open((data_ + "/maker.sqlite").c_str(), &db);
    std::vector<std::string> rows;
    sqlite3_exec(
        db, sql,
        [](void* out, int n, char** values, char**) {
          std::string row;
          // The i ? "|" : "" test puts the separator before every column except the first.
          for (int i = 0; i < n; ++i) row += std::string(i ? "|" : "") + (values[i] ? values[i] : "");
          static_cast<std::vector<std::string>*>(out)->push_back(row);
          return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
  }
  // All three server names point at the one maker server.
  web::ServerNames Servers() const { return {server_->url(), server_->url(), server_->url()}; }
  RecordingProgress progress_;
};

// Trace: with no answer chosen the vote is refused locally, so nothing is sent and a warning is
// shown. Answer 9 is sent but the server answers "ERROR", so nothing is stored and save is not
// called. Answer 2 succeeds, calls save once and stores poll 4 with answer 2 on the server.
TEST_F(FormsTest, AVoteIsStoredOnlyAfterOkAndSurvivesARestart) {
  web::FormOutcome none = web::SendVote(progress_, Servers(), Poll(), nullptr, context_->save);
  EXPECT_FALSE(none.sent);
  EXPECT_EQ(none.message, web::kMakeSelectionText);
  EXPECT_EQ(none.flags, sys::MB_ICONWARNING);

  web::FormOutcome refused = web::SendVote(progress_, Servers(), Poll(), Answer("9"), context_->save);
  EXPECT_TRUE(refused.sent);
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.answer, "ERROR");
  EXPECT_EQ(refused.message, "");
  EXPECT_EQ(manager::Attribute(Poll(), "idanswer"), "");
  EXPECT_EQ(saves_, 0);

  web::FormOutcome voted = web::SendVote(progress_, Servers(), Poll(), Answer("2"), context_->save);
  EXPECT_TRUE(voted.success);
  EXPECT_EQ(voted.message, web::kVoteThanksText);
  EXPECT_EQ(voted.flags, sys::MB_ICONINFORMATION);
  EXPECT_EQ(progress_.titles.back(), "Poll");
  EXPECT_EQ(progress_.statuses.back(), "Submitting your vote");
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(Stored("SELECT poll, answer FROM votes"), (std::vector<std::string>{"4|2"}));
  // Reloading from disk shows that the save callback wrote the vote, not just the document in
  // memory.
  LoadManager();  // a restart reads the stored vote
  EXPECT_EQ(manager::Attribute(Poll(), "idanswer"), "2");
}

TEST_F(FormsTest, ResultsShareOneHundredPercentAndMarkTheOwnAnswer) {
  // An empty save callback is passed; the votes still set idanswer in memory, which marks the own
  // row below.
  for (const char* id : {"1", "2", "2"}) ASSERT_TRUE(web::SendVote(progress_, Servers(), Poll(), Answer(id), {}).success);
  auto results = web::FetchPollResults(progress_, Servers(), Poll());
  ASSERT_TRUE(results);
  EXPECT_EQ(progress_.statuses.back(), "Retrieving Results");
  EXPECT_EQ(results->question, "Which world?");
  std::vector<std::string> rows;
  int sum = 0;
  for (const auto& row : results->rows) {
    rows.push_back(row.label + " " + row.percent + (row.own ? " own" : ""));
    // stoi reads the digits of "33%" and stops at the '%'.
    sum += std::stoi(row.percent);
  }
  // The last vote set idanswer to "2".
  EXPECT_EQ(rows, (std::vector<std::string>{"Code 33%", "Agent 67% own", "Fake 0%"}));
  // Worked: three votes, one for Code and two for Agent, give 1/3 → 33% and 2/3 → 67%, which add
  // up to 100.
  EXPECT_EQ(sum, 100);
  // With idanswer cleared, no row may be marked own.
  manager::SetAttribute(Poll(), "idanswer", "");
  results = web::FetchPollResults(progress_, Servers(), Poll());
  ASSERT_TRUE(results);
  for (const auto& row : results->rows) EXPECT_FALSE(row.own);
}

// Serve overwrites the poll file the server answers with, so the results below are built from
// these documents.
TEST_F(FormsTest, HostileResultsAreCutOrRefused) {
  std::string many = "<Poll id=\"4\" question=\"Many\" idanswer=\"\">";
  for (int i = 0; i < 10000; ++i) many += "<Case id=\"" + std::to_string(i) + "\" label=\"Answer\"/>";
  Serve("manager/xml/poll.xml", many + "</Poll>");
  auto results = web::FetchPollResults(progress_, Servers(), Poll());
  ASSERT_TRUE(results);
  // Every one of the 10000 cases is either kept or counted as omitted.
  EXPECT_EQ(results->rows.size() + results->omitted, 10000u);
  EXPECT_EQ(results->rows.size(), web::kMaxResultRows);

  // A label of 1 MiB makes an answer larger than a form's answer may be.
  Serve("manager/xml/poll.xml", "<Poll id=\"4\" question=\"Wide\" idanswer=\"\"><Case id=\"1\" label=\"" +
                                    std::string(1 << 20, 'w') + "\"/></Poll>");
  // Cleared so that the single message checked below comes from this fetch, which reports the
  // oversized answer through ShowMessage.
  progress_.messages.clear();
  EXPECT_FALSE(web::FetchPollResults(progress_, Servers(), Poll()));
  ASSERT_EQ(progress_.messages.size(), 1u);
  EXPECT_NE(progress_.messages[0].find("too large"), std::string::npos) << progress_.messages[0];
}

// The message mixes '&', '%', '=', quotes and a newline. The stored row shows that the server
// decoded it back exactly as typed.
TEST_F(FormsTest, ContactMessageArrivesAsTyped) {
  web::ContactForm form{"Ann", "ann.lee@example.org", "Other", "Hello world & 100% = \"all\"\nBye"};
  std::optional<web::ContactRefusal> refusal;
  web::FormOutcome sent = web::SendContactForm(progress_, Servers(), form, &refusal);
  EXPECT_FALSE(refusal);
  EXPECT_TRUE(sent.success);
  EXPECT_EQ(sent.message, web::kContactSentText);
  EXPECT_EQ(progress_.titles.back(), "Contact Us");
  EXPECT_EQ(Stored("SELECT name, email, subject, message FROM contacts"),
            (std::vector<std::string>{"Ann|ann.lee@example.org|Other|" + form.message}));

  // With no subject chosen, SendContactForm refuses before sending: sent stays false, the refusal
  // names the subject, and the table still holds one row.
  form.subject = web::kContactSubjects[0];
  web::FormOutcome refused = web::SendContactForm(progress_, Servers(), form, &refusal);
  EXPECT_FALSE(refused.sent);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, web::ContactField::Subject);
  EXPECT_EQ(Stored("SELECT COUNT(*) FROM contacts"), (std::vector<std::string>{"1"}));
}

// The cases share one server, so the second send of the same address is reported as already
// listed. "@" passes the local rule but the server refuses it, and the last two cases never leave
// the client.
TEST_F(FormsTest, SubscriptionAnswers) {
  struct Case {
    const char* email;
    bool sent, success;
    std::string message;
  };
  const Case cases[] = {
      {"ann@example.org", true, true, "Your e-mail has been added successfully"},
      {"ann@example.org", true, false, "Server response: Your e-mail is already in our subscription list"},
      {"@", true, false, "Server response: Please enter a valid e-mail address"},  // locally fine, not there
      {web::kEmailPlaceholder, false, false, web::kInvalidEmailText},
      {"", false, false, web::kInputEmailText},
  };
  for (const Case& c : cases) {
    web::FormOutcome outcome = web::SendSubscription(progress_, Servers(), c.email);
    EXPECT_EQ(outcome.sent, c.sent) << c.email;
    EXPECT_EQ(outcome.success, c.success) << c.email;
    EXPECT_EQ(outcome.message, c.message) << c.email;
  }
  // Only the first, accepted address was stored.
  EXPECT_EQ(Stored("SELECT email FROM subscriptions"), (std::vector<std::string>{"ann@example.org"}));
}

// Answers only a scripted server gives: near misses of the awaited texts,
// other codes, and a failed request.
TEST(FormAnswers, OnlyTheExactAnswerCounts) {
  // The handler answers each request with reply as a 200 body, or with a 404 when reply is empty,
  // so the empty case makes the request fail.
  std::string reply;
  std::vector<std::string> bodies;
  web_test::ScriptServer server([&](const web_test::SeenRequest&, web_test::Connection& connection) {
    connection.Send(reply.empty() ? web_test::Answer("404 Not Found", "") : web_test::Answer("200 OK", reply));
  });
  // Url("") gives the bare origin, and each form adds its own path to it.
  web::ServerNames servers{server.Url(""), server.Url(""), server.Url("")};
  const web::ContactForm form{"Ann", "ann@example.org", "Other", "Hello world"};
  RecordingProgress progress;
  struct Case {
    const char* reply;
    bool contact_success;
    bool subscribe_message;
  };
  // The contact form succeeds only on the exact body "Done", and the subscription shows a message
  // only for an exact known code such as "200". Another case, a trailing newline or another code
  // counts as a failure with no text.
  const Case cases[] = {{"Done", true, false}, {"done", false, false}, {"Done\n", false, false},
                        {"200", false, true},  {"500", false, false}, {"", false, false}};
  for (const Case& c : cases) {
    reply = c.reply;
    progress.messages.clear();
    web::FormOutcome contact = web::SendContactForm(progress, servers, form);
    EXPECT_EQ(contact.success, c.contact_success) << c.reply;
    // A contact send that is not a success leaves the message empty.
    EXPECT_EQ(contact.message.empty(), !c.contact_success) << c.reply;
    web::FormOutcome subscribed = web::SendSubscription(progress, servers, "ann@example.org");
    EXPECT_EQ(subscribed.message.empty(), !c.subscribe_message) << c.reply;
    // A failed request is told by the worker, once per form.
    EXPECT_EQ(progress.messages.size(), *c.reply ? 0u : 2u) << c.reply;
  }
  // Each loop pass sends the contact form and then the subscription, so requests 0 and 1 are those
  // two, checked by path and exact body.
  auto requests = server.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].path(), "/manager/contact/index.html");
  EXPECT_EQ(requests[0].body, web::ContactBody(form));
  EXPECT_EQ(requests[1].path(), "/subscribe_manager.php");
  EXPECT_EQ(requests[1].body, "email=ann%40example%2Eorg");
}

}  // namespace
