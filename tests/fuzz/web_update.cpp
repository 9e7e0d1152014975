// The web update on answers from a loopback server: the first byte picks the
// document the rest of the input replaces (main.xml, screensavers.xml, an
// information document, news.xml or poll.xml); the other documents are a
// consistent set that adds one screensaver and refreshes another. Whatever
// the answer, the configuration afterwards names only plain idents and file
// names, still passes start-up validation once saved and read back, nothing
// appears in the install folder but screenshots with plain names, and no
// temporary file is left behind.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "manager/core/configuration_document.h"
#include "manager/core/safe_names.h"
#include "manager/core/screensaver_lists.h"
#include "manager/web/transfer.h"
#include "manager/web/web_update.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/install_folder.h"
#include "tests/manager/web/recording_progress.h"

namespace {

std::string InfoXml(const std::string& ident) {
  return "<Screensaver version=\"2.0\" title=\"Title " + ident + "\" filename=\"" + ident +
         "\" install_href=\"@SERVER@/installers/" + ident + "\" install_size=\"10\" screenshot_filename=\"" +
         ident + ".png\" screenshot_href=\"@SERVER@/shots/" + ident + ".png\" purchase_href=\"@SERVER@/\"/>";
}

// Request path -> body; "@SERVER@" stands for the server's own address.
std::map<std::string, std::string> DefaultAnswers() {
  const std::string newer = "2025-01-01 00:00:00";
  return {
      {"/manager/xml/main.xml", "<Main version=\"1.2\" LMD=\"" + newer + "\"><Screensavers LMD=\"" + newer +
                            "\"/><News LMD=\"" + newer + "\"/><Poll LMD=\"" + newer + "\"/></Main>"},
      {"/manager/xml/screensavers.xml", "<Screensavers><Screensaver ident=\"fresh\" LMD=\"" + newer +
                                    "\" title=\"Fresh\"/><Screensaver ident=\"corridor\" LMD=\"" + newer +
                                    "\" title=\"Corridor\"/></Screensavers>"},
      {"/manager/xml/screensavers/fresh.xml", InfoXml("fresh")},
      {"/manager/xml/screensavers/corridor.xml", InfoXml("corridor")},
      {"/manager/xml/news.xml", "<News><Piece date=\"2025-01-01\" text=\"New\" href=\"http://example.com/\" "
                        "type=\"new_ss\"/></News>"},
      {"/manager/xml/poll.xml", "<Poll id=\"7\" question=\"Which?\" idanswer=\"\"><Case id=\"1\" label=\"One\"/></Poll>"},
      {"/shots/fresh.png", "fresh picture"},
      {"/shots/corridor.png", "corridor picture"},
  };
}

constexpr const char* kFuzzedPaths[] = {"/manager/xml/main.xml", "/manager/xml/screensavers.xml", "/manager/xml/screensavers/fresh.xml",
                                        "/manager/xml/news.xml", "/manager/xml/poll.xml"};

// One connection at a time, one request each: the update asks for one
// document after another, so nothing waits on a second connection.
class AnswerServer {
 public:
  AnswerServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FUZZ_CHECK(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    FUZZ_CHECK(::listen(listen_fd_, 4) == 0);
    socklen_t size = sizeof address;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    std::thread([this] { Loop(); }).detach();
  }
  const std::string& url() const { return url_; }
  void SetAnswers(std::map<std::string, std::string> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
  }

 private:
  void Loop() {
    for (;;) {
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Serve(fd);
      ::close(fd);
    }
  }
  void Serve(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t a = head.find(' ');
    std::size_t b = head.find(' ', a + 1);
    std::string path = head.substr(a + 1, b - a - 1);
    std::string answer = "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    {
      std::lock_guard lock(mutex_);
      auto found = answers_.find(path);
      if (found != answers_.end()) {
        std::string body = found->second;
        for (std::size_t at; (at = body.find("@SERVER@")) != std::string::npos;) body.replace(at, 8, url_);
        answer = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n\r\n" + body;
      }
    }
    for (std::size_t sent = 0; sent < answer.size();) {
      ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
  }

  int listen_fd_ = -1;
  std::string url_;
  std::mutex mutex_;
  std::map<std::string, std::string> answers_;
};

// The registry, system directory and temporary folder, beside the install
// folder so its listing shows only what the update wrote there.
struct Surroundings {
  std::string root, system, tmp;
  Surroundings() {
    const std::string& folder = fuzz::InstallFolder();
    root = folder.substr(0, folder.size() - 1) + "-aside/";
    system = root + "system";
    tmp = root + "tmp";
    std::filesystem::create_directories(system);
    std::filesystem::create_directories(tmp);
    setenv("SCREENSAVER_REGISTRY", (root + "registry").c_str(), 1);
    setenv("SCREENSAVER_SYSTEM_DIR", system.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    std::ofstream(system + "/corridor-saver") << "program";
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Get().root, ignored);
    });
  }
  // Never destroyed, so the exit handler above can still read it.
  static Surroundings& Get() {
    static Surroundings* surroundings = new Surroundings;
    return *surroundings;
  }
};

void CheckEntries(const manager::ConfigurationDocument& document) {
  for (const TiXmlElement* entry = document.screensavers->FirstChildElement("Screensaver"); entry;
       entry = entry->NextSiblingElement("Screensaver")) {
    const char* ident = entry->Attribute("ident");
    FUZZ_CHECK(ident && manager::IsPlainIdent(ident));
    for (const char* name : {"filename", "screenshot_filename"}) {
      const char* value = entry->Attribute(name);
      FUZZ_CHECK(!value || manager::IsPlainFileName(value));
    }
  }
}

}  // namespace

// The update pauses briefly for the user's eyes and for other programs (10 ms
// before a progress closes, 100 ms before a screenshot is moved into place);
// here nobody watches and nothing else holds the files, and those pauses
// took most of every run. Sleeps under a second return at once; longer ones
// (libFuzzer's own timers) still sleep.
extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
  if (request && request->tv_sec == 0) return 0;
  return static_cast<int>(syscall(SYS_nanosleep, request, remaining));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static AnswerServer server;
  const Surroundings& aside = Surroundings::Get();
  const std::string& folder = fuzz::InstallFolder();

  std::map<std::string, std::string> answers = DefaultAnswers();
  answers[kFuzzedPaths[data[0] % std::size(kFuzzedPaths)]] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  server.SetAnswers(std::move(answers));

  std::error_code ignored;
  std::filesystem::remove_all(folder + "Screenshots", ignored);
  std::filesystem::create_directory(folder + "Screenshots");
  std::filesystem::remove(aside.root + "registry", ignored);
  fuzz::WriteFile("XML/configuration.xml", fuzz::kValidConfiguration);

  manager::ConfigurationDocument document;
  FUZZ_CHECK(document.Load(folder));
  FUZZ_CHECK(document.Validate());
  manager::ScreensaverList installed, available;
  manager::BuildScreensaverLists(document, aside.system, installed, available);
  manager::web::WebContext context{document,  folder, aside.system, installed,
                                   available, [&] { document.Save(folder); },
                                   manager::web::ServerNames{server.url(), server.url(), server.url()}};
  manager::web::WebUpdate update(context);
  web_test::RecordingProgress progress;
  progress.Run([&](manager::web::ProgressSink& sink) { update.Run(sink); });

  CheckEntries(document);
  FUZZ_CHECK(document.Save(folder));
  manager::ConfigurationDocument reread;
  FUZZ_CHECK(reread.Load(folder));
  if (!reread.Validate()) std::fprintf(stderr, "%s\n", reread.lastError.c_str());
  FUZZ_CHECK(reread.Validate());
  FUZZ_CHECK(fuzz::ListFolder("") == "NewScreensavers/Screenshots/XML/");
  FUZZ_CHECK(fuzz::ListFolder("XML") == "configuration.xml/");
  for (const auto& shot : std::filesystem::directory_iterator(folder + "Screenshots")) {
    FUZZ_CHECK(shot.is_regular_file() && manager::IsPlainFileName(shot.path().filename().string()));
  }
  FUZZ_CHECK(std::filesystem::is_empty(aside.tmp));
  return 0;
}
