/*
 * Keeps the observer list and passes each edit to the core edit functions. An edit that really
 * alters the document marks unsaved changes and then tells the observers which kind of change it
 * was. The model registers itself with the application as its open window for as long as it lives.
 */
#include "manager/ui/model/manager_model.h"

#include <algorithm>

namespace manager {

ManagerModel::ManagerModel(ScreensaverManagerApp& app) : app_(app) {
  NormaliseListOrder(app_.installedScreensavers);
  app_.mainWindow = this;
}

ManagerModel::~ManagerModel() {
  // Clears the application's pointer only while it still points at this model, so a window
  // registered after it is left alone.
  if (app_.mainWindow == this) app_.mainWindow = nullptr;
}

int ManagerModel::AddObserver(Observer observer) {
  observers_.emplace_back(next_observer_, std::move(observer));
  // Ids start at 1 and only grow, so a removed id is not handed out again.
  return next_observer_++;
}

void ManagerModel::RemoveObserver(int id) {
  // An id that is not registered leaves the list unchanged.
  std::erase_if(observers_, [id](const auto& item) { return item.first == id; });
}

void ManagerModel::Notify(Change change) {
  // An observer may add or remove observers while being told.
  auto copy = observers_;
  // An observer removed during this call still hears this change, because the copy was taken
  // before the loop.
  for (auto& [id, observer] : copy) observer(change);
}

std::size_t ManagerModel::EnabledCount() const {
  return static_cast<std::size_t>(
      std::count_if(installed().begin(), installed().end(), [](TiXmlElement* e) { return IsEnabled(*e); }));
}

bool ManagerModel::Edited(bool changed, Change change) {
  // An edit that left the document as it was neither sets the flag nor notifies anyone.
  if (!changed) return false;
  // Observers hear Modified first and then the specific change, for example Modified and then
  // Lists.
  SetModified(true);
  Notify(change);
  return true;
}

bool ManagerModel::Enable(TiXmlElement& entry) {
  return Edited(EnableScreensaver(app_.configuration, app_.installedScreensavers, entry), Change::Lists);
}

bool ManagerModel::Disable(TiXmlElement& entry) {
  return Edited(DisableScreensaver(app_.configuration, app_.installedScreensavers, entry), Change::Lists);
}

bool ManagerModel::SetCurrent(TiXmlElement& entry) {
  return Edited(SetCurrentScreensaver(app_.configuration, app_.installedScreensavers, entry), Change::Current);
}

bool ManagerModel::SetRotationEnabled(bool enabled) {
  return Edited(manager::SetRotationEnabled(app_.configuration, enabled), Change::Rotation);
}

bool ManagerModel::SetRotationByRuns() {
  return Edited(manager::SetRotationByRuns(app_.configuration), Change::Rotation);
}

bool ManagerModel::SetRotationByTime() {
  return Edited(manager::SetRotationByTime(app_.configuration), Change::Rotation);
}

bool ManagerModel::SetRotationInterval(const std::string& label) {
  return Edited(manager::SetRotationInterval(app_.configuration, label), Change::Rotation);
}

bool ManagerModel::SetRunsPerScreensaver(const std::string& text) {
  return Edited(manager::SetRunsPerScreensaver(app_.configuration, text), Change::Rotation);
}

void ManagerModel::SetModified(bool modified) {
  // Saving clears the application's flag before telling the window, so the
  // observers hear of every call, not only of changes.
  app_.modified = modified;
  Notify(Change::Modified);
}

}  // namespace manager
