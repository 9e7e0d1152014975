// Any XML text the manager parses: the size and depth guard in front of
// TinyXML's recursive parser.
#include <algorithm>
#include <cstdint>
#include <string>

#include "manager/core/xml_guard.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

int TreeDepth(const TiXmlNode& node) {
  int deepest = 0;
  for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
    deepest = std::max(deepest, TreeDepth(*child));
  }
  return deepest + (node.ToElement() ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TiXmlDocument document;
  std::string error;
  if (!manager::ParseXmlChecked(text, document, error)) {
    FUZZ_CHECK(!error.empty());
  } else {
    // What the guard lets through never nests deeper than it allows, so
    // TinyXML's recursion stays bounded.
    FUZZ_CHECK(TreeDepth(document) <= manager::kMaxXmlDepth);
  }
  manager::XmlNestingDepth(text);
  return 0;
}
