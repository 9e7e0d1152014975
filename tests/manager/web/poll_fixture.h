#pragma once
// The maker server with a poll ("Which world?", id 4) that the manager's
// configuration keeps too, and the registry naming that server.

#include <string>

#include "platform/registry/registry.h"
#include "tests/manager/web/maker_server_fixture.h"

namespace web_test {

// ManagerServer, WebServer and FileServer all at url.
inline void WriteServerNames(const std::string& url) {
  namespace reg = platform::registry;
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn Software\\Screensaver Manager", &key),
            reg::ERROR_SUCCESS);
  for (const char* name : {"ManagerServer", "WebServer", "FileServer"}) {
    reg::RegSetValue(key, name, reg::REG_SZ, url.c_str(), static_cast<reg::DWORD>(url.size() + 1));
  }
  reg::RegCloseKey(key);
}

class PollFixture : public WebFixture {
 protected:
  // The server's poll has the served Case elements; the configuration's
  // has those and local_only ones, and no vote yet.
  void UsePoll(const std::string& served, const std::string& local_only = "") {
    Serve("manager/xml/poll.xml", "<Poll id=\"4\" question=\"Which world?\" idanswer=\"\">" + served + "</Poll>");
    std::string config = manager_test::ConfigXml("", "");
    std::size_t poll = config.find("<Poll");
    config.replace(poll, config.find("</Poll>") + 7 - poll,
                   "<Poll id=\"4\" question=\"Which world?\" LMD=\"2006-12-01 00:00:00\" idanswer=\"\">" + served +
                       local_only + "</Poll>");
    WriteConfig(config);
    WriteServerNames(server_->url());
  }
};

}  // namespace web_test
