/*
 * Turns registry text into server origins. Each of the three names is read and normalized on its
 * own, so a missing or blank value falls back to kDefaultServer without affecting the others.
 */
#include "manager/web/servers.h"

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"

namespace manager::web {

std::string NormalizeOrigin(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  // Empty or whitespace-only text gives the default.
  if (first == std::string::npos) return kDefaultServer;
  std::string origin = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (origin.find("://") == std::string::npos) origin = "http://" + origin;
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

ServerNames ReadServerNames() {
  ServerNames names;
  names.manager = NormalizeOrigin(ReadRegistryString(ManagerValue("ManagerServer")));
  names.web = NormalizeOrigin(ReadRegistryString(ManagerValue("WebServer")));
  names.file = NormalizeOrigin(ReadRegistryString(ManagerValue("FileServer")));
  return names;
}

}  // namespace manager::web
