/*
 * Guards catalogue names before they become paths: a filename or screenshot_filename that fails
 * IsPlainFileName yields nullopt and a note on standard error, otherwise it is appended to its
 * folder.
 */
#include "manager/core/safe_names.h"

#include <tinyxml.h>

#include <cstdio>

#include "manager/core/xml_attributes.h"

namespace manager {
namespace {

void ReportUnsafe(const TiXmlElement& entry, const char* attribute, const std::string& value) {
  std::fprintf(stderr, "saver-manager: screensaver '%s': %s \"%s\" is not a plain file name; treated as absent\n",
               Attribute(entry, "ident").c_str(), attribute, value.c_str());
}

// folder + the attribute's file name, or nullopt when the name could leave
// the folder.
std::optional<std::string> PathInFolder(const TiXmlElement& entry, const char* attribute, const std::string& folder) {
  std::string name = Attribute(entry, attribute);
  if (!IsPlainFileName(name)) {
    ReportUnsafe(entry, attribute, name);
    return std::nullopt;
  }
  return folder + name;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  // The explicit length 3 keeps the NUL inside the searched set; a plain literal would end before
  // it.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // Any "..", even inside a name such as "a..b", is refused.
  return name.find("..") == std::string_view::npos;
}

bool IsPlainIdent(std::string_view ident) {
  // Only ASCII ranges are tested, so the result does not depend on the locale.
  if (ident.empty() || ident.find("..") != std::string_view::npos) return false;
  for (char c : ident) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> ProgramPathOf(const TiXmlElement& entry, const std::string& system_dir) {
  // system_dir gets its slash added here, while install_path already ends with one.
  return PathInFolder(entry, "filename", system_dir + "/");
}

std::optional<std::string> ScreenshotPathOf(const TiXmlElement& entry, const std::string& install_path) {
  return PathInFolder(entry, "screenshot_filename", install_path + "Screenshots/");
}

}  // namespace manager
