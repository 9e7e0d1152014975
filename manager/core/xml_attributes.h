#pragma once
// Reading and writing attributes of the configuration tree as the manager
// stores them: text, "true"/"false" and plain decimal integers.

#include <tinyxml.h>

#include <string>
#include <string_view>

namespace manager {

// The attribute's text; "" when the element lacks it.
inline std::string Attribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value ? std::string(value) : std::string();
}
inline bool AttributeIs(const TiXmlElement& element, const char* name, std::string_view expected) {
  const char* value = element.Attribute(name);
  return value && std::string_view(value) == expected;
}
// The attribute's leading decimal number as atol reads it; 0 when missing.
long AttributeNumber(const TiXmlElement& element, const char* name);
inline void SetAttribute(TiXmlElement& element, const char* name, const std::string& value) {
  element.SetAttribute(name, value.c_str());
}
inline void SetAttributeNumber(TiXmlElement& element, const char* name, long value) {
  element.SetAttribute(name, std::to_string(value).c_str());
}

}  // namespace manager
