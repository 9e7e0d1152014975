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
#include "manager/ui/hover_button.h"

namespace manager {
class ManagerModel;
}

namespace manager::ui {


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

// A panel is one window that draws its links and its toggle button itself:
// the window lists hundreds of panels, and a toolkit window per link would
// make opening it slow. It still behaves as separate controls: each link and
// the toggle light up under the mouse, Tab walks through them, Space or
// Enter uses the one with the focus, and the toggle has its own tooltip.
class CMyScreensaverDialog : public wxPanel {
 public:
  enum Item { kPreview, kConfigure, kUpdate, kDownload, kToggle, kItemCount };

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

  // Whether the link or button is there; Update only once a newer version
  // is listed (checked when the panel is first drawn or asked).
  bool ItemShown(Item item) const;
  // The panel's tooltip where the mouse is not over the toggle.
  wxString PanelTooltip() const;
  wxString ItemLabel(Item item) const;
  // What clicking the link or button does.
  void ClickItem(Item item);
  TooltipSpeed toggleTooltipSpeed() const { return toggle_speed_; }
  wxString toggleTooltip() const;
  bool ScreenshotLoaded() const { return shot_.IsOk(); }
  wxRect ScreenshotRect() const;

  bool AcceptsFocus() const override { return true; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void PlaceItems();
  void LoadScreenshot();
  int ItemAt(const wxPoint& point) const;
  void SetHoveredItem(int item);

  ManagerModel& model_;
  TiXmlElement& entry_;
  const bool offer_;
  PanelKind kind_;
  PanelActions actions_;
  void CheckForUpdate() const;
  mutable bool update_checked_ = false;
  mutable bool update_available_ = false;
  bool shot_hover_ = false;
  bool shot_tried_ = false;
  wxBitmap shot_;
  bool shown_[kItemCount] = {};
  wxRect rects_[kItemCount];
  int hovered_item_ = -1;
  int focused_item_ = -1;  // -1: the panel itself
  bool pressed_ = false;
  TooltipSpeed toggle_speed_ = TooltipSpeed::Normal;
  int text_height_ = 0;
};

}  // namespace manager::ui
