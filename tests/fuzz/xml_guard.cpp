// Any XML text the manager parses: the size and depth guard in front of
// TinyXML's recursive parser.
#include <cstdint>
#include <string>

#include "manager/core/xml_guard.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TiXmlDocument document;
  std::string error;
  if (!manager::ParseXmlChecked(text, document, error)) FUZZ_CHECK(!error.empty());
  manager::XmlNestingDepth(text);
  return 0;
}
