// The transfer layer against a hand-written loopback server: request format,
// status handling, redirects and the faults a hostile or broken server can
// produce.
#include "manager/web/transfer.h"
#include "manager/web/servers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/manager/web/recording_progress.h"
#include "tests/manager/web/script_server.h"

namespace {
using manager::web::ReadAnswerText;
using manager::web::TransferState;
using web_test::Answer;
using web_test::Connection;
using web_test::ScriptServer;
using web_test::SeenRequest;

// Collects one request's outcome: the body text, the transfer state holding status, error and byte
// counts, and whether OpenUrl accepted the URL.
struct Fetch {
  std::string text;
  TransferState state;
  bool opened = false;
};

// One request through a fresh transfer state, read as text.
void FetchText(Fetch& fetch, const std::string& url, const std::string& body = "", std::size_t cap = 16u << 20) {
  web_test::RecordingProgress progress;
  // Short timeouts are set before opening, so a server that stops sending ends the read well
  // inside the ten seconds the broken-answer test allows.
  fetch.state.timeouts = {2, 1};
  // OpenUrl's result is kept apart from transferError. In the status cases every URL, even a
  // refused scheme or unparsable text, is accepted here, and its failure only shows in
  // transferError after the read.
  fetch.opened = fetch.state.OpenUrl(url, body);
  // Reads the whole answer into text. cap bounds the body, 16u << 20 = 16 MiB by default, and the
  // oversized-answer test expects a 'too large' error with at most 4096 bytes read past the cap.
  ReadAnswerText(fetch.state, progress, fetch.text, cap);
}

// Letters, '_' and '-' pass through. Every other byte, including '.', space, '+', newline and
// bytes above 0x7F, becomes '%' plus two upper-case hex digits, so "a.b c" gives "a%2Eb%20c".
TEST(EncodeFormValue, KeepsWordCharactersAndEscapesEveryOtherByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"a.b c", "a%2Eb%20c"},
      {"x_y-z", "x_y-z"},
      {"two words", "two%20words"},
      {"a@b&c=d+e\n", "a%40b%26c%3Dd%2Be%0A"},
      {"\xE9\xFF", "%E9%FF"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(manager::web::EncodeFormValue(text), encoded) << text;
}

// A location with a scheme is returned unchanged. '//' borrows the base's scheme, '/' keeps
// scheme, host and port, and a bare name replaces the last path segment and drops the base's
// query.
TEST(ResolveLocation, AbsoluteHostRelativeAndFolderRelative) {
  const std::string base = "http://h:1/a/b/c.xml?q=1";
  EXPECT_EQ(manager::web::ResolveLocation(base, "https://x/y"), "https://x/y");
  // Resolution does not filter schemes. The file: target is refused later by the transfer, as the
  // /to-file redirect case checks.
  EXPECT_EQ(manager::web::ResolveLocation(base, "file:///etc/passwd"), "file:///etc/passwd");
  EXPECT_EQ(manager::web::ResolveLocation(base, "//other/p"), "http://other/p");
  EXPECT_EQ(manager::web::ResolveLocation(base, "/root.xml"), "http://h:1/root.xml");
  EXPECT_EQ(manager::web::ResolveLocation(base, "d.xml"), "http://h:1/a/b/d.xml");
  // A base without a path keeps its host: the name lands below the root.
  EXPECT_EQ(manager::web::ResolveLocation("http://h?q", "evil.example/x"), "http://h/evil.example/x");
  EXPECT_EQ(manager::web::ResolveLocation("http://h#f", "d.xml"), "http://h/d.xml");
}

TEST(NormalizeOrigin, BareHostsGetHttpAndEmptyMeansTheLocalServer) {
  using manager::web::NormalizeOrigin;
  EXPECT_EQ(NormalizeOrigin("maker.example"), "http://maker.example");
  EXPECT_EQ(NormalizeOrigin(" https://maker.example:8443/ "), "https://maker.example:8443");
  EXPECT_EQ(NormalizeOrigin(""), manager::web::kDefaultServer);
  // A default-constructed ServerNames builds its XML folder from kDefaultServer plus
  // "/manager/xml/".
  EXPECT_EQ(manager::web::ServerNames{}.XmlBaseUrl(), std::string(manager::web::kDefaultServer) + "/manager/xml/");
}

// Bytes times 100 overflows 32 bits past about 21 MiB; here 150 MiB * 100 is about 1.6e10. The
// percent must therefore be computed in 64 bits: 150 / 200 gives 75.
TEST(TransferPercent, SixtyFourBitsPastTwentyOneMegabytes) {
  TransferState state;
  state.contentLength = 200ll << 20;
  state.bytesReceived = 150ll << 20;
  EXPECT_EQ(state.TransferPercent(), 75);
  // A zero length reports 0 instead of dividing by zero.
  state.contentLength = 0;
  EXPECT_EQ(state.TransferPercent(), 0);
  // An unknown length (-1) is passed through as -1, not as a percent.
  state.contentLength = -1;
  EXPECT_EQ(state.TransferPercent(), -1);
}

TEST(Transfer, GetAndPostCarryTheManagersHeaders) {
  ScriptServer server([](const SeenRequest&, Connection& c) { c.Send(Answer("200 OK", "fine")); });
  Fetch get, post;
  FetchText(get, server.Url("/g"));
  FetchText(post, server.Url("/p"), "a=1&b=2");
  // contentLength is taken from the header: "fine" is 4 bytes.
  EXPECT_TRUE(get.state.transferComplete);
  EXPECT_EQ(get.text, "fine");
  EXPECT_EQ(get.state.contentLength, 4);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // rfind at position 0 only matches at the start, so this checks the request line opens the head.
  EXPECT_EQ(requests[0].head.rfind("GET /g HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].head.find("\r\nAccept: */*\r\n"), std::string::npos);
  EXPECT_NE(requests[0].head.find("\r\nUser-Agent: dudEvuviri\r\n"), std::string::npos);
  // A GET carries no Content-Type. Only the POST below adds the form-encoded type along with its
  // body.
  EXPECT_EQ(requests[0].head.find("Content-Type"), std::string::npos);
  EXPECT_EQ(requests[1].head.rfind("POST /p HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[1].head.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].body, "a=1&b=2");
}

TEST(Transfer, StatusesRedirectsAndRefusedSchemes) {
  ScriptServer server([](const SeenRequest& r, Connection& c) {
    std::string path = r.path();
    if (path == "/missing") c.Send(Answer("404 Not Found", "no"));
    else if (path == "/moved") c.Send(Answer("302 Found", "", "Location: /target\r\n"));
    else if (path == "/moved-relative") c.Send(Answer("301 Moved", "", "Location: target\r\n"));
    else if (path == "/nowhere") c.Send(Answer("302 Found", ""));
    else if (path == "/loop") c.Send(Answer("303 See Other", "", "Location: /loop\r\n"));
    else if (path == "/to-file") c.Send(Answer("302 Found", "", "Location: file:///etc/passwd\r\n"));
    else if (path == "/target") c.Send(Answer("200 OK", "arrived"));
    else if (path == "/unsized") c.Send(Answer("200 OK", "no length here", "", false));
    else c.Send(Answer("500 Oops", ""));
  });
  // An empty error means success is expected, and then transferComplete must be true.
  struct Case {
    std::string url;
    std::string error;  // "" = success
    std::string text;
  } cases[] = {
      {server.Url("/missing"), manager::web::kConnectionProblemText, ""},
      {server.Url("/moved"), "", "arrived"},
      {server.Url("/moved-relative"), "", "arrived"},
      {server.Url("/nowhere"), manager::web::kNoNewLocationText, ""},
      {server.Url("/loop"), manager::web::kTooManyRedirectsText, ""},
      {server.Url("/to-file"), "unsupported service type in URL (file:///etc/passwd)", ""},
      {"ftp://127.0.0.1/x", "unsupported service type in URL (ftp://127.0.0.1/x)", ""},
      {"not a url", "cannot parse URL (not a url)", ""},
      // https is accepted, but a plain-http port cannot complete a TLS handshake.
      {"https://127.0.0.1:" + server.Url("").substr(17, 5) + "/target", manager::web::kConnectionProblemText, ""},
      {server.Url("/unsized"), "", "no length here"},
  };
  for (const Case& c : cases) {
    // A fresh Fetch per case keeps a failed transfer's state out of the next case.
    Fetch fetch;
    FetchText(fetch, c.url);
    EXPECT_TRUE(fetch.opened);
    EXPECT_EQ(fetch.state.transferError, c.error) << c.url;
    // Complete and error are exclusive: a transfer counts as complete exactly when no error text
    // was set.
    EXPECT_EQ(fetch.state.transferComplete, c.error.empty()) << c.url;
    EXPECT_EQ(fetch.text, c.text) << c.url;
  }
  // A body without Content-Length is read until the connection closes, and contentLength stays -1.
  Fetch unsized;
  FetchText(unsized, server.Url("/unsized"));
  EXPECT_EQ(unsized.state.contentLength, -1);
  // The loop was followed ten times after the first request, and no more.
  std::size_t loops = 0;
  // Requests() holds every request the server saw in this test, and only the /loop case asks for
  // that path.
  for (const SeenRequest& r : server.Requests()) loops += r.path() == "/loop";
  EXPECT_EQ(loops, 11u);
}

TEST(Transfer, BrokenAnswersEndWithAnErrorNotAHang) {
  ScriptServer server([](const SeenRequest& r, Connection& c) {
    std::string path = r.path();
    // /lying announces 100000 bytes but sends only nine before closing, so the stream ends short
    // of the promised length.
    if (path == "/lying") {
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\nonly this");
    } else if (path == "/stall-head") {
      // Nothing is sent here. The test below expects an error within ten seconds, so only the
      // transfer's timeout can end the fetch.
      c.Stall();
    } else if (path == "/stall-body") {
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
      c.Stall();
    } else if (path == "/huge") {
      // /huge announces 104857600 bytes (100 MiB) and streams 1 MiB blocks, stopping early as soon
      // as Send reports failure.
      c.Send("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\nConnection: close\r\n\r\n");
      std::string block(1 << 20, 'x');
      for (int i = 0; i < 100 && c.Send(block); ++i) {
      }
    }
  });
  for (const char* path : {"/lying", "/stall-head", "/stall-body"}) {
    auto start = std::chrono::steady_clock::now();
    Fetch fetch;
    FetchText(fetch, server.Url(path));
    EXPECT_FALSE(fetch.state.transferComplete) << path;
    EXPECT_FALSE(fetch.state.transferError.empty()) << path;
    // Ten seconds is far above the {2, 1} timeouts FetchText sets, so only a hang would trip this.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << path;
  }
  Fetch huge;
  FetchText(huge, server.Url("/huge"));
  EXPECT_FALSE(huge.state.transferComplete);
  // Passing the cap fails the transfer with a 'too large' error, and the partial text is
  // discarded.
  EXPECT_NE(huge.state.transferError.find("too large"), std::string::npos);
  EXPECT_TRUE(huge.text.empty());
  // The read may overrun the 16 MiB cap by at most one 4096-byte piece before the check stops it.
  EXPECT_LE(huge.state.bytesReceived, (16ll << 20) + 4096);
}

TEST(Transfer, SecondOpenWhileBusyIsRefusedAndChangesNothing) {
  ScriptServer server([](const SeenRequest&, Connection& c) { c.Send(Answer("200 OK", "body")); });
  TransferState state;
  ASSERT_TRUE(state.OpenUrl(server.Url("/one")));
  EXPECT_TRUE(state.busy());
  // While busy, a second OpenUrl returns false and sends nothing; the server sees only one
  // request.
  EXPECT_FALSE(state.OpenUrl(server.Url("/two")));
  std::string text;
  // ReadChunk appends to text until it returns false at the end of the answer. CloseTransfer then
  // ends the transfer before the state is checked.
  while (state.ReadChunk(&text)) {
  }
  state.CloseTransfer();
  EXPECT_EQ(text, "body");
  EXPECT_TRUE(state.transferComplete);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(Transfer, CancelStopsAfterThePieceAndTheTempFileIsDeleted) {
  ScriptServer server([](const SeenRequest&, Connection& c) { c.Send(Answer("200 OK", std::string(100000, 'z'))); });
  std::string folder = (std::filesystem::temp_directory_path() / "transfer-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's writable buffer.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  // TMPDIR points the temp file into this private folder, so the emptiness check at the end sees
  // only this test's file.
  setenv("TMPDIR", folder.c_str(), 1);
  TransferState state;
  web_test::RecordingProgress progress;
  // With cancel_after at 3, the loop stops after four 4096-byte pieces, as the byte count checked
  // below expects.
  progress.cancel_after = 3;
  // The temp file is prepared before OpenUrl, and its name is checked to begin with "HLV".
  state.PrepareTempFile(".exe");
  ASSERT_TRUE(state.transferError.empty());
  EXPECT_EQ(std::filesystem::path(state.tempFilePath).filename().string().rfind("HLV", 0), 0u);
  ASSERT_TRUE(state.OpenUrl(server.Url("/big")));
  while (state.ReadChunk(nullptr) && progress.IsRunning()) progress.SetPercent(state.TransferPercent());
  state.CloseTransfer();
  // Both the transfer and the temp file are closed before the file is deleted.
  state.CloseTempFile();
  EXPECT_FALSE(state.transferComplete);
  // The piece read while the user pressed Cancel is the last one.
  EXPECT_EQ(state.bytesReceived, 4 * 4096);
  // Deleting the partial download must leave the private folder empty.
  state.DeleteTempFile();
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // TMPDIR is cleared before its folder is removed, so later tests do not point at a deleted
  // directory.
  unsetenv("TMPDIR");
  std::filesystem::remove_all(folder);
}

}  // namespace
