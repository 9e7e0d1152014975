// maker-server: plays the maker's web servers for the manager on this
// machine.
//
//   maker-server --data DIR --listen ADDR:PORT
//
// GET serves files under DIR/www, "@SERVER@" in XML files standing for the
// server's own origin (the manager's XML documents under
// /manager/xml/, screenshots, installers; /manager/download/latest/ is the
// manager's own installer, DIR/www/manager/download/latest/installer).
// POST answers the manager's forms, storing them in DIR/maker.sqlite:
//   /manager/vote/            q=POLL&a=CASE          -> "OK" (stored) or "ERROR"
//   /manager/vote/view.html   poll=POLL              -> <Poll question=..><Case id label part/>..</Poll>
//   /manager/contact/index.html
//       submitted=&name=..&email=..&subject=..&message=..   -> "Done" (stored) or "ERROR"
//   /subscribe_manager.php    email=ADDRESS           -> "200" added, "300" already there, "304" invalid
// The poll being voted on is DIR/www/manager/xml/poll.xml. With port 0 a
// free port is chosen; the first line on standard output is the server's URL.
#include <httplib.h>  // before anything that could pull in X11 headers
#include <tinyxml.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "server/form_store.h"

namespace {
namespace fs = std::filesystem;

constexpr std::size_t kMaxRequestBody = 64 * 1024;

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

// The file a GET path names under root, or "" when it would leave root or
// names no regular file.
std::string FileUnder(const fs::path& root, const std::string& path) {
  if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos) {
    return {};
  }
  std::error_code error;
  fs::path file = fs::weakly_canonical(root / fs::path(path).relative_path(), error);
  if (error) return {};
  std::string text = file.string();
  std::string prefix = root.string() + "/";
  if (text.compare(0, prefix.size(), prefix) != 0 || !fs::is_regular_file(file, error)) return {};
  return text;
}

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

// Streams the file with its Content-Length, a piece at a time. XML
// documents are sent whole with every "@SERVER@" replaced by this server's
// origin as the client named it, so a data folder works on any port.
void SendFile(const std::string& file, const httplib::Request& request, httplib::Response& response) {
  if (MimeType(file) == "text/xml") {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string origin = XmlEscape("http://" + request.get_header_value("Host"));
    for (std::size_t at = text.find("@SERVER@"); at != std::string::npos; at = text.find("@SERVER@", at)) {
      text.replace(at, 8, origin);
      at += origin.size();
    }
    response.set_content(text, "text/xml");
    return;
  }
  std::error_code error;
  auto size = fs::file_size(file, error);
  auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (error || !*stream) {
    response.status = 404;
    return;
  }
  response.set_content_provider(
      static_cast<std::size_t>(size), MimeType(file),
      [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        static thread_local std::vector<char> buffer(256 * 1024);
        stream->seekg(static_cast<std::streamoff>(offset));
        std::size_t count = std::min(length, buffer.size());
        stream->read(buffer.data(), static_cast<std::streamsize>(count));
        std::streamsize got = stream->gcount();
        if (got <= 0) return false;
        return sink.write(buffer.data(), static_cast<std::size_t>(got));
      });
}

struct PollCase {
  std::string id, label;
};

// The current poll from poll.xml, if it is the one asked for.
bool LoadPoll(const fs::path& www, const std::string& poll_id, std::string& question,
              std::vector<PollCase>& cases) {
  TiXmlDocument document;
  if (!document.LoadFile((www / "manager/xml/poll.xml").string().c_str())) return false;
  TiXmlElement* poll = document.FirstChildElement("Poll");
  if (!poll || !poll->Attribute("id") || poll_id != poll->Attribute("id")) return false;
  question = poll->Attribute("question") ? poll->Attribute("question") : "";
  for (TiXmlElement* c = poll->FirstChildElement("Case"); c; c = c->NextSiblingElement("Case")) {
    cases.push_back({c->Attribute("id") ? c->Attribute("id") : "", c->Attribute("label") ? c->Attribute("label") : ""});
  }
  return true;
}

void Usage() { std::fprintf(stderr, "Usage: maker-server --data DIR --listen ADDR:PORT\n"); }

}  // namespace

int main(int argc, char** argv) {
  std::string data_dir, listen;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      Usage();
      return 0;
    }
    if ((arg == "--data" || arg == "--listen") && i + 1 < argc) {
      (arg == "--data" ? data_dir : listen) = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }
  std::size_t colon = listen.rfind(':');
  if (data_dir.empty() || colon == std::string::npos) {
    Usage();
    return 2;
  }
  std::string host = listen.substr(0, colon);
  int port = std::atoi(listen.c_str() + colon + 1);
  std::error_code error;
  const fs::path www = fs::weakly_canonical(fs::path(data_dir) / "www", error);
  if (error || !fs::is_directory(www)) {
    std::fprintf(stderr, "maker-server: %s/www is not a folder\n", data_dir.c_str());
    return 1;
  }
  maker::FormStore store;
  if (!store.Open((fs::path(data_dir) / "maker.sqlite").string())) {
    std::fprintf(stderr, "maker-server: %s\n", store.error().c_str());
    return 1;
  }

  httplib::Server server;
  server.set_payload_max_length(kMaxRequestBody);
  server.set_read_timeout(30, 0);
  server.set_write_timeout(30, 0);

  server.Get("/manager/download/latest/", [&](const httplib::Request& request, httplib::Response& response) {
    std::string file = FileUnder(www, "manager/download/latest/installer");
    if (file.empty()) response.status = 404;
    else SendFile(file, request, response);
  });
  server.Get(R"(/(.*))", [&](const httplib::Request& request, httplib::Response& response) {
    std::string file = FileUnder(www, request.path);
    if (file.empty()) response.status = 404;
    else SendFile(file, request, response);
  });

  server.Post("/manager/vote/", [&](const httplib::Request& request, httplib::Response& response) {
    std::string poll = request.get_param_value("q"), answer = request.get_param_value("a"), question;
    std::vector<PollCase> cases;
    bool known = LoadPoll(www, poll, question, cases) &&
                 std::any_of(cases.begin(), cases.end(), [&](const PollCase& c) { return c.id == answer; });
    response.set_content(known && store.AddVote(poll, answer) ? "OK" : "ERROR", "text/plain");
  });
  server.Post("/manager/vote/view.html", [&](const httplib::Request& request, httplib::Response& response) {
    std::string poll = request.get_param_value("poll"), question;
    std::vector<PollCase> cases;
    if (!LoadPoll(www, poll, question, cases)) {
      response.status = 404;
      return;
    }
    auto counts = store.CountVotes(poll);
    std::vector<std::int64_t> values;
    for (const PollCase& c : cases) values.push_back(counts.count(c.id) ? counts[c.id] : 0);
    std::vector<int> shares = maker::PercentShares(values);
    std::string xml = "<?xml version=\"1.0\" ?>\n<Poll question=\"" + XmlEscape(question) + "\">\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
      xml += "  <Case id=\"" + XmlEscape(cases[i].id) + "\" label=\"" + XmlEscape(cases[i].label) + "\" part=\"" +
             std::to_string(shares[i]) + "\"/>\n";
    }
    xml += "</Poll>\n";
    response.set_content(xml, "text/xml");
  });
  server.Post("/manager/contact/index.html", [&](const httplib::Request& request, httplib::Response& response) {
    bool complete = request.has_param("submitted") && !request.get_param_value("email").empty() &&
                    !request.get_param_value("message").empty();
    bool stored = complete && store.AddContact(request.get_param_value("name"), request.get_param_value("email"),
                                               request.get_param_value("subject"),
                                               request.get_param_value("message"));
    response.set_content(stored ? "Done" : "ERROR", "text/plain");
  });
  server.Post("/subscribe_manager.php", [&](const httplib::Request& request, httplib::Response& response) {
    switch (store.Subscribe(request.get_param_value("email"))) {
      case maker::SubscribeResult::Added: response.set_content("200", "text/plain"); break;
      case maker::SubscribeResult::AlreadySubscribed: response.set_content("300", "text/plain"); break;
      case maker::SubscribeResult::Invalid: response.set_content("304", "text/plain"); break;
    }
  });

  int bound = port == 0 ? server.bind_to_any_port(host.c_str()) : (server.bind_to_port(host.c_str(), port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "maker-server: cannot listen on %s\n", listen.c_str());
    return 1;
  }
  std::string shown_host = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  std::printf("http://%s:%d\n", shown_host.c_str(), bound);
  std::fflush(stdout);
  static httplib::Server* running = &server;
  std::signal(SIGTERM, [](int) { running->stop(); });
  std::signal(SIGINT, [](int) { running->stop(); });
  return server.listen_after_bind() ? 0 : 1;
}
