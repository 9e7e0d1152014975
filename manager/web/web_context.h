#pragma once
// What the web operations work on: the configuration tree, the install
// folder and system directory, the two screensaver lists, how to save, and
// where the maker's servers are. The window and the headless command line
// both build one from the application object.

#include <functional>
#include <string>

#include "manager/core/configuration_document.h"
#include "manager/core/screensaver_lists.h"
#include "manager/web/servers.h"

namespace manager::web {

struct WebContext {
  ConfigurationDocument& configuration;
  std::string installPath;      // ends with '/'
  std::string systemDirectory;  // no trailing '/'
  ScreensaverList& installed;
  ScreensaverList& available;
  std::function<void()> save;  // SaveConfiguration
  ServerNames servers;
};

}  // namespace manager::web
