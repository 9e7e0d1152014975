#pragma once
// Catalogue attributes that become paths. A screensaver's filename names a
// program in the system directory and its screenshot_filename a picture in
// Screenshots/; both come from downloaded or installer-written documents, so
// a name that could leave its folder ("../x", "a/b", "..") is never used: the
// program or picture counts as absent and a line on standard error says why.

#include <optional>
#include <string>
#include <string_view>

class TiXmlElement;

namespace manager {

// A single path component: not empty, not ".", no '/' or '\', no "..",
// no NUL.
bool IsPlainFileName(std::string_view name);
// An ident usable in file names and URLs: letters, digits, '.', '_', '-',
// not empty, no "..".
bool IsPlainIdent(std::string_view ident);

// system_dir + "/" + filename of the entry, or nullopt (with a note on
// standard error) when the filename is not a plain file name.
std::optional<std::string> ProgramPathOf(const TiXmlElement& entry, const std::string& system_dir);
// install_path + "Screenshots/" + screenshot_filename, or nullopt (with a
// note on standard error) when the name is not a plain file name.
std::optional<std::string> ScreenshotPathOf(const TiXmlElement& entry, const std::string& install_path);

}  // namespace manager
