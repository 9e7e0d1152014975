#pragma once
// Reading an XML file into a TinyXML document safely. TinyXML's parser
// recurses once per nesting level and has no limit, so a hostile or broken
// document could exhaust the stack; files are therefore checked for size and
// nesting depth before the parser sees them, and one that is too big or too
// deep counts as malformed.

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace manager {

inline constexpr std::size_t kMaxXmlFileBytes = 64u << 20;  // 64 MiB
inline constexpr int kMaxXmlDepth = 200;

// The deepest element nesting of the text, as an upper bound of what a
// parser would recurse into (comments, CDATA, declarations and quoted
// attribute values are skipped; unbalanced closing tags never lower it below
// zero).
int XmlNestingDepth(std::string_view text);

// Parses text into document after the depth check. On failure returns false
// with error set to the parser's description (or the depth/size reason).
bool ParseXmlChecked(const std::string& text, TiXmlDocument& document, std::string& error);

// Reads the file (at most kMaxXmlFileBytes) and parses it as above. The
// document's value becomes the file's path, as TinyXML's own LoadFile does.
bool LoadXmlFileChecked(const std::string& path, TiXmlDocument& document, std::string& error);

}  // namespace manager
