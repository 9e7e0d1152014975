#pragma once
// One screensaver in the manager window's lists: its screenshot, title and
// description, and what can be done with it. An installed screensaver offers
// Preview, Configure, Update (when a newer version is listed) and Enable or
// Disable; clicking an enabled one makes the rotation start from it (it is
// then marked " (Prime Selection)" and framed blue). An offered screensaver
// offers its download. The panel edits only through the model.

#include <tinyxml.h>
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <functional>

#include "manager/core/screensaver_list_edits.h"

namespace manager {
class ManagerModel;
}

namespace manager::ui {

class CHoverButton;
class CLinkLabel;

// What the window does for a panel's commands.
struct PanelActions {
  std::function<void(TiXmlElement&)> preview;
  std::function<void(TiXmlElement&)> configure;
  std::function<void(TiXmlElement&)> download;  // offers: download and install
  std::function<void(TiXmlElement&)> update;    // installed: download and run the newer installer
  std::function<void()> after_disable;          // the warning when nothing is enabled any more
};

// Texts of the panel.
inline constexpr const char* kStartRotationTip = "Start the rotation cycle from this screensaver";
inline constexpr const char* kDownloadTip = "Download and install this screensaver";
inline constexpr const char* kDisableTip = "Add this screensaver to the 'Currently Disabled' list";
inline constexpr const char* kEnableTip = "Add this screensaver to the 'Currently Showing' list";
inline constexpr const char* kPrimeSelection = " (Prime Selection)";
// "Download (%0.1f MB)" for an installer of the given size in bytes.
wxString DownloadCaption(const std::string& install_size);

class CMyScreensaverDialog : public wxPanel {
 public:
  CMyScreensaverDialog(wxWindow* parent, ManagerModel& model, TiXmlElement& entry, bool offer,
                       const PanelActions& actions);

  // Takes the kind, the current mark and the texts from the model again.
  void ApplyLayout();

  TiXmlElement& entry() const { return entry_; }
  PanelKind kind() const { return kind_; }
  bool IsCurrent() const;
  // What a click on the panel does: make it current, download it, or
  // nothing for a disabled one.
  void Activate();
  // Enable or Disable, as the toggle button does.
  void Toggle();

  CHoverButton* toggle() const { return toggle_; }
  CLinkLabel* previewLink() const { return preview_; }
  CLinkLabel* configureLink() const { return configure_; }
  CLinkLabel* updateLink() const { return update_; }
  CLinkLabel* downloadLink() const { return download_; }
  bool ScreenshotLoaded() const { return shot_.IsOk(); }
  wxRect ScreenshotRect() const;

 private:
  void OnPaint(wxPaintEvent& event);
  void LoadScreenshot();

  ManagerModel& model_;
  TiXmlElement& entry_;
  const bool offer_;
  PanelKind kind_;
  PanelActions actions_;
  bool hover_ = false;
  bool shot_tried_ = false;
  wxBitmap shot_;
  CLinkLabel* preview_ = nullptr;
  CLinkLabel* configure_ = nullptr;
  CLinkLabel* update_ = nullptr;
  CLinkLabel* download_ = nullptr;
  CHoverButton* toggle_ = nullptr;
};

}  // namespace manager::ui
