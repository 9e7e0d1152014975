// A document an installer left in NewScreensavers/, merged into a valid
// catalogue: it is always deleted, never adds more than one entry, and an
// entry it adds or updates has a plain ident.
#include <cstdint>
#include <string>
#include <string_view>

#include "manager/core/configuration_document.h"
#include "manager/core/safe_names.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/install_folder.h"

namespace {

int CountEntries(const manager::ConfigurationDocument& document) {
  int count = 0;
  for (const TiXmlElement* entry = document.screensavers->FirstChildElement("Screensaver"); entry;
       entry = entry->NextSiblingElement("Screensaver")) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = fuzz::InstallFolder();
  fuzz::WriteFile("XML/configuration.xml", fuzz::kValidConfiguration);
  fuzz::WriteFile("NewScreensavers/incoming.xml", std::string_view(reinterpret_cast<const char*>(data), size));
  manager::ConfigurationDocument document;
  FUZZ_CHECK(document.Load(folder));
  FUZZ_CHECK(document.Validate());
  FUZZ_CHECK(!fuzz::Exists("NewScreensavers/incoming.xml"));
  FUZZ_CHECK(CountEntries(document) <= 2);
  for (TiXmlElement* entry = document.screensavers->FirstChildElement("Screensaver"); entry;
       entry = entry->NextSiblingElement("Screensaver")) {
    const char* ident = entry->Attribute("ident");
    FUZZ_CHECK(ident && manager::IsPlainIdent(ident));
  }
  const std::string current = document.CurrentIdent();
  FUZZ_CHECK(current == "corridor" || document.FindScreensaver(current));
  FUZZ_CHECK(fuzz::ListFolder("") == "NewScreensavers/Screenshots/XML/");
  FUZZ_CHECK(fuzz::ListFolder("NewScreensavers") == "");
  return 0;
}
