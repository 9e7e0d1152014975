// The maker server's form endpoints through the manager's own transfer
// layer: votes counted into shares, contact messages, subscriptions, and
// requests it must refuse.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <thread>

#include "manager/web/transfer.h"
#include "server/form_store.h"
#include "tests/manager/web/maker_server_fixture.h"
#include "tests/manager/web/recording_progress.h"

namespace {
using manager::web::EncodeFormValue;

// Every test starts with poll 4 served as the current poll; one of its three answers has a label
// with escaped markup.
class MakerServerTest : public web_test::WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    Serve("manager/xml/poll.xml",
          "<Poll id=\"4\" question=\"Best &amp; worst?\" idanswer=\"\"><Case id=\"1\" label=\"One\"/>"
          "<Case id=\"2\" label=\"Two &lt;b&gt;\"/><Case id=\"3\" label=\"Three\"/></Poll>");
  }
  std::string Post(const std::string& path, const std::string& body) {
    web_test::RecordingProgress progress;
    manager::web::PostFormWorker(progress, "Test", "Sending", server_->url() + path, body);
    // The worker leaves its reply in the state Transfer() returns, which is read straight after
    // the call.
    return manager::web::Transfer().responseText;
  }
};

// Shares are floored, and the points still missing to 100 go to the largest remainders, earliest
// first on a tie. Three equal votes floor to 33 each, 99 in all, so the first takes the spare
// point.
TEST(PercentShares, SumToOneHundredByLargestRemainders) {
  EXPECT_EQ(maker::PercentShares({1, 1, 1}), (std::vector<int>{34, 33, 33}));
  EXPECT_EQ(maker::PercentShares({2, 1}), (std::vector<int>{67, 33}));
  EXPECT_EQ(maker::PercentShares({0, 5}), (std::vector<int>{0, 100}));
  EXPECT_EQ(maker::PercentShares({0, 0}), (std::vector<int>{0, 0}));
}

TEST_F(MakerServerTest, VotesFromManyClientsAreCountedIntoShares) {
  // Each vote opens its own TransferState, so the threads share no connection.
  auto vote = [this](int answer) {
    manager::web::TransferState transfer;
    transfer.OpenUrl(server_->url() + "/manager/vote/", "q=4&a=" + std::to_string(answer));
    std::string text;
    while (transfer.ReadChunk(&text)) {
    }
    transfer.CloseTransfer();
    return text;
  };
  std::vector<std::thread> voters;
  std::atomic<int> ok{0};
  // Thread 0 casts ten votes for answer 1 and the other three cast thirty for answer 2. That gives
  // 10/40 = 25 and 30/40 = 75, and answer 3 stays at 0.
  for (int t = 0; t < 4; ++t) {
    voters.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) ok += vote(t == 0 ? 1 : 2) == "OK";
    });
  }
  for (auto& v : voters) v.join();
  EXPECT_EQ(ok, 40);
  EXPECT_EQ(Post("/manager/vote/", "q=4&a=9"), "ERROR");  // no such answer
  EXPECT_EQ(Post("/manager/vote/", "q=5&a=1"), "ERROR");  // not the current poll

  TiXmlDocument results;
  results.Parse(Post("/manager/vote/view.html", "poll=4").c_str());
  TiXmlElement* poll = results.FirstChildElement("Poll");
  ASSERT_NE(poll, nullptr);
  EXPECT_STREQ(poll->Attribute("question"), "Best & worst?");
  std::vector<std::string> parts, labels;
  for (TiXmlElement* c = poll->FirstChildElement("Case"); c; c = c->NextSiblingElement("Case")) {
    parts.push_back(c->Attribute("part"));
    labels.push_back(c->Attribute("label"));
  }
  EXPECT_EQ(parts, (std::vector<std::string>{"25", "75", "0"}));
  EXPECT_EQ(labels[1], "Two <b>");  // escaped on the way, whole on arrival
  // An unknown poll gives an empty reply, not an error text.
  EXPECT_EQ(Post("/manager/vote/view.html", "poll=99"), "");
}

// A complete contact form answers Done, one missing its fields answers ERROR, and an oversized
// body gets an empty reply. An address already stored answers 300 even in other letter case;
// malformed or placeholder addresses answer 304.
TEST_F(MakerServerTest, ContactAndSubscriptionAnswers) {
  std::string contact = "submitted=&name=" + EncodeFormValue("Ann") + "&email=" + EncodeFormValue("ann@x.org") +
                        "&subject=Other&message=" + EncodeFormValue("Hello world");
  EXPECT_EQ(Post("/manager/contact/index.html", contact), "Done");
  EXPECT_EQ(Post("/manager/contact/index.html", "name=Ann"), "ERROR");
  const std::pair<std::string, std::string> subscriptions[] = {
      {"ann@x.org", "200"}, {"ANN@x.org", "300"}, {"bob@y.net", "200"},
      {"<your e-mail>", "304"}, {"a+b@x.org", "304"}, {"@", "304"},
  };
  for (const auto& [email, answer] : subscriptions) {
    EXPECT_EQ(Post("/subscribe_manager.php", "email=" + EncodeFormValue(email)), answer) << email;
  }
  // Bodies past the server's cap are refused, not stored.
  EXPECT_EQ(Post("/manager/contact/index.html", contact + std::string(100000, 'x')), "");
}

TEST_F(MakerServerTest, FilesOutsideTheDataFolderAreNotServed) {
  manager_test::WriteText(data_ + "/secret", "secret");
  // Plain dot segments, percent-encoded dots, and a climb past the root after a real folder must
  // each fail as a connection problem.
  for (const char* path : {"/../secret", "/%2E%2E/secret", "/manager/../../secret"}) {
    EXPECT_EQ(Post(path, ""), "") << path;  // GET: an empty body means GET
    EXPECT_EQ(manager::web::Transfer().transferError, manager::web::kConnectionProblemText) << path;
  }
}

}  // namespace
