// The ".reg" import parser. Whatever it accepts must print back to a file
// that reads as the same sections, which export and re-import rely on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/reg_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace reg = platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  std::vector<reg::RegFileSection> sections;
  std::string error;
  // A refused input must come with a reason; nothing else about it is checked.
  if (!reg::ParseRegFile(content, &sections, &error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const std::string printed = reg::FormatRegFile(sections);
  std::vector<reg::RegFileSection> again;
  // Printed output must parse again, and printing that second parse must give the same text, so
  // one round of formatting reaches a fixed point.
  FUZZ_CHECK(reg::ParseRegFile(printed, &again, &error));
  FUZZ_CHECK(reg::FormatRegFile(again) == printed);
  FUZZ_CHECK(again.size() == sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Sections must match one for one in order, by root and by the remove flag.
    FUZZ_CHECK(again[i].root == sections[i].root && again[i].remove == sections[i].remove);
    FUZZ_CHECK(again[i].values.size() == sections[i].values.size());
    for (std::size_t v = 0; v < sections[i].values.size(); ++v) {
      const reg::RegFileValue& a = again[i].values[v];
      const reg::RegFileValue& b = sections[i].values[v];
      FUZZ_CHECK(a.name == b.name && a.type == b.type && a.remove == b.remove);
      // DWORD values are compared by number and all other types by text; the field a type does not
      // use is not compared.
      FUZZ_CHECK(a.type == reg::REG_DWORD ? a.number == b.number : a.text == b.text);
    }
  }
  return 0;
}
