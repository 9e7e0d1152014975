/*
 * Starts the project's maker server as a child process on a loopback port the server picks itself,
 * takes its URL from the first line it prints, and stops it with SIGTERM when the object is
 * destroyed. WebFixture builds on the manager folders: before each test it creates the data, www
 * and temporary folders, points TMPDIR at the temporary one, starts a server and writes the
 * registry. On teardown the server is stopped first. LoadManager then loads and validates the
 * configuration, builds the lists, and wraps them in a WebContext whose save callback counts saves
 * and writes the configuration back.
 */
#pragma once
// The project's maker server started for one test on a free loopback port,
// serving a data folder the test fills; and the manager's folders with a
// configuration and a web context on them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "manager/core/configuration_document.h"
#include "manager/core/screensaver_lists.h"
#include "manager/web/web_context.h"
#include "tests/manager/core/manager_fixture.h"

namespace web_test {

class MakerServer {
 public:
  // Listening on port 0 lets the system choose a free port. The server's standard output is piped
  // back, and its first line, stripped of CR and LF, becomes url_. If pipe fails or nothing is
  // printed, url_ stays empty, which SetUp asserts against.
  explicit MakerServer(const std::string& data_dir) {
    std::filesystem::create_directories(data_dir + "/www/manager/xml/screensavers");
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execl(MAKER_SERVER_PATH, MAKER_SERVER_PATH, "--data", data_dir.c_str(), "--listen", "127.0.0.1:0",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    if (stream && std::fgets(line, sizeof line, stream)) url_ = line;
    if (stream) std::fclose(stream);
    while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
  }
  // Only a started child is signalled, and waitpid reaps it before the object goes away.
  ~MakerServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  const std::string& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::string url_;
};

class WebFixture : public manager_test::ManagerFolders {
 protected:
  // TMPDIR is set before the server starts, so the server process inherits it along with the test.
  void SetUp() override {
    ManagerFolders::SetUp();
    data_ = root_ + "/data";
    www_ = data_ + "/www/";
    tmp_ = root_ + "/tmp";
    std::filesystem::create_directories(tmp_);
    setenv("TMPDIR", tmp_.c_str(), 1);
    server_ = std::make_unique<MakerServer>(data_);
    ASSERT_FALSE(server_->url().empty());
    WriteManagerRegistry(install_);
  }
  void TearDown() override {
    server_.reset();
    unsetenv("TMPDIR");
    ManagerFolders::TearDown();
  }

  // Loads and validates the configuration and builds the lists, as a start
  // of the manager would.
  void LoadManager() {
    document_ = std::make_unique<manager::ConfigurationDocument>();
    document_->Load(install_);
    ASSERT_TRUE(document_->Validate()) << document_->lastError;
    manager::BuildScreensaverLists(*document_, system_, installed_, available_);
    context_ = std::make_unique<manager::web::WebContext>(manager::web::WebContext{
        *document_, install_, system_, installed_, available_, [this] { ++saves_, document_->Save(install_); },
        manager::web::ServerNames{server_->url(), server_->url(), server_->url()}});
  }
  // Writes text under www_ and creates its parent folders; that file is what the server serves for
  // the path.
  void Serve(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(www_ + path).parent_path());
    manager_test::WriteText(www_ + path, text);
  }
  // Lets a test check that nothing was left in the folder TMPDIR points to.
  bool TempFolderEmpty() const { return std::filesystem::is_empty(tmp_); }

  std::string data_, www_, tmp_;
  std::unique_ptr<MakerServer> server_;
  std::unique_ptr<manager::ConfigurationDocument> document_;
  manager::ScreensaverList installed_, available_;
  std::unique_ptr<manager::web::WebContext> context_;
  // Incremented by each call of the context's save callback.
  int saves_ = 0;
};

}  // namespace web_test
