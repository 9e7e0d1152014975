/*
 * Loads, checks and saves the manager's configuration XML. Load parses the file into a fresh tree.
 * Validate then finds the required elements, caches pointers to them, checks their attributes,
 * marks missing screenshots stale and merges installer files from NewScreensavers/. Save writes
 * the printed tree to a temporary file and renames it over configuration.xml. Each failure leaves
 * its text in lastError. The lookups return null or empty until Validate has set the pointers, and
 * Validate needs a document from Load.
 */
#include "manager/core/configuration_document.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "manager/core/safe_names.h"
#include "manager/core/xml_attributes.h"
#include "manager/core/xml_guard.h"

namespace manager {
namespace {

// For example, ("element", "News", "Configuration") gives "element `News' is not appeared in
// `Configuration'".
std::string MissingText(const char* kind, std::string_view name, std::string_view searched_in) {
  std::string text = kind;
  text += " `";
  text += name;
  text += "' is not appeared in `";
  text += searched_in;
  text += "'";
  return text;
}

// The test ignores case, so "Foo.XML" matches. Names shorter than four characters never match.
bool EndsWithXml(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".xml";
}

// Checks only that the path exists, not that it can be read.
bool IsAccessible(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Must be called before any other call can change errno.
std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes all bytes, retrying short writes; false with errno set on failure.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

constexpr const char* kTempPrefix = ".configuration.xml.";
constexpr int kStaleTempSeconds = 3600;

// A save that was killed leaves its temporary file behind. Removes those
// older than an hour; younger ones may belong to a save running right now in
// another manager process.
void RemoveStaleTemporaryFiles(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  time_t now = time(nullptr);
  while (dirent* item = readdir(dir)) {
    std::string_view name = item->d_name;
    // mkstemp turns the six X's into six characters, so only names exactly that long are taken as
    // leftover temporaries.
    if (!name.starts_with(kTempPrefix) || name.size() != std::strlen(kTempPrefix) + 6) continue;
    struct stat info {};
    std::string path = folder + std::string(name);
    // lstat does not follow links, and only regular files older than kStaleTempSeconds are
    // removed.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime > kStaleTempSeconds) {
      stale.push_back(path);
    }
  }
  closedir(dir);
  // Files are removed only after the listing is closed, so the directory does not change while
  // readdir walks it.
  for (const std::string& path : stale) unlink(path.c_str());
}

}  // namespace

bool ConfigurationDocument::Load(const std::string& install_path) {
  install_path_ = install_path;
  document_ = std::make_unique<TiXmlDocument>();
  // The cached pointers point into the tree being replaced. They stay null until Validate finds
  // them again.
  configuration = screensavers = poll = settings = news = nullptr;
  std::string error;
  if (!LoadXmlFileChecked(FilePath(), *document_, error)) {
    lastError = error;
    // A half-parsed tree must not pass validation.
    document_ = std::make_unique<TiXmlDocument>();
    document_->SetValue(FilePath().c_str());
    return false;
  }
  return true;
}

bool ConfigurationDocument::Validate() {
  // Looks up a required child element, recording the failure text.
  auto child = [this](TiXmlNode& parent, const char* name, std::string_view parent_name) -> TiXmlElement* {
    TiXmlElement* found = parent.FirstChildElement(name);
    if (!found) lastError = MissingText("element", name, parent_name);
    return found;
  };
  // Reports the first missing name in list order, with the element's own tag as the place it was
  // searched in.
  auto attributes = [this](const TiXmlElement& element, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (!element.Attribute(name)) {
        lastError = MissingText("attribute", name, element.Value());
        return false;
      }
    }
    return true;
  };

  // Checking stops at the first failure. The pointers found up to that point stay set.
  configuration = child(*document_, "Configuration", document_->Value());
  if (!configuration) return false;
  if (!(screensavers = child(*configuration, "Screensavers", "Configuration"))) return false;
  if (!(news = child(*configuration, "News", "Configuration"))) return false;
  if (!(settings = child(*configuration, "Settings", "Configuration"))) return false;
  if (!(poll = child(*configuration, "Poll", "Configuration"))) return false;

  if (!attributes(*screensavers, {"LMD", "version"})) return false;
  // This also rewrites LMD stamps for entries without a screenshot, even when a later check fails.
  if (!CheckScreensaverEntries()) return false;

  if (!attributes(*news, {"LMD"})) return false;
  // Zero Piece or Case elements pass; only those present are checked.
  for (TiXmlElement* piece = news->FirstChildElement("Piece"); piece; piece = piece->NextSiblingElement("Piece")) {
    if (!attributes(*piece, {"date", "text", "href", "type"})) return false;
  }

  TiXmlElement* current = child(*settings, "Current", "Settings");
  if (!current || !attributes(*current, {"ident"})) return false;
  TiXmlElement* cycling = child(*settings, "Cycling", "Settings");
  if (!cycling || !attributes(*cycling, {"enabled", "type"})) return false;
  TiXmlElement* by_runs = child(*cycling, "ByRuns", "Cycling");
  if (!by_runs || !attributes(*by_runs, {"n", "already"})) return false;
  TiXmlElement* by_time = child(*cycling, "ByTime", "Cycling");
  if (!by_time || !attributes(*by_time, {"interval", "first", "firsttime"})) return false;

  if (!attributes(*poll, {"id", "question", "LMD", "idanswer"})) return false;
  for (TiXmlElement* answer = poll->FirstChildElement("Case"); answer; answer = answer->NextSiblingElement("Case")) {
    if (!attributes(*answer, {"id", "label"})) return false;
  }
  // Installers' files are merged (and deleted) only into a document that
  // will be saved: were validation to fail after the merge, their entries
  // would be lost.
  MergeNewScreensavers();
  return true;
}

// Returns the first missing name in kRequired order, or nullptr when all are present. Validation
// and merging share it, so a merged entry meets the same bar a loaded one does.
const char* MissingScreensaverAttribute(const TiXmlElement& entry) {
  static constexpr const char* kRequired[] = {"LMD",           "version",      "order",         "active",
                                              "ident",         "title",        "filename",      "install_href",
                                              "install_size",  "screenshot_filename", "screenshot_href",
                                              "purchase_href"};
  for (const char* name : kRequired) {
    if (!entry.Attribute(name)) return name;
  }
  return nullptr;
}

bool ConfigurationDocument::CheckScreensaverEntries() {
  for (TiXmlElement* entry = screensavers->FirstChildElement("Screensaver"); entry;
       entry = entry->NextSiblingElement("Screensaver")) {
    if (const char* missing = MissingScreensaverAttribute(*entry)) {
      lastError = MissingText("attribute", missing, "Screensaver");
      return false;
    }
    CheckScreenshot(*entry);
  }
  return true;
}

void ConfigurationDocument::CheckScreenshot(TiXmlElement& entry) {
  // Having no path and having no file on disk both lead to stale stamps.
  std::optional<std::string> path = ScreenshotPathOf(entry, install_path_);
  if (path && IsAccessible(*path)) return;
  // Stale stamps make the next web update fetch the picture again.
  entry.SetAttribute("LMD", kStaleStamp);
  screensavers->SetAttribute("LMD", kStaleStamp);
}

// All names are gathered before any merge deletes a file, so readdir never walks a changing
// directory. Files merge in readdir order. Each new entry goes to the front, so the last one
// merged comes first.
void ConfigurationDocument::MergeNewScreensavers() {
  std::string folder = install_path_ + "NewScreensavers/";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (EndsWithXml(name)) names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) MergeNewScreensaver(name);
}

// The file is deleted after every outcome except two: a path that is not a regular file, and a new
// entry missing a required attribute. Parse errors and bad idents are only logged, and the file is
// still deleted.
void ConfigurationDocument::MergeNewScreensaver(const std::string& file_name) {
  std::string path = install_path_ + "NewScreensavers/" + file_name;
  struct stat info {};
  // Only regular files; a folder or device named *.xml is left alone.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;

  TiXmlDocument incoming;
  std::string error;
  if (LoadXmlFileChecked(path, incoming, error)) {
    TiXmlElement* fresh = incoming.FirstChildElement("Screensaver");
    std::string ident = fresh ? Attribute(*fresh, "ident") : std::string();
    if (!fresh) {
      std::fprintf(stderr, "saver-manager: %s has no Screensaver element; not merged\n", path.c_str());
    } else if (!IsPlainIdent(ident)) {
      std::fprintf(stderr, "saver-manager: %s: ident \"%s\" is not a plain name; not merged\n", path.c_str(),
                   ident.c_str());
    } else if (TiXmlElement* known = FindScreensaver(ident)) {
      // The installer's attribute values overwrite the known entry's values. Attributes present
      // only in the known entry are kept. Order and active are forced after the copy.
      for (const TiXmlAttribute* a = fresh->FirstAttribute(); a; a = a->Next()) known->SetAttribute(a->Name(), a->Value());
      known->SetAttribute("order", "-1");
      known->SetAttribute("active", "true");
      // The updated screensaver is the one shown next.
      SetCurrentIdent(ident);
    } else {
      TiXmlElement added("Screensaver");
      for (const TiXmlAttribute* a = fresh->FirstAttribute(); a; a = a->Next()) added.SetAttribute(a->Name(), a->Value());
      // These are set after the copy so they win over whatever the installer's file said.
      added.SetAttribute("active", "true");
      added.SetAttribute("order", "-1");
      // A new entry must carry everything validation asks for, or no later
      // start could load the saved document. The file stays for a later,
      // complete installer (or a catalogue that learns the ident first).
      if (const char* missing = MissingScreensaverAttribute(added)) {
        std::fprintf(stderr, "saver-manager: %s: new screensaver \"%s\" lacks the attribute %s; not merged\n",
                     path.c_str(), ident.c_str(), missing);
        return;
      }
      // The new entry goes ahead of the existing ones, at the front of the list.
      if (TiXmlElement* first = screensavers->FirstChildElement("Screensaver")) {
        screensavers->InsertBeforeChild(first, added);
      } else {
        screensavers->InsertEndChild(added);
      }
    }
  } else {
    std::fprintf(stderr, "saver-manager: %s: %s; not merged\n", path.c_str(), error.c_str());
  }
  // When deletion fails, the file stays and the next Validate merges it again.
  if (unlink(path.c_str()) != 0) {
    std::fprintf(stderr, "saver-manager: cannot delete %s: %s\n", path.c_str(), std::strerror(errno));
  }
}

// Returns the first entry with a matching ident, or null before Validate has found Screensavers.
TiXmlElement* ConfigurationDocument::FindScreensaver(const std::string& ident) const {
  if (!screensavers) return nullptr;
  for (TiXmlElement* entry = screensavers->FirstChildElement("Screensaver"); entry;
       entry = entry->NextSiblingElement("Screensaver")) {
    if (AttributeIs(*entry, "ident", ident)) return entry;
  }
  return nullptr;
}

TiXmlElement* ConfigurationDocument::CurrentElement() const {
  return settings ? settings->FirstChildElement("Current") : nullptr;
}

std::string ConfigurationDocument::CurrentIdent() const {
  TiXmlElement* current = CurrentElement();
  return current ? Attribute(*current, "ident") : std::string();
}

void ConfigurationDocument::SetCurrentIdent(const std::string& ident) {
  if (TiXmlElement* current = CurrentElement()) current->SetAttribute("ident", ident.c_str());
}

// The target is install_path + "XML/configuration.xml", so install_path must end with a separator:
// "/opt/s/" gives "/opt/s/XML/configuration.xml". Save does not use install_path_.
bool ConfigurationDocument::Save(const std::string& install_path) {
  TiXmlPrinter printer;
  document_->Accept(&printer);
  const std::string& text = printer.Str();
  // The next start must be able to read what is written: a value holding a
  // stray byte (say Latin-1 text from a document that declared it) would
  // make the whole file unreadable.
  if (std::string problem = XmlSafetyProblem(text); !problem.empty()) {
    lastError = "The document would not read back (" + problem + "); not saved";
    return false;
  }

  std::string folder = install_path + "XML/";
  std::string target = folder + "configuration.xml";
  // Leftovers from killed saves are cleared before a new temporary is made.
  RemoveStaleTemporaryFiles(folder);
  std::string temp = folder + kTempPrefix + "XXXXXX";
  // mkstemp writes the chosen name into temp in place, so later unlink and rename calls use the
  // real file.
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    lastError = ErrnoText("Cannot create a temporary file in " + folder);
    return false;
  }
  // Keep the permissions of the file being replaced (mkstemp makes 0600).
  struct stat old {};
  mode_t mode = 0644;
  // The permission bits, special bits included, come from the file being replaced. When no target
  // exists the mode is 0644.
  if (stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
  if (fchmod(fd, mode) != 0) {
    // Not fatal: the data is what matters.
  }
  bool ok = WriteAll(fd, text.data(), text.size());
  // The data is synced before the rename, so the name never points at a file whose contents are
  // not yet on disk.
  if (ok) ok = fsync(fd) == 0;
  if (!ok) {
    lastError = ErrnoText("Cannot write " + temp);
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  // close can report write errors deferred from earlier writes.
  if (close(fd) != 0) {
    lastError = ErrnoText("Cannot write " + temp);
    unlink(temp.c_str());
    return false;
  }
  // The temporary sits in the target's folder, so the rename replaces the file in one step: a
  // reader sees either the old file or the new one.
  if (rename(temp.c_str(), target.c_str()) != 0) {
    lastError = ErrnoText("Cannot replace " + target);
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir_fd >= 0) {
    // A failed directory sync is ignored, because the new file is already in place.
    fsync(dir_fd);
    close(dir_fd);
  }
  return true;
}

}  // namespace manager
