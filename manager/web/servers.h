#pragma once
// Where the maker's servers are: REG_SZ values ManagerServer, WebServer and
// FileServer under the manager's key, each an origin such as
// "http://127.0.0.1:8642" (a bare host means "http://host"). Missing values
// point at the project's own maker server on this machine.

#include <string>

namespace manager::web {

inline constexpr const char* kDefaultServer = "http://127.0.0.1:8642";

struct ServerNames {
  std::string manager = kDefaultServer;  // catalogue, news, poll, forms
  std::string web = kDefaultServer;      // newsletter subscription
  std::string file = kDefaultServer;     // the manager's own installer

  std::string XmlBaseUrl() const { return manager + "/manager/xml/"; }
  std::string ManagerDownloadUrl() const { return file + "/manager/download/latest/"; }
  std::string VoteUrl() const { return manager + "/manager/vote/"; }
  std::string VoteResultsUrl() const { return manager + "/manager/vote/view.html"; }
  std::string ContactUrl() const { return manager + "/manager/contact/index.html"; }
  std::string SubscribeUrl() const { return web + "/subscribe_manager.php"; }
};

// An origin from a configured text: trimmed, "http://" put before a bare
// host, trailing '/' removed; the default for an empty text.
std::string NormalizeOrigin(const std::string& text);

// The three names from the registry.
ServerNames ReadServerNames();

}  // namespace manager::web
