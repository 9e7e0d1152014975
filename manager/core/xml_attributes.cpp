/*
 * strtol in base 10 reads the leading digits, so "12abc" gives 12 and no digits give 0.
 */
#include "manager/core/xml_attributes.h"

#include <cstdlib>

namespace manager {

long AttributeNumber(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value ? std::strtol(value, nullptr, 10) : 0;
}

}  // namespace manager
