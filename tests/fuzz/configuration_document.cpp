// configuration.xml as the manager reads it at start: the size and depth
// guard, TinyXML's parse, the structure check and the screenshot repair.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manager/core/configuration_document.h"
#include "manager/core/safe_names.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/install_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = fuzz::InstallFolder();
  fuzz::WriteFile("XML/configuration.xml", std::string_view(reinterpret_cast<const char*>(data), size));
  manager::ConfigurationDocument document;
  if (!document.Load(folder)) {
    FUZZ_CHECK(!document.lastError.empty());
    FUZZ_CHECK(!document.Validate());
    return 0;
  }
  if (!document.Validate()) {
    FUZZ_CHECK(!document.lastError.empty());
    return 0;
  }
  FUZZ_CHECK(document.configuration && document.screensavers && document.news && document.settings && document.poll);
  document.FindScreensaver(document.CurrentIdent());
  for (TiXmlElement* entry = document.screensavers->FirstChildElement("Screensaver"); entry;
       entry = entry->NextSiblingElement("Screensaver")) {
    // A name from the document never leads out of its folder.
    if (std::optional<std::string> path = manager::ScreenshotPathOf(*entry, folder)) {
      FUZZ_CHECK(path->starts_with(folder + "Screenshots/"));
      FUZZ_CHECK(path->find("/..", folder.size()) == std::string::npos);
    }
    if (std::optional<std::string> path = manager::ProgramPathOf(*entry, "/nonexistent/system")) {
      FUZZ_CHECK(path->find('/', 20) == std::string::npos);
    }
  }
  FUZZ_CHECK(fuzz::ListFolder("") == "NewScreensavers/Screenshots/XML/");
  return 0;
}
