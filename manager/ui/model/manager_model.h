#pragma once
// What the manager window shows and edits, without the window: the
// configuration tree and its lists, the edits a person makes, and the
// unsaved-changes flag. Views register as observers and redraw from the
// model when it says what changed; they never edit the tree themselves.

#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

#include "manager/core/manager_app.h"
#include "manager/core/rotation_options.h"
#include "manager/core/screensaver_list_edits.h"

namespace manager {

class ManagerModel : public MainWindow {
 public:
  enum class Change {
    Lists,       // the installed list changed order or membership of its groups
    Current,     // another screensaver is current
    Rotation,    // the rotation options changed
    Modified,    // the unsaved-changes flag changed
    Catalogue,   // the catalogue, news or poll were replaced (web update)
  };
  using Observer = std::function<void(Change)>;

  // Registers itself as the application's open window for its lifetime.
  explicit ManagerModel(ScreensaverManagerApp& app);
  ~ManagerModel() override;
  ManagerModel(const ManagerModel&) = delete;
  ManagerModel& operator=(const ManagerModel&) = delete;

  int AddObserver(Observer observer);
  void RemoveObserver(int id);
  // Tells every observer; the web layer calls it after replacing documents.
  void Notify(Change change);

  ScreensaverManagerApp& app() { return app_; }
  ConfigurationDocument& document() { return app_.configuration; }
  const ScreensaverList& installed() const { return app_.installedScreensavers; }
  const ScreensaverList& available() const { return app_.availableScreensavers; }
  TiXmlElement* current() const { return CurrentEntry(app_.configuration, app_.installedScreensavers); }
  std::size_t EnabledCount() const;

  // The edits; each returns whether the document changed and then marks
  // unsaved changes and tells the observers.
  bool Enable(TiXmlElement& entry);
  bool Disable(TiXmlElement& entry);
  bool SetCurrent(TiXmlElement& entry);
  bool SetRotationEnabled(bool enabled);
  bool SetRotationByRuns();
  bool SetRotationByTime();
  bool SetRotationInterval(const std::string& label);
  bool SetRunsPerScreensaver(const std::string& text);
  RotationOptions rotation() const { return ReadRotationOptions(app_.configuration); }

  // Whether screensavers are installed but none is enabled.
  bool NothingEnabled() const { return NoScreensaverEnabled(app_.installedScreensavers); }

  bool modified() const { return app_.modified; }
  void SetModified(bool modified) override;
  // Writes the tree to configuration.xml and clears the flag.
  void Save() { app_.SaveConfiguration(); }

 private:
  bool Edited(bool changed, Change change);

  ScreensaverManagerApp& app_;
  std::vector<std::pair<int, Observer>> observers_;
  int next_observer_ = 1;
};

}  // namespace manager
