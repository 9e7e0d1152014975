/*
 * Turns a window number written in decimal or 0x-hexadecimal into its value, or 0.
 */
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/system/system.h"

namespace platform::system {

std::uint64_t ParseWindowNumber(std::string_view text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] | 0x20) == 'x';
  const std::string digits(hex ? text.substr(2) : text);
  // strtoull would accept leading blanks or a sign, so the text must start with a digit; an
  // overflow sets errno and gives 0.
  if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return 0;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  return errno == 0 && *end == '\0' ? value : 0;
}

}  // namespace platform::system
