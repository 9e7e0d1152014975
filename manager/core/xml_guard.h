#pragma once
// Reading XML safely with TinyXML. TinyXML's parser recurses once per
// nesting level and has no limit, so a hostile or broken document could
// exhaust the stack. Every document that came from outside (the
// configuration, installers' NewScreensavers files, answers downloaded from
// the maker's servers) is therefore checked first, and one that is too big,
// too deep or otherwise unsafe counts as malformed.
//
// The depth check must see the same nesting as TinyXML does, so it follows
// TinyXML 2.6's own token rules byte for byte:
//   - "<?xml" (any case) opens a declaration that ends at the first '>' not
//     inside a quoted value of a version, encoding or standalone attribute;
//   - "<!--" ends at "-->", "<![CDATA[" at "]]>";
//   - any other "<!", "<?" or '<' not followed by a letter, '_' or a byte
//     >= 0x80 is an "unknown" node that ends at the very first '>';
//   - '<' + letter starts an element whose tag ends at the first '>' outside
//     quoted attribute values; "/>" closes it at once;
//   - "</" closes one level (or, in TinyXML, ends the parse with an error).
// Three things could still make TinyXML read bytes differently, and
// documents holding them are refused: a UTF-8 lead byte makes it step over
// the next one to three bytes as one character (a step must not swallow an
// ASCII byte such as '<', a quote or a '-' of "-->"); a character reference
// "&#" runs to the next ';' wherever that is (it must hold only letters,
// digits and '#'); and whether a byte >= 0x80 is blank depends on the
// locale (a declaration must be ASCII). TinyXML stops at the first NUL
// byte, and so does the check.

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace manager {

inline constexpr std::size_t kMaxXmlFileBytes = 64u << 20;  // 64 MiB
inline constexpr int kMaxXmlDepth = 200;

struct XmlLimits {
  std::size_t max_bytes = kMaxXmlFileBytes;
  int max_depth = kMaxXmlDepth;
};

// Empty when the bytes may be given to TinyXML's parser; otherwise why not
// ("Document too large", "Document nested too deeply", ...). Usable on any
// bytes, such as a downloaded answer before it is parsed.
std::string XmlSafetyProblem(std::string_view bytes, const XmlLimits& limits = {});

// The deepest element nesting TinyXML could reach in the text, following
// its token rules as above; -1 when the text holds one of the constructs the
// check refuses (see above).
int XmlNestingDepth(std::string_view text);

// Parses text into document after the checks. On failure returns false with
// error set to the parser's description (or the reason of the check).
bool ParseXmlChecked(const std::string& text, TiXmlDocument& document, std::string& error,
                     const XmlLimits& limits = {});

// Reads the file (at most limits.max_bytes) and parses it as above. The
// document's value becomes the file's path, as TinyXML's own LoadFile does.
bool LoadXmlFileChecked(const std::string& path, TiXmlDocument& document, std::string& error,
                        const XmlLimits& limits = {});

}  // namespace manager
