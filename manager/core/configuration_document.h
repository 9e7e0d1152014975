#pragma once
// The manager's persistent state: XML/configuration.xml under the install
// folder, parsed into a TinyXML tree that is itself the in-memory model.
// Other code reads and writes attributes of its elements directly and the
// whole tree is written back by Save.
//
// Document shape: Configuration { Screensavers { Screensaver* }, News
// { Piece* }, Settings { Current, Cycling { ByRuns, ByTime } }, Poll
// { Case* } }. Validate checks every required element and attribute, sets the
// section handles, marks screensavers whose screenshot is gone as stale and
// merges the documents installers left in NewScreensavers/.

#include <tinyxml.h>

#include <memory>
#include <string>

namespace manager {

// The stamp that marks a catalogue entry (and the catalogue) as stale.
inline constexpr const char* kStaleStamp = "1970-01-01 03:00:00";

// The first attribute a Screensaver record needs to pass validation that
// the element lacks, in validation order; nullptr when it has them all.
// Whoever adds an entry to the catalogue checks it first.
const char* MissingScreensaverAttribute(const TiXmlElement& entry);

class ConfigurationDocument {
 public:
  // Parses install_path + "XML/configuration.xml" into a fresh document
  // (install_path ends with '/'). On failure lastError holds the parser's
  // description; Validate then fails at its first step.
  bool Load(const std::string& install_path);
  // Checks the structure in a fixed order, stopping at the first missing
  // element or attribute with lastError set; repairs screenshot stamps and,
  // once everything has passed, merges NewScreensavers/*.xml.
  bool Validate();
  // Writes the whole tree to install_path + "XML/configuration.xml" through a
  // temporary file that replaces the old one only once it is complete on
  // disk; on failure the old file is untouched and lastError says why.
  bool Save(const std::string& install_path);

  // The first Screensaver whose ident equals the text exactly; nullptr when
  // there is none (or the document has not been validated).
  TiXmlElement* FindScreensaver(const std::string& ident) const;

  // Merges one installer document NewScreensavers/<file_name> into the
  // catalogue and deletes the file whether or not it parsed. A new ident
  // whose record lacks attributes validation needs is not merged and its
  // file is kept (a line on standard error says so).
  void MergeNewScreensaver(const std::string& file_name);

  TiXmlDocument* document() const { return document_.get(); }
  // Section handles, set by Validate; valid until the next Load.
  TiXmlElement* configuration = nullptr;
  TiXmlElement* screensavers = nullptr;
  TiXmlElement* poll = nullptr;
  TiXmlElement* settings = nullptr;
  TiXmlElement* news = nullptr;
  std::string lastError;

  // The Settings/Current element (nullptr before validation).
  TiXmlElement* CurrentElement() const;
  std::string CurrentIdent() const;
  void SetCurrentIdent(const std::string& ident);

  const std::string& installPath() const { return install_path_; }
  std::string FilePath() const { return install_path_ + "XML/configuration.xml"; }

 private:
  bool CheckScreensaverEntries();
  void CheckScreenshot(TiXmlElement& entry);
  void MergeNewScreensavers();

  std::unique_ptr<TiXmlDocument> document_ = std::make_unique<TiXmlDocument>();
  std::string install_path_;
};

}  // namespace manager
