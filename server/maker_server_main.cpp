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

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server/form_store.h"
#include "server/maker_requests.h"

namespace {
namespace fs = std::filesystem;

// Sends a handler's reply: a streamed file goes out a piece at a time with
// its Content-Length.
void Send(const maker::Reply& reply, httplib::Response& response) {
  response.status = reply.status;
  if (reply.file.empty()) {
    if (!reply.contentType.empty()) response.set_content(reply.body, reply.contentType);
    return;
  }
  auto stream = std::make_shared<std::ifstream>(reply.file, std::ios::binary);
  if (!*stream) {
    response.status = 404;
    return;
  }
  response.set_content_provider(
      static_cast<std::size_t>(reply.fileSize), reply.contentType,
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
  maker::Site site{www, store};

  httplib::Server server;
  server.set_payload_max_length(maker::kMaxRequestBody);
  server.set_read_timeout(30, 0);
  server.set_write_timeout(30, 0);
  for (const maker::Route& route : maker::Routes()) {
    auto handler = [&site, answer = route.answer](const httplib::Request& request, httplib::Response& response) {
      Send(answer(site, {request.path, request.get_header_value("Host"), request.params}), response);
    };
    if (route.method == maker::Method::Get) server.Get(route.pattern, handler);
    else server.Post(route.pattern, handler);
  }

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
