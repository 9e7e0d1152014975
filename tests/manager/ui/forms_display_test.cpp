// The News & Polls and Contact Us pages under Xvfb, talking to the maker
// server on loopback: news pieces (dates, pictures, plain texts, links that
// may or may not open), the vote locking the poll across a restart, the
// results dialog, the contact form's checks and sending, and the newsletter
// strip. Pictures for a person to look at land in the build folder
// (tests/manager/ui/forms-shots/).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "manager/core/xml_attributes.h"
#include "manager/ui/answer_button.h"
#include "manager/ui/contact_page.h"
#include "manager/ui/form_dialog_commands.h"
#include "manager/ui/link_label.h"
#include "manager/ui/news_page.h"
#include "manager/ui/poll_results_dialog.h"
#include "manager/ui/scroll_page.h"
#include "manager/ui/subscribe_strip.h"
#include "manager/web/contact_forms.h"
#include "manager/web/news_poll.h"
#include "tests/manager/web/poll_fixture.h"
#include "tests/manager/web/recording_progress.h"
#include "window_fixture.h"

namespace {
using namespace manager_test;
using manager::ui::CMainWindow;
namespace web = manager::web;

// Registered while static objects are built, before any test runs, so gtest sets it up before the
// first test and tears it down after the last.
const ::testing::Environment* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Creates the folder on every call; create_directories does nothing when it already exists.
std::string Shots() {
  std::string dir = std::string(TEST_OUTPUT_DIR) + "/forms-shots/";
  std::filesystem::create_directories(dir);
  return dir;
}

// Looks only at direct children, in the order GetChildren keeps them; dynamic_cast drops children
// of other types.
template <typename T>
std::vector<T*> ChildrenOf(wxWindow* parent) {
  std::vector<T*> found;
  for (wxWindow* child : parent->GetChildren()) {
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  }
  return found;
}

class FormsWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Message boxes as real dialogs, so the test's hook sees them.
    unsetenv("SCREENSAVER_NO_DIALOGS");
    // The server serves files under root_/data; an empty url means it did not start.
    server_ = std::make_unique<web_test::MakerServer>(root_ + "/data");
    ASSERT_FALSE(server_->url().empty());
    // Three answers with ids 1 to 3, and no idanswer set.
    ServePoll("<Poll id=\"7\" question=\"Which kind of screensaver do you like best?\" idanswer=\"\">"
              "<Case id=\"1\" label=\"Calm landscapes\"/><Case id=\"2\" label=\"Abstract patterns\"/>"
              "<Case id=\"3\" label=\"3D worlds\"/></Poll>");
    // Points the application's server lookups at the loopback server.
    web_test::WriteServerNames(server_->url());
    opened_ = root_ + "/opened";
    const std::string opener = root_ + "/opener";
    // The opener appends its first argument to opened_. With SCREENSAVER_URL_OPENER set to it,
    // each link the window opens is written down and never reaches a browser.
    WriteText(opener, "#!/bin/sh\necho \"$1\" >> " + opened_ + "\n");
    chmod(opener.c_str(), 0755);
    setenv("SCREENSAVER_URL_OPENER", opener.c_str(), 1);
    manager::ui::AddFormHooks(hooks_);
  }
  // Puts SCREENSAVER_NO_DIALOGS back for other tests, and stops the server only after the window
  // teardown.
  void TearDown() override {
    unsetenv("SCREENSAVER_URL_OPENER");
    setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
    WindowTest::TearDown();
    server_.reset();
  }
  void ServePoll(const std::string& xml) const {
    std::filesystem::create_directories(root_ + "/data/www/manager/xml");
    WriteText(root_ + "/data/www/manager/xml/poll.xml", xml);
  }
  // Three pieces: a new screensaver, a date with month 13 whose text holds
  // markup, and a link that is no web page.
  void WriteNewsAndPoll(const std::string& idanswer = "") {
    // idanswer goes into the stored poll, so a test can start with a vote already cast.
    WriteEntries({{"Aurora"}, {"Corridor"}}, "Aurora", {}, idanswer);
    std::string text = ReadConfig();
    // Replaces everything from the start of <News to the end of </News>; the seven added
    // characters move the end past that closing tag.
    std::size_t begin = text.find("<News");
    std::size_t end = text.find("</News>") + 7;
    text.replace(begin, end - begin,
                 "<News LMD=\"2006-12-01 00:00:00\">"
                 "<Piece date=\"2006-02-24\" text=\"Tarnel corridors is out: walk the corridors of light and open "
                 "every door.\" href=\"http://127.0.0.1:9/news/1\" type=\"new_ss\"/>"
                 "<Piece date=\"2006-13-05\" text=\"&lt;b&gt;Bold?&lt;/b&gt; Tom &amp; Jerry &lt;a "
                 "href='x'&gt;link&lt;/a&gt;\" href=\"javascript:alert(1)\" type=\"info\"/>"
                 "<Piece date=\"2006-11-20\" text=\"The manager now rotates your screensavers by time or by runs; "
                 "choose the rule under My Screensavers.\" href=\"/bin/sh\" type=\"tip\"/></News>");
    WriteConfig(text);
  }
  std::vector<wxString> Messages() const {
    std::vector<wxString> messages;
    // Message boxes report a message but the results dialog only a caption, so the caption is used
    // whenever the message is empty.
    for (const auto& seen : boxes_.seen) messages.push_back(seen.message.empty() ? seen.caption : seen.message);
    return messages;
  }
  std::string Opened() const { return ReadText(opened_); }

  std::unique_ptr<web_test::MakerServer> server_;
  std::string opened_;
};

// Month 13 has no name, so the date reads 05 with an empty month between two spaces. The text with
// markup is shown literally, not rendered. Clicking all three dates opens only the http link; the
// javascript and file links never reach the opener.
TEST_F(FormsWindowTest, NewsPiecesShowDatesPicturesAndPlainTextsAndOpenOnlyWebPages) {
  WriteNewsAndPoll();
  OpenWindow();
  window_->SetPosition(wxPoint(0, 0));
  window_->ShowPage(CMainWindow::kNewsPage);
  Pump(200);
  auto pieces = ChildrenOf<manager::ui::CDialogPieceOfNews>(window_->page(CMainWindow::kNewsPage));
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0]->dateLink()->GetLabel(), "24 Feb 2006");
  EXPECT_EQ(pieces[1]->dateLink()->GetLabel(), "05  2006");
  for (auto* piece : pieces) EXPECT_TRUE(piece->PictureLoaded());
  // The text with markup shows as it came.
  auto texts = ChildrenOf<wxStaticText>(pieces[1]);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->GetLabelText(), "<b>Bold?</b> Tom & Jerry <a href='x'>link</a>");
  EXPECT_TRUE(SaveWindowPicture(window_, Shots() + "news-page.png"));

  for (auto* piece : pieces) piece->dateLink()->Click();
  // Waits up to two seconds for the first open, then 200 ms more so that any later open would also
  // be caught.
  for (int i = 0; i < 100 && Opened().empty(); ++i) Pump(20);
  Pump(200);
  EXPECT_EQ(Opened(), "http://127.0.0.1:9/news/1\n");
}

// Submitting without a choice is refused. After answer 2 is chosen and submitted, the thanks
// message shows, the button is disabled and idanswer 2 is saved. The lock survives closing and
// reopening the window. With the only vote on answer 2, its row is underlined and reads 100%.
TEST_F(FormsWindowTest, AVoteLocksThePollAcrossARestartAndUnderlinesTheOwnResult) {
  WriteNewsAndPoll();
  OpenWindow();
  window_->ShowPage(CMainWindow::kNewsPage);
  auto* vote = window_->vote();
  ASSERT_NE(vote, nullptr);
  vote->Submit();
  EXPECT_THAT(Messages(), testing::ElementsAre(web::kMakeSelectionText));

  // Results before a vote: nothing underlined.
  web_test::RecordingProgress progress;
  web::ServerNames servers{server_->url(), server_->url(), server_->url()};
  // Fetched straight from the server to check that no row is flagged as the own one before any
  // vote.
  auto results = web::FetchPollResults(progress, servers, *app_->configuration.poll);
  ASSERT_TRUE(results);
  for (const auto& row : results->rows) EXPECT_FALSE(row.own);

  TiXmlElement* second = nullptr;
  // Chooses the answer whose id is 2 and keeps its element so the test can check it was found.
  for (auto& [answer, button] : vote->answers()) {
    if (manager::AttributeIs(*answer, "id", "2")) {
      button->Choose();
      second = answer;
    }
  }
  ASSERT_NE(second, nullptr);
  boxes_.seen.clear();
  vote->Submit();
  EXPECT_THAT(Messages(), testing::ElementsAre(web::kVoteThanksText));
  EXPECT_FALSE(vote->submitButton()->IsEnabled());
  EXPECT_THAT(ReadConfig(), testing::HasSubstr("idanswer=\"2\""));

  boxes_.seen.clear();
  vote->resultsLink()->Click();
  EXPECT_THAT(Messages(), testing::ElementsAre("Poll results"));

  // After a restart the poll is still locked on the same answer.
  CloseWindow();
  OpenWindow();
  window_->SetPosition(wxPoint(0, 0));
  window_->ShowPage(CMainWindow::kNewsPage);
  vote = window_->vote();
  ASSERT_NE(vote->ChosenAnswer(), nullptr);
  EXPECT_STREQ(vote->ChosenAnswer()->Attribute("id"), "2");
  EXPECT_FALSE(vote->submitButton()->IsEnabled());
  for (auto& [answer, button] : vote->answers()) EXPECT_FALSE(button->IsEnabled());
  // Scrolled to the poll for the picture.
  window_->page(CMainWindow::kNewsPage)->Scroll(0, 1000);
  EXPECT_TRUE(SaveWindowPicture(window_, Shots() + "poll-voted.png"));

  results = web::FetchPollResults(progress, servers, *app_->configuration.poll);
  ASSERT_TRUE(results);
  auto* dialog = new manager::ui::CDialogVoteResults(window_, *results);
  dialog->Show();
  ASSERT_EQ(dialog->rows().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    bool own = i == 1;
    EXPECT_EQ(dialog->rows()[i].label->GetFont().GetUnderlined(), own) << i;
    EXPECT_EQ(dialog->rows()[i].percent->GetFont().GetUnderlined(), own) << i;
  }
  EXPECT_EQ(dialog->rows()[1].percent->GetLabel(), "100%");
  EXPECT_TRUE(SaveWindowPicture(dialog, Shots() + "poll-results.png"));
  dialog->Destroy();
}

// idanswer 3 marks the fourth row as the own one. Ten thousand rows and a label of 1 << 20 letters
// must still give a dialog under 1000 by 2000 pixels. The label's entities are decoded once and
// shown as plain text.
TEST_F(FormsWindowTest, HostileResultsStayOnTheScreen) {
  WriteNewsAndPoll("3");
  OpenWindow();
  std::string many = "<Poll question=\"Many &lt;b&gt;answers&lt;/b&gt; &amp; more\">";
  for (int i = 0; i < 10000; ++i) {
    many += "<Case id=\"" + std::to_string(i) + "\" label=\"Answer " + std::to_string(i) + " &amp;&amp; &lt;i&gt;\" part=\"0\"/>";
  }
  many += "<Case id=\"x\" label=\"" + std::string(1 << 20, 'w') + "\" part=\"100\"/></Poll>";
  auto results = web::ParsePollResults(many, "3");
  ASSERT_TRUE(results);
  auto* dialog = new manager::ui::CDialogVoteResults(window_, *results);
  dialog->Show();
  Pump(100);
  wxSize size = dialog->GetSize();
  EXPECT_LT(size.x, 1000);
  EXPECT_LT(size.y, 2000);
  EXPECT_EQ(dialog->rows()[3].label->GetLabelText(), "Answer 3 && <i>");
  EXPECT_TRUE(dialog->rows()[3].label->GetFont().GetUnderlined());
  EXPECT_TRUE(SaveWindowPicture(dialog, Shots() + "poll-results-hostile.png"));
  dialog->Destroy();
}

// The checks run in order. First the address with a plus sign is refused and the email field takes
// the focus, then the unchosen subject is refused, since entry 0 is the prompt. With both right,
// the message is sent and every field is emptied, with the subject back at entry 0.
TEST_F(FormsWindowTest, ContactFormRefusesThenSendsAndClears) {
  WriteNewsAndPoll();
  OpenWindow();
  window_->SetPosition(wxPoint(0, 0));
  window_->ShowPage(CMainWindow::kContactPage);
  auto* form = window_->contact();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->subject()->GetStringSelection(), "- Choose your subject -");
  // The prompt plus five subjects.
  EXPECT_EQ(form->subject()->GetCount(), 6u);
  form->name()->ChangeValue("Ann");
  form->email()->ChangeValue("ann+news@example.org");
  form->message()->ChangeValue("Hello world");
  window_->Raise();
  ClickButton(form->sendButton());
  Pump(200);
  EXPECT_THAT(Messages(), testing::ElementsAre(web::kInvalidEmailText));
  EXPECT_EQ(wxWindow::FindFocus(), form->email());
  EXPECT_TRUE(SaveWindowPicture(window_, Shots() + "contact-refused.png"));

  boxes_.seen.clear();
  form->email()->ChangeValue("ann.lee@example.org");
  ClickButton(form->sendButton());
  Pump(100);
  EXPECT_THAT(Messages(), testing::ElementsAre(web::kChooseSubjectText));
  EXPECT_EQ(wxWindow::FindFocus(), form->subject());

  boxes_.seen.clear();
  form->subject()->SetStringSelection("Other");
  ClickButton(form->sendButton());
  EXPECT_THAT(Messages(), testing::ElementsAre(web::kContactSentText));
  EXPECT_EQ(form->name()->GetValue(), "");
  EXPECT_EQ(form->email()->GetValue(), "");
  EXPECT_EQ(form->message()->GetValue(), "");
  EXPECT_EQ(form->subject()->GetSelection(), 0);
  EXPECT_TRUE(SaveWindowPicture(window_, Shots() + "contact-sent.png"));
}

// Sending the placeholder is refused and moves focus into the field, which clears it; once focus
// leaves, the placeholder returns. A real address sent twice draws the server's added answer, then
// its already-listed answer. Unlike the contact form, the field keeps the address.
TEST_F(FormsWindowTest, NewsletterStripPlaceholderAndAnswers) {
  WriteNewsAndPoll();
  OpenWindow();
  window_->ShowPage(CMainWindow::kNewsPage);
  auto* strip = window_->subscribe();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->email()->GetValue(), web::kEmailPlaceholder);
  window_->Raise();
  ClickButton(strip->subscribeButton());
  Pump(100);
  EXPECT_THAT(Messages(), testing::ElementsAre(web::kInvalidEmailText));
  // The refused placeholder gave way when the field took the focus.
  EXPECT_EQ(wxWindow::FindFocus(), strip->email());
  EXPECT_EQ(strip->email()->GetValue(), "");
  strip->subscribeButton()->SetFocus();
  Pump(100);
  EXPECT_EQ(strip->email()->GetValue(), web::kEmailPlaceholder);

  boxes_.seen.clear();
  strip->email()->ChangeValue("ann@example.org");
  ClickButton(strip->subscribeButton());
  ClickButton(strip->subscribeButton());
  EXPECT_THAT(Messages(), testing::ElementsAre("Your e-mail has been added successfully",
                                               "Server response: Your e-mail is already in our subscription list"));
  EXPECT_EQ(strip->email()->GetValue(), "ann@example.org");
}

}  // namespace
