/*
 * Draws one screensaver entry as a single self-painted panel: a framed screenshot, the title, up
 * to three description lines, the links and a right-aligned enable or disable toggle. The items
 * are not child windows but indexes into shown_ and rects_. ApplyLayout decides which items are
 * shown from the panel kind and the update check, PlaceItems computes their rectangles, and the
 * paint, mouse and key handlers read those arrays with hovered_item_ and focused_item_. Clicks and
 * keys end in ClickItem or Activate.
 */
#include "manager/ui/screensaver_panel.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>
#include <wx/tooltip.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "manager/core/safe_names.h"
#include "manager/core/screensaver_process.h"
#include "manager/core/xml_attributes.h"
#include "manager/ui/icons.h"
#include "manager/ui/interface_fonts.h"
#include "manager/ui/link_label.h"
#include "manager/ui/model/manager_model.h"

namespace manager::ui {
namespace {

constexpr int kShotWidth = 120;
constexpr int kShotHeight = 90;
constexpr int kFrame = 3;
constexpr int kMargin = 6;
constexpr int kDescriptionLines = 3;

const wxColour kCurrentFrame(49, 119, 255);
const wxColour kPlainFrame(200, 200, 200);
const wxColour kHoverFrame(213, 81, 9);
const wxColour kMarkerColour(255, 0, 0);

wxString FromText(const std::string& text) { return wxString::FromUTF8(text); }

// The screenshot fitted into the thumbnail, keeping its proportions.
wxBitmap Thumbnail(const std::string& path, wxSize box) {
  wxLogNull quiet;  // a broken picture leaves the area empty, without a box
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(path))) return {};
  // Scales by the tighter side. For example, 640x480 into 120x90 gives 0.1875 and 120x90, while
  // 800x400 gives min(0.15, 0.225) = 0.15 and 120x60.
  double scale = std::min(double(box.x) / image.GetWidth(), double(box.y) / image.GetHeight());
  // At least one pixel each way, so a very thin picture still rescales.
  int w = std::max(1, int(image.GetWidth() * scale)), h = std::max(1, int(image.GetHeight() * scale));
  image.Rescale(w, h, wxIMAGE_QUALITY_BILINEAR);
  return wxBitmap(image);
}

// Word-wrapped lines of text that fit width; the last one shortened with
// an ellipsis when there are more than max_lines.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width, int max_lines) {
  std::vector<wxString> lines;
  wxString line;
  // wxTOKEN_STRTOK merges runs of separators, so no empty words appear.
  wxStringTokenizer words(text, " \t\r\n", wxTOKEN_STRTOK);
  while (words.HasMoreTokens()) {
    wxString word = words.GetNextToken();
    wxString candidate = line.empty() ? word : line + " " + word;
    // A word is never moved to a new line while the current line is empty, so one word wider than
    // width stays whole on a line of its own.
    if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) lines.push_back(line);
  if (static_cast<int>(lines.size()) > max_lines) {
    // For example, five lines with max_lines 3 keep three, and the third gets " ..." appended and
    // is then shortened to width.
    lines.resize(max_lines);
    lines.back() = wxControl::Ellipsize(lines.back() + " ...", dc, wxELLIPSIZE_END, width);
  }
  return lines;
}

// One device context for measuring text, shared by every panel: making a
// context per panel costs more than the measuring.
wxDC& MeasuringDC() {
  static wxBitmap bitmap(1, 1);
  static wxMemoryDC dc(bitmap);
  return dc;
}

}  // namespace

wxString DownloadCaption(const std::string& install_size) {
  // install_size is read as a byte count: "5242880" gives 5.0 MB, and text that does not parse
  // gives 0.0.
  double megabytes = std::strtod(install_size.c_str(), nullptr) / 1048576.0;
  return wxString::Format("Download (%0.1f MB)", megabytes);
}

CMyScreensaverDialog::CMyScreensaverDialog(wxWindow* parent, ManagerModel& model, TiXmlElement& entry, bool offer,
                                           const PanelActions& actions)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      model_(model),
      entry_(entry),
      offer_(offer),
      kind_(offer ? PanelKind::More : KindOfInstalled(entry)),
      actions_(actions) {
  // The paint background style lets wxAutoBufferedPaintDC draw everything, including the white
  // fill, without a separate erase.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(*wxWHITE);
  SetFont(Fonts().normal);
  // Room for the screenshot, or for the title, the description lines and
  // the links, whichever is taller.
  wxDC& dc = MeasuringDC();
  dc.SetFont(Fonts().boldLarge);
  const int title_height = dc.GetCharHeight();
  dc.SetFont(Fonts().link);
  const int link_height = dc.GetCharHeight();
  dc.SetFont(Fonts().normal);
  // For example, character heights of 20 for the title and 15 otherwise give 20 + 4 + 3 × 15 = 69.
  // With the 6 gap and a 15-high link line that is 90, less than the 96 of the framed shot, so the
  // shot decides the height.
  text_height_ = title_height + FromDIP(4) + kDescriptionLines * dc.GetCharHeight();
  const int content = std::max(FromDIP(kShotHeight + 2 * kFrame), text_height_ + FromDIP(6) + link_height);
  SetMinSize(wxSize(FromDIP(400), content + 2 * FromDIP(kMargin)));

  Bind(wxEVT_PAINT, &CMyScreensaverDialog::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // The rectangles follow the client width, since the toggle sits at the right edge.
    PlaceItems();
    event.Skip();
  });
  Bind(wxEVT_MOTION, &CMyScreensaverDialog::OnMotion, this);
  // Leaving the panel clears the hover item, the tooltip, the shot highlight and the hand cursor.
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    SetHoveredItem(-1);
    if (shot_hover_) {
      shot_hover_ = false;
      Refresh();
    }
    SetCursor(wxNullCursor);
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    SetFocus();
    pressed_ = true;
    focused_item_ = ItemAt(event.GetPosition());
    Refresh();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    // Acts only on a press that began in this panel. The item under the release point, not the
    // press point, is clicked, and a release over no item activates the panel.
    if (!pressed_) return;
    pressed_ = false;
    int item = ItemAt(event.GetPosition());
    Refresh();
    if (item >= 0) {
      ClickItem(static_cast<Item>(item));
    } else {
      Activate();
    }
  });
  Bind(wxEVT_KEY_DOWN, &CMyScreensaverDialog::OnKey, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    focused_item_ = -1;
    Refresh();
    event.Skip();
  });

  // Sets shown_ and rects_ before the first paint or mouse event reads them.
  ApplyLayout();
}

// Compared by address: the panel is current only when the model's current entry is this very
// element. Offers never are.
bool CMyScreensaverDialog::IsCurrent() const { return !offer_ && model_.current() == &entry_; }

wxRect CMyScreensaverDialog::ScreenshotRect() const {
  return wxRect(FromDIP(kMargin), FromDIP(kMargin), FromDIP(kShotWidth + 2 * kFrame), FromDIP(kShotHeight + 2 * kFrame));
}

wxString CMyScreensaverDialog::ItemLabel(Item item) const {
  switch (item) {
    case kPreview: return "Preview";
    case kConfigure: return "Configure";
    case kUpdate: return "Update";
    case kDownload: return DownloadCaption(Attribute(entry_, "install_size"));
    case kToggle: return kind_ == PanelKind::Active ? "Disable" : "Enable";
    default: return {};
  }
}

wxString CMyScreensaverDialog::toggleTooltip() const {
  return kind_ == PanelKind::Active ? kDisableTip : kEnableTip;
}

void CMyScreensaverDialog::ApplyLayout() {
  // The kind is read again because enabling or disabling the entry changes it.
  kind_ = offer_ ? PanelKind::More : KindOfInstalled(entry_);
  const bool installed = kind_ != PanelKind::More;
  shown_[kPreview] = shown_[kConfigure] = shown_[kToggle] = installed;
  // The update link appears only after the update check has run and found an update.
  shown_[kUpdate] = installed && update_checked_ && update_available_;
  shown_[kDownload] = !installed;
  toggle_speed_ = kind_ == PanelKind::Active ? TooltipSpeed::Fast : TooltipSpeed::Normal;
  if (kind_ == PanelKind::Inactive) shot_hover_ = false;
  // Focus on an item that is now hidden falls back to the panel itself.
  if (focused_item_ >= 0 && !shown_[focused_item_]) focused_item_ = -1;
  // Hover is cleared so the tooltip is chosen again for the new kind.
  if (hovered_item_ != -1 || GetToolTip()) {
    hovered_item_ = -1;
    SetHoveredItem(-1);
  }
  PlaceItems();
  Refresh();
}

void CMyScreensaverDialog::CheckForUpdate() const {
  // Runs at most once per panel, and never for offers.
  if (update_checked_ || offer_) return;
  update_checked_ = true;
  update_available_ = IsUpdateAvailable(entry_);
}

bool CMyScreensaverDialog::ItemShown(Item item) const {
  if (item == kUpdate && !update_checked_) {
    CheckForUpdate();
    if (update_available_) const_cast<CMyScreensaverDialog*>(this)->ApplyLayout();
  }
  return shown_[item];
}

wxString CMyScreensaverDialog::PanelTooltip() const {
  if (kind_ == PanelKind::More) return kDownloadTip;
  // Only an active entry that is not current gets kStartRotationTip; current and inactive panels
  // show none.
  if (kind_ == PanelKind::Active && !IsCurrent()) return kStartRotationTip;
  return {};
}

void CMyScreensaverDialog::PlaceItems() {
  wxDC& dc = MeasuringDC();
  const wxSize size = GetClientSize();
  const int left = ScreenshotRect().GetRight() + FromDIP(12);
  dc.SetFont(Fonts().link);
  const int link_y = FromDIP(kMargin) + text_height_ + FromDIP(6);
  int x = left;
  // Links go left to right after the screenshot with a 16 DIP gap. A hidden link gets an empty
  // rectangle and takes no room, so with Preview and Configure hidden, Download starts at the
  // left.
  for (Item item : {kPreview, kConfigure, kUpdate, kDownload}) {
    rects_[item] = wxRect();
    if (!shown_[item]) continue;
    wxSize text = dc.GetTextExtent(ItemLabel(item));
    rects_[item] = wxRect(x, link_y, text.x + 2, text.y + 2);
    x += text.x + FromDIP(16);
  }
  rects_[kToggle] = wxRect();
  if (shown_[kToggle]) {
    dc.SetFont(Fonts().normal);
    // Sized for the wider of its two labels, so the button keeps its size when Enable turns into
    // Disable.
    wxSize text = dc.GetTextExtent("Disable");
    text.IncTo(dc.GetTextExtent("Enable"));
    const int icon = FromDIP(20);
    const wxSize button(icon + text.x + FromDIP(18), std::max(icon, text.y) + FromDIP(10));
    // Right-aligned 10 DIP from the edge and centred vertically.
    rects_[kToggle] = wxRect(size.x - button.x - FromDIP(10), (size.y - button.y) / 2, button.x, button.y);
  }
}

int CMyScreensaverDialog::ItemAt(const wxPoint& point) const {
  // Items are tested in index order and the first hit wins; -1 means none.
  for (int item = 0; item < kItemCount; ++item) {
    if (shown_[item] && rects_[item].Contains(point)) return item;
  }
  return -1;
}

void CMyScreensaverDialog::SetHoveredItem(int item) {
  // -1 is always processed again, so ApplyLayout can reset the tooltip even when nothing was
  // hovered.
  if (item == hovered_item_ && item != -1) return;
  hovered_item_ = item;
  // The toggle has its own tooltip and speed; elsewhere the panel's own.
  if (item == kToggle) {
    wxToolTip::SetDelay(TooltipDelayMs(toggle_speed_));
    wxToolTip::SetAutoPop(TooltipAutoPopMs(toggle_speed_));
    SetToolTip(toggleTooltip());
  } else if (wxString tip = PanelTooltip(); !tip.empty()) {
    wxToolTip::SetDelay(TooltipDelayMs(TooltipSpeed::Normal));
    wxToolTip::SetAutoPop(TooltipAutoPopMs(TooltipSpeed::Normal));
    SetToolTip(tip);
  } else {
    UnsetToolTip();
  }
  Refresh();
}

void CMyScreensaverDialog::OnMotion(wxMouseEvent& event) {
  const wxPoint at = event.GetPosition();
  int item = ItemAt(at);
  // The screenshot highlights only when the mouse is off every item, and not for inactive or
  // already current panels.
  bool over_shot = item < 0 && ScreenshotRect().Contains(at) && kind_ != PanelKind::Inactive && !IsCurrent();
  if (item != hovered_item_) SetHoveredItem(item);
  if (over_shot != shot_hover_) {
    shot_hover_ = over_shot;
    Refresh();
  }
  SetCursor(item >= 0 || over_shot ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void CMyScreensaverDialog::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Space and Enter act on the focused item, or on the panel when none is focused, like a click.
  if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    if (focused_item_ >= 0) {
      ClickItem(static_cast<Item>(focused_item_));
    } else {
      Activate();
    }
    return;
  }
  if (key == WXK_TAB) {
    // Tab walks the panel, then its links and the toggle, then leaves.
    const bool forward = !event.ShiftDown();
    int item = focused_item_;
    // Steps through item indexes, skipping hidden ones, until a shown item or either end is
    // reached.
    do {
      item += forward ? 1 : -1;
    } while (item >= 0 && item < kItemCount && !shown_[item]);
    if (item >= 0 && item < kItemCount) {
      focused_item_ = item;
      Refresh();
    } else if (!forward && item < 0 && focused_item_ >= 0) {
      focused_item_ = -1;
      Refresh();
    } else {
      // Past the last item, or Shift+Tab from the panel itself, focus moves to the next or
      // previous window.
      focused_item_ = -1;
      Navigate(forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
    }
    return;
  }
  event.Skip();
}

void CMyScreensaverDialog::ClickItem(Item item) {
  // Hidden items ignore clicks and keys, and actions left empty are skipped.
  if (!shown_[item]) return;
  switch (item) {
    case kPreview:
      if (actions_.preview) actions_.preview(entry_);
      break;
    case kConfigure:
      if (actions_.configure) actions_.configure(entry_);
      break;
    case kUpdate:
      if (actions_.update) actions_.update(entry_);
      break;
    case kDownload:
      if (actions_.download) actions_.download(entry_);
      break;
    case kToggle:
      Toggle();
      break;
    default:
      break;
  }
}

void CMyScreensaverDialog::Activate() {
  // Activating an active panel makes it current, an offer starts its download, and an inactive
  // panel does nothing.
  switch (kind_) {
    case PanelKind::Inactive:
      break;
    case PanelKind::Active:
      if (IsCurrent()) {
        UnsetToolTip();
      } else {
        shot_hover_ = false;
        SetCursor(wxNullCursor);
        model_.SetCurrent(entry_);
      }
      break;
    case PanelKind::More:
      if (actions_.download) actions_.download(entry_);
      break;
  }
}

void CMyScreensaverDialog::Toggle() {
  if (kind_ == PanelKind::Active) {
    // after_disable runs only when the model reports that the entry was disabled.
    if (model_.Disable(entry_) && actions_.after_disable) actions_.after_disable();
  } else if (kind_ == PanelKind::Inactive) {
    model_.Enable(entry_);
  }
}

void CMyScreensaverDialog::LoadScreenshot() {
  shot_tried_ = true;
  const std::string& install = model_.document().installPath();
  std::optional<std::string> path = ScreenshotPathOf(entry_, install);
  std::error_code ignored;
  // Falls back to Screenshots/default.jpg under the install path when the entry names no picture
  // or the file does not exist. The error code keeps the existence check from throwing.
  if (!path || !std::filesystem::exists(*path, ignored)) path = install + "Screenshots/default.jpg";
  shot_ = Thumbnail(*path, FromDIP(wxSize(kShotWidth, kShotHeight)));
}

void CMyScreensaverDialog::OnPaint(wxPaintEvent&) {
  // Loaded at the first paint: only the panels a person scrolls to pay for
  // their picture.
  if (!shot_tried_) LoadScreenshot();
  // The update check also waits for the first paint. Finding an update relays the panel out to add
  // the Update link before drawing.
  if (!update_checked_) {
    CheckForUpdate();
    if (update_available_) ApplyLayout();
  }
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const bool current = IsCurrent();
  const bool focused = HasFocus();

  const wxRect shot_rect = ScreenshotRect();
  // Current wins over hover: blue for the current entry, orange under the mouse, grey otherwise.
  const wxColour frame = current ? kCurrentFrame : shot_hover_ ? kHoverFrame : kPlainFrame;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(frame));
  dc.DrawRectangle(shot_rect);
  const wxRect inner = wxRect(shot_rect).Deflate(FromDIP(kFrame));
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(inner);
  if (shot_.IsOk()) {
    dc.DrawBitmap(shot_, inner.x + (inner.width - shot_.GetWidth()) / 2,
                  inner.y + (inner.height - shot_.GetHeight()) / 2);
  }

  // Title with the current mark, and the description, left of the toggle.
  const int left = shot_rect.GetRight() + FromDIP(12);
  int right = GetClientSize().x - FromDIP(8);
  // Text stops 8 DIP left of the toggle when the toggle is shown.
  if (shown_[kToggle]) right = rects_[kToggle].x - FromDIP(8);
  dc.SetFont(Fonts().boldLarge);
  dc.SetTextForeground(kind_ == PanelKind::Inactive ? wxColour(128, 128, 128) : *wxBLACK);
  // When the panel is current, room is kept after the title for the kPrimeSelection text.
  const int marker_room = current ? FromDIP(130) : 0;
  const wxString title = wxControl::Ellipsize(FromText(Attribute(entry_, "title")), dc, wxELLIPSIZE_END,
                                              std::max(10, right - left - marker_room));
  const int top = FromDIP(kMargin);
  dc.DrawText(title, left, top);
  const int title_height = dc.GetCharHeight();
  if (current) {
    const int title_width = dc.GetTextExtent(title).x;
    dc.SetFont(Fonts().bold);
    dc.SetTextForeground(kMarkerColour);
    // Placed right after the title and aligned to its bottom, although in a smaller font.
    dc.DrawText(kPrimeSelection, left + title_width, top + title_height - dc.GetCharHeight());
  }
  int y = top + title_height + FromDIP(4);
  dc.SetFont(Fonts().normal);
  dc.SetTextForeground(kind_ == PanelKind::Inactive ? wxColour(100, 100, 100) : wxColour(40, 40, 40));
  for (const wxString& line :
       WrapLines(dc, FromText(Attribute(entry_, "description")), right - left, kDescriptionLines)) {
    dc.DrawText(line, left, y);
    y += dc.GetCharHeight();
  }

  // The links: underlined, orange under the mouse.
  dc.SetFont(Fonts().link);
  for (Item item : {kPreview, kConfigure, kUpdate, kDownload}) {
    if (!shown_[item]) continue;
    dc.SetTextForeground(hovered_item_ == item ? CLinkLabel::HoverColour() : *wxBLACK);
    dc.DrawText(ItemLabel(item), rects_[item].x + 1, rects_[item].y + 1);
    // Focus rectangles are drawn only while the panel has keyboard focus.
    if (focused && focused_item_ == item) wxRendererNative::Get().DrawFocusRect(this, dc, rects_[item]);
  }

  // The toggle: a flat button with its icon, framed while under the mouse.
  if (shown_[kToggle]) {
    const wxRect button = rects_[kToggle];
    const bool lit = hovered_item_ == kToggle;
    if (lit) {
      dc.SetBrush(wxBrush(wxColour(250, 240, 232)));
      dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
      dc.DrawRectangle(button);
    }
    const int icon_size = FromDIP(20);
    wxBitmap icon = IconBitmap(kind_ == PanelKind::Active ? kIconDisable : kIconEnable, icon_size);
    const int icon_x = button.x + FromDIP(5);
    if (icon.IsOk()) dc.DrawBitmap(icon, icon_x, button.y + (button.height - icon_size) / 2, true);
    dc.SetFont(Fonts().normal);
    dc.SetTextForeground(lit ? kHoverFrame : *wxBLACK);
    const wxRect text(icon_x + icon_size + FromDIP(5), button.y, button.GetRight() - icon_x - icon_size - FromDIP(5),
                      button.height);
    dc.DrawLabel(ItemLabel(kToggle), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    if (focused && focused_item_ == kToggle) wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(button).Deflate(2));
  }

  // With focus but no focused item, the whole panel is framed.
  if (focused && focused_item_ < 0) wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(GetClientSize()).Deflate(1));
}

}  // namespace manager::ui
