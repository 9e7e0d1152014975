#include "manager/ui/screensaver_panel.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/tokenzr.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "manager/core/safe_names.h"
#include "manager/core/screensaver_process.h"
#include "manager/core/xml_attributes.h"
#include "manager/ui/hover_button.h"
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
  double scale = std::min(double(box.x) / image.GetWidth(), double(box.y) / image.GetHeight());
  int w = std::max(1, int(image.GetWidth() * scale)), h = std::max(1, int(image.GetHeight() * scale));
  image.Rescale(w, h, wxIMAGE_QUALITY_BILINEAR);
  return wxBitmap(image);
}

// Word-wrapped lines of text that fit width; the last one shortened with
// an ellipsis when there are more than max_lines.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width, int max_lines) {
  std::vector<wxString> lines;
  wxString line;
  wxStringTokenizer words(text, " \t\r\n", wxTOKEN_STRTOK);
  while (words.HasMoreTokens()) {
    wxString word = words.GetNextToken();
    wxString candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) lines.push_back(line);
  if (static_cast<int>(lines.size()) > max_lines) {
    lines.resize(max_lines);
    lines.back() = wxControl::Ellipsize(lines.back() + " ...", dc, wxELLIPSIZE_END, width);
  }
  return lines;
}

}  // namespace

wxString DownloadCaption(const std::string& install_size) {
  double megabytes = std::strtod(install_size.c_str(), nullptr) / 1048576.0;
  return wxString::Format("Download (%0.1f MB)", megabytes);
}

CMyScreensaverDialog::CMyScreensaverDialog(wxWindow* parent, ManagerModel& model, TiXmlElement& entry, bool offer,
                                           const PanelActions& actions)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxWANTS_CHARS),
      model_(model),
      entry_(entry),
      offer_(offer),
      kind_(offer ? PanelKind::More : KindOfInstalled(entry)),
      actions_(actions) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(*wxWHITE);
  SetFont(Fonts().normal);

  auto* links = new wxBoxSizer(wxHORIZONTAL);
  auto add_link = [&](const wxString& text, auto handler) {
    auto* link = new CLinkLabel(this, wxID_ANY, text);
    link->Bind(wxEVT_BUTTON, handler);
    links->Add(link, 0, wxRIGHT, FromDIP(14));
    return link;
  };
  if (offer_) {
    download_ = add_link(DownloadCaption(Attribute(entry_, "install_size")), [this](wxCommandEvent&) {
      if (actions_.download) actions_.download(entry_);
    });
  } else {
    preview_ = add_link("Preview", [this](wxCommandEvent&) {
      if (actions_.preview) actions_.preview(entry_);
    });
    configure_ = add_link("Configure", [this](wxCommandEvent&) {
      if (actions_.configure) actions_.configure(entry_);
    });
    update_ = add_link("Update", [this](wxCommandEvent&) {
      if (actions_.update) actions_.update(entry_);
    });
    toggle_ = new CHoverButton(this, wxID_ANY, "Disable");
    toggle_->SetIconAlignment(CHoverButton::kIconLeft);
    toggle_->SetFocusRectangle(true);
    for (int index : {CHoverButton::kBackground, CHoverButton::kHoverBackground}) {
      toggle_->SetButtonColour(index, *wxWHITE, false);
    }
    toggle_->SetButtonColour(CHoverButton::kHoverText, kHoverFrame, false);
    toggle_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Toggle(); });
  }

  // Height for the title, the description lines and the links.
  wxClientDC dc(this);
  dc.SetFont(Fonts().boldLarge);
  int title_height = dc.GetCharHeight();
  dc.SetFont(Fonts().normal);
  int text_height = title_height + kDescriptionLines * dc.GetCharHeight() + FromDIP(8);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(FromDIP(1), text_height, 1, wxEXPAND);
  column->Add(links, 0, wxTOP, FromDIP(2));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(FromDIP(kShotWidth + 2 * kFrame + 2 * kMargin), FromDIP(kShotHeight + 2 * kFrame), 0);
  row->Add(column, 1, wxEXPAND | wxLEFT, FromDIP(4));
  if (toggle_) row->Add(toggle_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(8));
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(row, 1, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(kMargin));
  SetSizer(outer);

  Bind(wxEVT_PAINT, &CMyScreensaverDialog::OnPaint, this);
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    bool over = ScreenshotRect().Contains(event.GetPosition()) && kind_ != PanelKind::Inactive && !IsCurrent();
    if (over != hover_) {
      hover_ = over;
      SetCursor(over ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
      Refresh();
    }
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    if (!hover_) return;
    hover_ = false;
    SetCursor(wxNullCursor);
    Refresh();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Activate(); });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    int key = event.GetKeyCode();
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      Activate();
    } else {
      event.Skip();
    }
  });
  auto repaint = [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  };
  Bind(wxEVT_SET_FOCUS, repaint);
  Bind(wxEVT_KILL_FOCUS, repaint);

  ApplyLayout();
}

bool CMyScreensaverDialog::IsCurrent() const { return !offer_ && model_.current() == &entry_; }

wxRect CMyScreensaverDialog::ScreenshotRect() const {
  return wxRect(FromDIP(kMargin), FromDIP(kMargin), FromDIP(kShotWidth + 2 * kFrame), FromDIP(kShotHeight + 2 * kFrame));
}

void CMyScreensaverDialog::ApplyLayout() {
  kind_ = offer_ ? PanelKind::More : KindOfInstalled(entry_);
  switch (kind_) {
    case PanelKind::Active:
      SetToolTip(IsCurrent() ? wxString() : wxString(kStartRotationTip));
      toggle_->SetLabel("Disable");
      toggle_->SetIcons(IconBitmap(kIconDisable, FromDIP(20)));
      toggle_->SetTooltipText(kDisableTip);
      toggle_->SetTooltipSpeed(TooltipSpeed::Fast);
      break;
    case PanelKind::Inactive:
      UnsetToolTip();
      toggle_->SetLabel("Enable");
      toggle_->SetIcons(IconBitmap(kIconEnable, FromDIP(20)));
      toggle_->SetTooltipText(kEnableTip);
      toggle_->SetTooltipSpeed(TooltipSpeed::Normal);
      break;
    case PanelKind::More:
      SetToolTip(kDownloadTip);
      break;
  }
  if (toggle_) {
    toggle_->InvalidateBestSize();
    toggle_->SetMinSize(toggle_->GetBestSize() + FromDIP(wxSize(6, 4)));
  }
  if (update_) update_->Show(kind_ != PanelKind::More && IsUpdateAvailable(entry_));
  if (!IsCurrent() && hover_ && kind_ == PanelKind::Inactive) hover_ = false;
  Layout();
  Refresh();
}

void CMyScreensaverDialog::Activate() {
  switch (kind_) {
    case PanelKind::Inactive:
      break;
    case PanelKind::Active:
      if (IsCurrent()) {
        UnsetToolTip();
      } else {
        hover_ = false;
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
  if (!path || !std::filesystem::exists(*path, ignored)) path = install + "Screenshots/default.jpg";
  shot_ = Thumbnail(*path, FromDIP(wxSize(kShotWidth, kShotHeight)));
}

void CMyScreensaverDialog::OnPaint(wxPaintEvent&) {
  // Loaded at the first paint: only the panels a person scrolls to pay for
  // their picture.
  if (!shot_tried_) LoadScreenshot();
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const bool current = IsCurrent();

  const wxRect shot_rect = ScreenshotRect();
  const wxColour frame = current ? kCurrentFrame : hover_ ? kHoverFrame : kPlainFrame;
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

  // Title, the marker and the description, left of the toggle.
  const int left = shot_rect.GetRight() + FromDIP(12);
  int right = GetClientSize().x - FromDIP(8);
  if (toggle_) right = toggle_->GetPosition().x - FromDIP(8);
  int y = FromDIP(kMargin);
  dc.SetFont(Fonts().boldLarge);
  dc.SetTextForeground(kind_ == PanelKind::Inactive ? wxColour(128, 128, 128) : *wxBLACK);
  const wxString title = wxControl::Ellipsize(FromText(Attribute(entry_, "title")), dc, wxELLIPSIZE_END,
                                              std::max(10, right - left - (current ? FromDIP(130) : 0)));
  dc.DrawText(title, left, y);
  if (current) {
    const int title_width = dc.GetTextExtent(title).x;
    const int title_height = dc.GetCharHeight();
    dc.SetFont(Fonts().bold);
    dc.SetTextForeground(kMarkerColour);
    dc.DrawText(kPrimeSelection, left + title_width, y + title_height - dc.GetCharHeight());
  }
  dc.SetFont(Fonts().boldLarge);
  y = FromDIP(kMargin) + dc.GetCharHeight() + FromDIP(4);
  dc.SetFont(Fonts().normal);
  dc.SetTextForeground(kind_ == PanelKind::Inactive ? wxColour(100, 100, 100) : wxColour(40, 40, 40));
  for (const wxString& line :
       WrapLines(dc, FromText(Attribute(entry_, "description")), right - left, kDescriptionLines)) {
    dc.DrawText(line, left, y);
    y += dc.GetCharHeight();
  }

  if (HasFocus()) wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(GetClientSize()).Deflate(1));
}

}  // namespace manager::ui
