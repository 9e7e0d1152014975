/*
 * Answers the maker server's routes without touching HTTP: each handler takes a Request and
 * returns a Reply with a body or a file path to stream. GET paths pass through FileUnder, which
 * keeps them inside www, then through FileReply. FileReply sends XML as text with "@SERVER@"
 * filled in from the Host header, and sends other files by size. POST handlers read form fields
 * with FirstField, check poll answers against poll.xml, store through FormStore and answer with
 * fixed short texts. Routes are tried in table order.
 */
#include "server/maker_requests.h"

#include <httplib.h>
#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace maker {
namespace fs = std::filesystem;
namespace {

// The five XML special characters are escaped, so any text can go inside double-quoted attributes.
std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// The suffix match is case-sensitive: "A.PNG" falls through to application/octet-stream.
std::string MimeType(const std::string& file) {
  auto ends = [&](const char* suffix) {
    std::size_t n = std::strlen(suffix);
    return file.size() >= n && file.compare(file.size() - n, n, suffix) == 0;
  };
  if (ends(".xml")) return "text/xml";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".gif")) return "image/gif";
  if (ends(".html")) return "text/html";
  return "application/octet-stream";
}

// The fields are status, content type, body, file and file size; an empty file means the body is
// sent.
Reply Text(const std::string& text) { return {200, "text/plain", text, {}, 0}; }

Reply NotFound() { return {404, {}, {}, {}, 0}; }

// A file to stream with its length. XML documents are sent whole with every
// "@SERVER@" replaced by this server's origin as the client named it, so a
// data folder works on any port.
Reply FileReply(const std::string& file, const std::string& host) {
  // An empty path here is FileUnder's refusal, which is answered with 404.
  if (file.empty()) return NotFound();
  if (MimeType(file) == "text/xml") {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The Host header comes from the client, so it is escaped before it goes into the XML text.
    std::string origin = XmlEscape("http://" + host);
    for (std::size_t at = text.find("@SERVER@"); at != std::string::npos; at = text.find("@SERVER@", at)) {
      text.replace(at, 8, origin);
      at += origin.size();
    }
    return {200, "text/xml", text, {}, 0};
  }
  std::error_code error;
  // A size that cannot be read turns into 404 instead of a reply with no length.
  auto size = fs::file_size(file, error);
  if (error) return NotFound();
  // The body stays empty, and the caller streams size bytes from the file.
  return {200, MimeType(file), {}, file, size};
}

struct PollCase {
  std::string id, label;
};

// The current poll from poll.xml, if it is the one asked for.
bool LoadPoll(const fs::path& www, const std::string& poll_id, std::string& question,
              std::vector<PollCase>& cases) {
  TiXmlDocument document;
  // poll.xml is read again on every request, so a changed poll takes effect at once.
  if (!document.LoadFile((www / "manager/xml/poll.xml").string().c_str())) return false;
  TiXmlElement* poll = document.FirstChildElement("Poll");
  // Only the poll whose id matches is accepted; the attribute is checked for null before the
  // comparison.
  if (!poll || !poll->Attribute("id") || poll_id != poll->Attribute("id")) return false;
  question = poll->Attribute("question") ? poll->Attribute("question") : "";
  for (TiXmlElement* c = poll->FirstChildElement("Case"); c; c = c->NextSiblingElement("Case")) {
    // A missing id or label becomes "", so such a case can only match an empty answer.
    cases.push_back({c->Attribute("id") ? c->Attribute("id") : "", c->Attribute("label") ? c->Attribute("label") : ""});
  }
  return true;
}

// The manager's own installer.
Reply LatestInstaller(Site& site, const Request& request) {
  // The request path is ignored, and the same file under www is always served.
  return FileReply(FileUnder(site.www, "manager/download/latest/installer"), request.host);
}

Reply StaticFile(Site& site, const Request& request) {
  return FileReply(FileUnder(site.www, request.path), request.host);
}

Reply Vote(Site& site, const Request& request) {
  std::string poll = FirstField(request.form, "q"), answer = FirstField(request.form, "a"), question;
  std::vector<PollCase> cases;
  // A vote needs the current poll and one of its case ids; otherwise the store is not touched.
  bool known = LoadPoll(site.www, poll, question, cases) &&
               std::any_of(cases.begin(), cases.end(), [&](const PollCase& c) { return c.id == answer; });
  return Text(known && site.store.AddVote(poll, answer) ? kVoteStored : kFormRefused);
}

// The poll's results: each case with its share of the votes in whole percent.
Reply PollResults(Site& site, const Request& request) {
  std::string poll = FirstField(request.form, "poll"), question;
  std::vector<PollCase> cases;
  if (!LoadPoll(site.www, poll, question, cases)) return NotFound();
  auto counts = site.store.CountVotes(poll);
  std::vector<std::int64_t> values;
  // Cases without votes get 0, and votes for ids no longer in the poll are left out. values
  // follows case order, so shares[i] belongs to cases[i].
  for (const PollCase& c : cases) values.push_back(counts.count(c.id) ? counts[c.id] : 0);
  std::vector<int> shares = PercentShares(values);
  std::string xml = "<?xml version=\"1.0\" ?>\n<Poll question=\"" + XmlEscape(question) + "\">\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    xml += "  <Case id=\"" + XmlEscape(cases[i].id) + "\" label=\"" + XmlEscape(cases[i].label) + "\" part=\"" +
           std::to_string(shares[i]) + "\"/>\n";
  }
  xml += "</Poll>\n";
  return {200, "text/xml", xml, {}, 0};
}

Reply Contact(Site& site, const Request& request) {
  const FormFields& form = request.form;
  // The "submitted" field only has to be present, with any value; name and subject may be empty.
  bool complete =
      form.count("submitted") && !FirstField(form, "email").empty() && !FirstField(form, "message").empty();
  bool stored = complete && site.store.AddContact(FirstField(form, "name"), FirstField(form, "email"),
                                                  FirstField(form, "subject"), FirstField(form, "message"));
  return Text(stored ? kContactStored : kFormRefused);
}

Reply Subscribe(Site& site, const Request& request) {
  // Invalid covers both a refused address and a failed insert, because FormStore::Subscribe
  // returns it for both.
  switch (site.store.Subscribe(FirstField(request.form, "email"))) {
    case SubscribeResult::Added: return Text(kSubscribed);
    case SubscribeResult::AlreadySubscribed: return Text(kAlreadySubscribed);
    case SubscribeResult::Invalid: break;
  }
  return Text(kNotSubscribable);
}

// The download route comes before the catch-all GET pattern, because the first match answers and
// "/(.*)" would otherwise take its path.
constexpr std::array kRoutes{
    Route{Method::Get, "/manager/download/latest/", LatestInstaller},
    Route{Method::Get, R"(/(.*))", StaticFile},
    Route{Method::Post, "/manager/vote/", Vote},
    Route{Method::Post, "/manager/vote/view.html", PollResults},
    Route{Method::Post, "/manager/contact/index.html", Contact},
    Route{Method::Post, "/subscribe_manager.php", Subscribe},
};

}  // namespace

std::span<const Route> Routes() { return kRoutes; }

std::string FirstField(const FormFields& form, const std::string& name) {
  // lower_bound finds the first key not less than name; entries with equal keys keep insertion
  // order, and the key is checked because the entry found may have a later name.
  auto found = form.lower_bound(name);  // the first of its name, as the HTTP library reads it
  return found == form.end() || found->first != name ? std::string() : found->second;
}

FormFields ParseFormBody(const std::string& body) {
  httplib::Params fields;
  // httplib::Params is a multimap of strings, so repeated names are all kept and FirstField picks
  // the first.
  httplib::detail::parse_query_text(body, fields);
  return fields;
}

std::string FileUnder(const fs::path& www, const std::string& path) {
  // This refuses ".." anywhere (even inside "a..b"), backslashes and NUL bytes before any path is
  // built.
  if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos) {
    return {};
  }
  std::error_code error;
  // relative_path drops the leading '/', so the request path joins under www instead of replacing
  // it; weakly_canonical resolves the parts that exist.
  fs::path file = fs::weakly_canonical(www / fs::path(path).relative_path(), error);
  if (error) return {};
  std::string text = file.string();
  // The trailing '/' stops a sibling such as "/srv/www2" from passing as "/srv/www". This relies
  // on www being canonical with no trailing slash.
  std::string prefix = www.string() + "/";
  // Directories and missing files fail is_regular_file and give "".
  if (text.compare(0, prefix.size(), prefix) != 0 || !fs::is_regular_file(file, error)) return {};
  return text;
}

}  // namespace maker
