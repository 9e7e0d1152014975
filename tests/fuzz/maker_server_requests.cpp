// The maker server's request handlers on a data folder with a small www
// tree (an XML document naming the server, the poll, an installer, a picture,
// and links leading out of www) and a fresh SQLite form store (in memory)
// per input.
// Input: up to 16 requests separated by the byte 0x1e; in each, the first
// byte picks the route, the rest up to the first line break is the path
// (percent-encoded, decoded as the HTTP library does) and the rest is the
// form body, or for a GET the Host header. Checked: a GET answers only files
// inside www, with the origin it names intact; each form gets one of its
// documented answers, the one its fields call for; votes come back as the
// poll's shares.
#include <httplib.h>
#include <stdlib.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/form_store.h"
#include "server/maker_requests.h"
#include "tests/fuzz/fuzz_check.h"

namespace {
namespace fs = std::filesystem;

constexpr char kRequestSeparator = '\x1e';
// Enough for every sequence the checks follow (a vote and its results, an
// address subscribed twice); longer inputs only repeat requests, which the
// fuzzer counts as new behaviour and slows down on.
constexpr int kMostRequests = 16;
constexpr const char* kOutsideText = "outside-www";
constexpr const char* kOutsideRoot = "<Secret";  // the XML document outside www starts so
constexpr const char* kPollId = "4";
const std::vector<std::pair<std::string, std::string>> kPollCases = {{"1", "One"}, {"2", "Two <b>"}, {"3", "Three"}};
constexpr const char* kPollQuestion = "Best & worst?";

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The data folder, made once and removed at exit.
struct DataFolder {
  fs::path root, www;
  DataFolder() {
    std::string pattern = (fs::temp_directory_path() / "maker-requests-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()));
    root = pattern;
    Write(root / "secret.xml", std::string(kOutsideRoot) + " text=\"" + kOutsideText + "\"/>");
    Write(root / "secret.png", kOutsideText);
    Write(root / "www/manager/xml/main.xml",
          "<Main version=\"1.2\" href=\"@SERVER@/manager/download/latest/\"/>");
    Write(root / "www/manager/xml/poll.xml",
          "<Poll id=\"4\" question=\"Best &amp; worst?\" idanswer=\"\"><Case id=\"1\" label=\"One\"/>"
          "<Case id=\"2\" label=\"Two &lt;b&gt;\"/><Case id=\"3\" label=\"Three\"/></Poll>");
    Write(root / "www/manager/download/latest/installer", std::string("MZ\0\x01installer", 12));
    Write(root / "www/shots/corridor.png", "\x89PNG picture");
    Write(root / "www/index.html", "<html></html>");
    fs::create_directories(root / "www/empty");
    fs::create_symlink("../../../secret.xml", root / "www/manager/xml/leak.xml");
    fs::create_symlink("../secret.png", root / "www/leak.png");
    fs::create_directory_symlink("..", root / "www/up");
    www = fs::canonical(root / "www");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Get().root, ignored);
    });
  }
  // Never destroyed, so the exit handler above can still read it.
  static DataFolder& Get() {
    static DataFolder* folder = new DataFolder;
    return *folder;
  }
};

bool IsPrintableAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

bool Inside(const fs::path& file, const fs::path& folder) {
  const std::string text = file.string(), prefix = folder.string() + "/";
  return text.compare(0, prefix.size(), prefix) == 0;
}

void CheckGet(const DataFolder& data, const maker::Reply& reply, const std::string& host) {
  FUZZ_CHECK(reply.status == 200 || reply.status == 404);
  if (reply.status == 404) return;
  if (!reply.file.empty()) {
    std::error_code error;
    const fs::path real = fs::canonical(reply.file, error);
    FUZZ_CHECK(!error && Inside(real, data.www) && fs::is_regular_file(real));
    FUZZ_CHECK(reply.fileSize == fs::file_size(real));
    FUZZ_CHECK(reply.body.empty() && reply.contentType != "text/xml");
    return;
  }
  FUZZ_CHECK(reply.contentType == "text/xml");
  // (The Host header may hold any text, but never a '<' unescaped.)
  FUZZ_CHECK(reply.body.find(kOutsideRoot) == std::string::npos);
  // The origin stays one attribute value, whatever the Host header holds.
  if (reply.body.rfind("<Main", 0) == 0 && IsPrintableAscii(host)) {
    TiXmlDocument document;
    document.Parse(reply.body.c_str());
    const TiXmlElement* main = document.FirstChildElement("Main");
    FUZZ_CHECK(main && main->Attribute("href"));
    FUZZ_CHECK(main->Attribute("href") == "http://" + host + "/manager/download/latest/");
    FUZZ_CHECK(main->FirstAttribute()->Next()->Next() == nullptr);  // version, href, nothing more
  }
}

// What one input's requests have stored so far.
struct Stored {
  std::map<std::string, std::int64_t> votes;
  std::set<std::string> subscribers;  // lower case: addresses differ only in case are one
};

void CheckText(const maker::Reply& reply, std::initializer_list<const char*> answers) {
  FUZZ_CHECK(reply.status == 200 && reply.contentType == "text/plain" && reply.file.empty());
  FUZZ_CHECK(std::find(answers.begin(), answers.end(), reply.body) != answers.end());
}

void CheckVote(const maker::Reply& reply, const maker::FormFields& form, Stored& stored) {
  CheckText(reply, {maker::kVoteStored, maker::kFormRefused});
  const std::string poll = maker::FirstField(form, "q"), answer = maker::FirstField(form, "a");
  const bool known = poll == kPollId && std::any_of(kPollCases.begin(), kPollCases.end(),
                                                    [&](const auto& c) { return c.first == answer; });
  FUZZ_CHECK((reply.body == maker::kVoteStored) == known);
  if (known) ++stored.votes[answer];
}

void CheckResults(const maker::Reply& reply, const maker::FormFields& form, const Stored& stored) {
  if (maker::FirstField(form, "poll") != kPollId) {
    FUZZ_CHECK(reply.status == 404 && reply.body.empty());
    return;
  }
  FUZZ_CHECK(reply.status == 200 && reply.contentType == "text/xml");
  TiXmlDocument document;
  document.Parse(reply.body.c_str());
  const TiXmlElement* poll = document.FirstChildElement("Poll");
  FUZZ_CHECK(poll && poll->Attribute("question") == std::string(kPollQuestion));
  std::int64_t total = 0;
  for (const auto& [answer, count] : stored.votes) total += count;
  int sum = 0;
  std::size_t index = 0;
  for (const TiXmlElement* c = poll->FirstChildElement("Case"); c; c = c->NextSiblingElement("Case"), ++index) {
    FUZZ_CHECK(index < kPollCases.size());
    FUZZ_CHECK(c->Attribute("id") == kPollCases[index].first && c->Attribute("label") == kPollCases[index].second);
    const int part = std::stoi(c->Attribute("part"));
    auto votes = stored.votes.find(kPollCases[index].first);
    const std::int64_t count = votes == stored.votes.end() ? 0 : votes->second;
    // Whole percent of the votes, rounded up or down.
    FUZZ_CHECK(total == 0 ? part == 0 : part * total >= count * 100 - total && part * total <= count * 100 + total);
    sum += part;
  }
  FUZZ_CHECK(index == kPollCases.size());
  FUZZ_CHECK(sum == (total == 0 ? 0 : 100));
}

void CheckContact(const maker::Reply& reply, const maker::FormFields& form) {
  CheckText(reply, {maker::kContactStored, maker::kFormRefused});
  const bool complete = form.count("submitted") && !maker::FirstField(form, "email").empty() &&
                        !maker::FirstField(form, "message").empty();
  FUZZ_CHECK((reply.body == maker::kContactStored) == complete);
}

void CheckSubscribe(const maker::Reply& reply, const maker::FormFields& form, Stored& stored) {
  CheckText(reply, {maker::kSubscribed, maker::kAlreadySubscribed, maker::kNotSubscribable});
  std::string email = maker::FirstField(form, "email");
  if (!maker::IsSubscribableAddress(email)) {
    FUZZ_CHECK(reply.body == maker::kNotSubscribable);
    return;
  }
  std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool added = stored.subscribers.insert(email).second;
  FUZZ_CHECK(reply.body == (added ? maker::kSubscribed : maker::kAlreadySubscribed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DataFolder& folder = DataFolder::Get();
  maker::FormStore store;
  FUZZ_CHECK(store.Open(":memory:"));
  maker::Site site{folder.www, store};
  Stored stored;
  const std::span<const maker::Route> routes = maker::Routes();

  const std::string input(reinterpret_cast<const char*>(data), size);
  int requests = 0;
  for (std::size_t start = 0; start < input.size() && requests < kMostRequests;) {
    std::size_t end = input.find(kRequestSeparator, start);
    if (end == std::string::npos) end = input.size();
    const std::string request_text = input.substr(start, end - start);
    start = end + 1;
    if (request_text.empty()) continue;
    ++requests;
    const maker::Route& route = routes[static_cast<unsigned char>(request_text[0]) % routes.size()];
    const std::size_t line_end = std::min(request_text.find('\n', 1), request_text.size());
    const std::string rest = line_end < request_text.size() ? request_text.substr(line_end + 1) : std::string();
    if (rest.size() > maker::kMaxRequestBody) continue;

    maker::Request request;
    request.path = httplib::detail::decode_url(request_text.substr(1, line_end - 1), false);
    if (route.method == maker::Method::Get) request.host = rest;
    else request.form = maker::ParseFormBody(rest);
    const maker::Reply reply = route.answer(site, request);

    const std::string pattern = route.pattern;
    if (route.method == maker::Method::Get) CheckGet(folder, reply, request.host);
    else if (pattern == "/manager/vote/") CheckVote(reply, request.form, stored);
    else if (pattern == "/manager/vote/view.html") CheckResults(reply, request.form, stored);
    else if (pattern == "/manager/contact/index.html") CheckContact(reply, request.form);
    else if (pattern == "/subscribe_manager.php") CheckSubscribe(reply, request.form, stored);
    else FUZZ_CHECK(!"a route the target does not know");
  }
  return 0;
}
