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

constexpr std::string_view kConfiguration = R"(<?xml version="1.0" ?>
<Configuration>
  <Screensavers LMD="2024-01-01 00:00:00" version="1">
    <Screensaver LMD="2024-01-01 00:00:00" version="1.0" order="0" active="true" ident="corridor"
      title="Corridor" filename="corridor-saver" install_href="" install_size="0"
      screenshot_filename="corridor.jpg" screenshot_href="" purchase_href="" />
  </Screensavers>
  <News LMD="2024-01-01 00:00:00" />
  <Settings>
    <Current ident="corridor" />
    <Cycling enabled="false" type="0">
      <ByRuns n="1" already="0" />
      <ByTime interval="60" first="corridor" firsttime="2024-01-01 00:00:00" />
    </Cycling>
  </Settings>
  <Poll id="0" question="" LMD="2024-01-01 00:00:00" idanswer="" />
</Configuration>
)";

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
  fuzz::WriteFile("XML/configuration.xml", kConfiguration);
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
