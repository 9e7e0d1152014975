/*
 * Looks up resources in a table linked into the program, where each entry gives a type name, a
 * numeric id and a byte range. The table and its count are weak symbols, so when neither is linked
 * their addresses are null and the program reports zero resources. Lookups scan the table in order
 * and compare type names without regard to ASCII case.
 */
#include "platform/resources/resources.h"

#include <cctype>

namespace {

// Layout written by cmake/embed_resources_gen.cmake.
struct EmbeddedEntry {
  const char* type;
  std::int64_t id;
  const std::uint8_t* data;
  std::uint64_t size;
};

}  // namespace

// Weak, so a program (or test) that links no resource table has none instead
// of failing to link.
extern "C" {
extern const EmbeddedEntry platform_resource_table[] __attribute__((weak));
extern const std::uint64_t platform_resource_count __attribute__((weak));
}

namespace platform::resources {
namespace {

bool SameTypeName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::size_t ResourceCount() {
  // The address of a weak symbol that was not linked is null, which is how a missing table is
  // detected.
  if (&platform_resource_count == nullptr || platform_resource_table == nullptr) return 0;
  return static_cast<std::size_t>(platform_resource_count);
}

ResourceInfo ResourceAt(std::size_t index) {
  // There is no bounds check, so index must be below ResourceCount().
  const EmbeddedEntry& e = platform_resource_table[index];
  return {e.type, e.id, Bytes(e.data, static_cast<std::size_t>(e.size))};
}

std::optional<Bytes> FindResource(std::string_view type, std::int64_t id) {
  const std::size_t count = ResourceCount();
  for (std::size_t i = 0; i < count; ++i) {
    const EmbeddedEntry& e = platform_resource_table[i];
    // When entries repeat, the first match in table order wins.
    if (e.id == id && SameTypeName(e.type, type))
      return Bytes(e.data, static_cast<std::size_t>(e.size));
  }
  return std::nullopt;
}

}  // namespace platform::resources
