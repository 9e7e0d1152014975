/*
 * Builds and runs the manager's main dialog: a menu column of page buttons, a captioned area of
 * scroll pages, a rotation-options box shown only on the My Screensavers page, and a bottom row of
 * links with OK, Cancel and Apply. Pages other than My Screensavers are built the first time
 * ShowPage reaches them, and built_ records which pages exist. The window observes the model and
 * rearranges, relays out or rebuilds its pages on each change. Web features go through WebHooks
 * and fall back to a not-available message when a hook is empty. Finish sets closed_ and then ends
 * the modal loop or hides the window.
 */
#include "manager/ui/main_window.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <chrono>
#include <thread>

#include "manager/core/registry_path.h"
#include "manager/core/screensaver_process.h"
#include "manager/core/xml_attributes.h"
#include "manager/ui/about_dialog.h"
#include "manager/ui/contact_page.h"
#include "manager/ui/icons.h"
#include "manager/ui/interface_fonts.h"
#include "manager/ui/link_label.h"
#include "manager/ui/list_heading.h"
#include "manager/ui/message_box_extent.h"
#include "manager/ui/model/manager_model.h"
#include "manager/ui/model/start_prompts.h"
#include "manager/ui/news_page.h"
#include "manager/ui/page_button.h"
#include "manager/ui/rotation_options_panel.h"
#include "manager/ui/scroll_page.h"
#include "manager/ui/screensaver_panel.h"
#include "manager/ui/subscribe_strip.h"
#include "platform/system/system.h"

namespace manager::ui {
namespace sys = platform::system;

namespace {

constexpr int kPageGroup = 1;
constexpr int kIconSize = 32;
// The maker's web site, unless the registry names another.
constexpr const char* kDefaultWebServer = "http://127.0.0.1:8642";

struct PageInfo {
  const char* label;
  int icon;
};
// Indexed by Page; "&&" is how wx writes a literal ampersand in a label, and it is removed again
// for the page caption.
constexpr PageInfo kPages[CMainWindow::kPageCount] = {
    {"My Screensavers", kIconMyScreensavers},
    {"More Screensavers", kIconMoreScreensavers},
    {"News && Polls", kIconNews},
    {"Contact Us", kIconContact},
};

wxString Caption() { return wxString::FromUTF8(kManagerCaption); }

std::string WebServer() {
  std::string server = ReadRegistryString(ManagerValue("WebServer"));
  if (server.empty()) server = kDefaultWebServer;
  if (server.find("://") == std::string::npos) server = "http://" + server;
  return server;
}

// The web address as a person reads it: without the scheme.
wxString ShownAddress(const std::string& url) {
  std::string shown = url.substr(url.find("://") + 3);
  if (!shown.empty() && shown.back() == '/') shown.pop_back();
  return wxString::FromUTF8(shown);
}

}  // namespace

CMainWindow::CMainWindow(ManagerModel& model, const WebHooks& hooks)
    : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(kMainWindowTitle), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      model_(model),
      hooks_(hooks) {
  // An empty icon comes first; it is replaced by the 48-pixel app icon only when that resource
  // loads.
  SetIcon(wxIcon());
  {
    wxBitmap app_icon = IconBitmap(kIconApp, 48);
    if (app_icon.IsOk()) {
      wxIcon icon;
      icon.CopyFromBitmap(app_icon);
      SetIcon(icon);
    }
  }
  // Frozen while the controls are built; thawed once the size is settled.
  Freeze();

  // The menu column: the four pages, Help and Web Update.
  auto* menu_box = new wxStaticBoxSizer(wxVERTICAL, this, "Menu");
  wxStaticBox* menu = menu_box->GetStaticBox();
  // Each menu button gets its icon, scaled to 32 DIP, above its text, plus a focus rectangle and a
  // light-blue hover background that is set without a repaint.
  auto style_button = [this](CHoverButton* button, int icon) {
    button->SetIcons(IconBitmap(icon, FromDIP(kIconSize)));
    button->SetIconAlignment(CHoverButton::kIconAbove);
    button->SetFocusRectangle(true);
    button->SetButtonColour(CHoverButton::kHoverBackground, wxColour(226, 236, 252), false);
  };
  for (int i = 0; i < kPageCount; ++i) {
    auto* button = new CPageButton(menu, wxID_ANY, kPages[i].label, kPageGroup);
    style_button(button, kPages[i].icon);
    // Each page button shows its own page; i is captured by value.
    button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { ShowPage(static_cast<Page>(i)); });
    page_buttons_[i] = button;
    menu_box->Add(button, 0, wxEXPAND | wxALL, FromDIP(2));
  }
  auto* help = new CHoverButton(menu, wxID_HELP, "Help");
  style_button(help, kIconHelp);
  help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelp(); });
  menu_box->Add(help, 0, wxEXPAND | wxALL, FromDIP(2));
  auto* web_update = new CHoverButton(menu, wxID_ANY, "Web Update");
  style_button(web_update, kIconWebUpdate);
  web_update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunWebUpdate(); });
  menu_box->Add(web_update, 0, wxEXPAND | wxALL, FromDIP(2));

  // The page area and, under it, the rotation options.
  page_box_ = new wxStaticBoxSizer(wxVERTICAL, this, "Custom Caption");
  for (int i = 0; i < kPageCount; ++i) {
    // One scroll page per menu entry, all hidden until ShowPage shows one.
    pages_[i] = new CScrollDialog(page_box_->GetStaticBox());
    pages_[i]->SetSizer(new wxBoxSizer(wxVERTICAL));
    pages_[i]->Hide();
    page_box_->Add(pages_[i], 1, wxEXPAND | wxALL, FromDIP(4));
  }
  options_box_ = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
  options_ = new CRotationOptionsDialog(options_box_->GetStaticBox(), model_);
  options_box_->Add(options_, 0, wxEXPAND | wxALL, FromDIP(6));

  // The bottom row: the maker's address and About on the left, the
  // dialog's buttons on the right.
  const std::string home = WebServer() + "/";
  auto* address = new CLinkLabel(this, wxID_ANY, ShownAddress(home));
  address->Bind(wxEVT_BUTTON, [home](wxCommandEvent&) { manager::OpenHomePage(home); });
  // The desktop offers no system menu to add About to; it gets its own link.
  auto* about = new CLinkLabel(this, wxID_ABOUT, "About Halvorn Screensaver Manager");
  about->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAbout(); });
  auto* ok = new wxButton(this, wxID_OK, "OK");
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  apply_ = new wxButton(this, wxID_APPLY, "Apply");
  // Apply stays disabled until a Modified change finds unsaved edits in the model.
  apply_->Disable();
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAndClose(); });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelAndClose(); });
  apply_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
  ok->SetDefault();

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(page_box_, 1, wxEXPAND);
  right->Add(options_box_, 0, wxEXPAND | wxTOP, FromDIP(6));
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(menu_box, 0, wxEXPAND | wxRIGHT, FromDIP(8));
  body->Add(right, 1, wxEXPAND);
  auto* links = new wxBoxSizer(wxVERTICAL);
  links->Add(address, 0, wxBOTTOM, FromDIP(2));
  links->Add(about);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(links, 1, wxALIGN_CENTER_VERTICAL);
  bottom->Add(ok, 0, wxLEFT, FromDIP(6));
  bottom->Add(cancel, 0, wxLEFT, FromDIP(6));
  bottom->Add(apply_, 0, wxLEFT, FromDIP(6));
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(body, 1, wxEXPAND | wxALL, FromDIP(8));
  all->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
  SetSizer(all);

  BuildMyPage();
  ShowPage(kMyPage);
  // The size of the original dialog, grown when the fonts ask for more.
  SetMinSize(ConvertDialogToPixels(wxSize(465, 375)));
  Fit();
  wxSize size = ConvertDialogToPixels(wxSize(465, 375));
  size.IncTo(GetSize());
  SetSize(size);
  Thaw();
  CentreOnScreen();

  Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    // Skip lets the default painting run; the rest reacts only to the first paint of a window that
    // is not minimised.
    event.Skip();
    if (painted_ || IsIconized()) return;
    // painted_ also tells the subscribe strip whether the window has appeared.
    painted_ = true;
    if (onFirstPaint) onFirstPaint();
    // Asked outside the paint, once the window is on the screen.
    CallAfter([this] { RunStartPrompts(); });
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close from the title bar is refused when CloseFromTitleBar returns false, that is, when
    // the user cancelled the save question, unless the close cannot be vetoed.
    if (!CloseFromTitleBar() && event.CanVeto()) event.Veto();
  });
  // Wheel events anywhere in the dialog scroll the page being shown.
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { pages_[shown_]->ScrollByWheel(event); });
  // The token is removed again in the destructor, so the model does not call a destroyed window.
  observer_ = model_.AddObserver([this](ManagerModel::Change change) { OnModelChange(static_cast<int>(change)); });
}

CMainWindow::~CMainWindow() { model_.RemoveObserver(observer_); }

// Wires a panel's buttons to the model and the web hooks and registers the panel in panels_ under
// its entry's address. ArrangeMyPage and OnModelChange look panels up there with at(), so every
// installed entry needs one.
CMyScreensaverDialog* CMainWindow::AddPanel(CScrollDialog* page, TiXmlElement& entry, bool offer) {
  PanelActions actions;
  actions.preview = [this](TiXmlElement& e) { model_.app().StartScreensaverProcess(e); };
  actions.configure = [this](TiXmlElement& e) { ConfigureScreensaver(e, model_.app().systemDirectory); };
  actions.download = [this](TiXmlElement& e) { CallWebHook(hooks_.download, e); };
  actions.update = [this](TiXmlElement& e) { CallWebHook(hooks_.update, e); };
  actions.after_disable = [this] { WarnIfNothingEnabled(); };
  auto* panel = new CMyScreensaverDialog(page, model_, entry, offer, actions);
  panels_[&entry] = panel;
  page->ForwardWheelOf(panel);
  return panel;
}

void CMainWindow::BuildMyPage() {
  CScrollDialog* page = pages_[kMyPage];
  showing_heading_ = new CListHeading(page, "Currently Showing");
  disabled_heading_ = new CListHeading(page, "Currently Disabled", kDisabledExplanation);
  page->ForwardWheelOf(showing_heading_);
  page->ForwardWheelOf(disabled_heading_);
  // One panel per installed entry, created before ArrangeMyPage places them.
  for (TiXmlElement* entry : model_.installed()) AddPanel(page, *entry, false);
  built_[kMyPage] = true;
  ArrangeMyPage(false);
  page->ContentChanged(true);
}

void CMainWindow::ArrangeMyPage(bool panels_changed) {
  CScrollDialog* page = pages_[kMyPage];
  wxSizer* sizer = page->GetSizer();
  // Detaches the children without destroying them; the same headings and panels are added back in
  // the new order.
  sizer->Clear(false);
  sizer->Add(showing_heading_, 0, wxEXPAND | wxALL, FromDIP(4));
  bool disabled_group = false;
  // The Disabled heading goes before the first disabled entry, and every entry after it stays
  // under that heading whatever its state. For example, enabled A and disabled B and C give
  // Showing, A, Disabled, B, C; with no disabled entry the heading goes last.
  for (TiXmlElement* entry : model_.installed()) {
    if (!disabled_group && !manager::IsEnabled(*entry)) {
      sizer->Add(disabled_heading_, 0, wxEXPAND | wxALL, FromDIP(4));
      disabled_group = true;
    }
    CMyScreensaverDialog* panel = panels_.at(entry);
    // Panels redo their own layout only when the lists have changed.
    if (panels_changed) panel->ApplyLayout();
    sizer->Add(panel, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(4));
  }
  if (!disabled_group) sizer->Add(disabled_heading_, 0, wxEXPAND | wxALL, FromDIP(4));
  sizer->AddSpacer(FromDIP(7));
  page->FitInside();
  page->Layout();
  page->Refresh();
}

void CMainWindow::BuildMorePage() {
  CScrollDialog* page = pages_[kMorePage];
  wxSizer* sizer = page->GetSizer();
  auto* heading = new CListHeading(page, "Download New Screensavers", kOffersExplanation);
  page->ForwardWheelOf(heading);
  sizer->Add(heading, 0, wxEXPAND | wxALL, FromDIP(4));
  for (TiXmlElement* entry : model_.available()) {
    // Offer panels, built with offer set, one for each available entry.
    sizer->Add(AddPanel(page, *entry, true), 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(4));
  }
  sizer->AddSpacer(FromDIP(7));
  built_[kMorePage] = true;
  page->ContentChanged(true);
}

void CMainWindow::BuildNewsPage() {
  CScrollDialog* page = pages_[kNewsPage];
  wxSizer* sizer = page->GetSizer();
  ConfigurationDocument& document = model_.document();
  // The strip gets the subscribe hook, or the not-available message when there is no hook, and a
  // check of painted_.
  subscribe_ = new CDialogSubscribe(
      page,
      [this](CDialogSubscribe& strip) {
        if (hooks_.subscribe) {
          hooks_.subscribe(*this, strip);
        } else {
          NotAvailable(kNotAvailableYet);
        }
      },
      [this] { return painted_; });
  page->ForwardWheelOf(subscribe_);
  sizer->Add(subscribe_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
  auto* news_heading = new CListHeading(page, "Latest News");
  sizer->Add(news_heading, 0, wxEXPAND | wxALL, FromDIP(4));
  page->ForwardWheelOf(news_heading);
  if (document.news) {
    // Each Piece child of the news element becomes a panel, in document order; with no news
    // element the heading stands alone.
    for (TiXmlElement* piece = document.news->FirstChildElement("Piece"); piece;
         piece = piece->NextSiblingElement("Piece")) {
      auto* panel = new CDialogPieceOfNews(page, *piece, document.installPath());
      page->ForwardWheelOf(panel);
      sizer->Add(panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(6));
    }
  }
  auto* poll_heading = new CListHeading(page, "Current Poll");
  page->ForwardWheelOf(poll_heading);
  sizer->Add(poll_heading, 0, wxEXPAND | wxALL, FromDIP(4));
  // The poll panel exists only when the document has a poll, so vote_ may stay null.
  if (document.poll) {
    PollActions actions;
    actions.submit = [this](TiXmlElement& poll, TiXmlElement& answer) { CallWebHook(hooks_.vote, poll, answer); };
    actions.view_results = [this](TiXmlElement& poll) { CallWebHook(hooks_.poll_results, poll); };
    vote_ = new CDialogVote(page, *document.poll, actions);
    page->ForwardWheelOf(vote_);
    sizer->Add(vote_, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(4));
  }
  sizer->AddSpacer(FromDIP(7));
  built_[kNewsPage] = true;
  page->ContentChanged(true);
}

void CMainWindow::BuildContactPage() {
  CScrollDialog* page = pages_[kContactPage];
  contact_ = new CDialogContact(page, [this](CDialogContact& form) { CallWebHook(hooks_.send_contact, form); });
  page->GetSizer()->Add(contact_, 1, wxEXPAND | wxALL, FromDIP(4));
  built_[kContactPage] = true;
  page->ContentChanged(true);
}

void CMainWindow::RebuildPages() {
  Freeze();
  // Panels and news widgets are about to be destroyed along with their pages, so every pointer to
  // them is dropped first.
  panels_.clear();
  vote_ = nullptr;
  subscribe_ = nullptr;
  contact_ = nullptr;
  for (int i = 0; i < kPageCount; ++i) {
    if (i == kContactPage) continue;  // the form keeps what was typed
    pages_[i]->GetSizer()->Clear(true);
    built_[i] = false;
  }
  // The contact page is kept as it was; its form pointer is found again among the sizer's windows.
  built_[kContactPage] = pages_[kContactPage]->GetSizer()->GetItemCount() > 0;
  for (wxSizerItem* item : pages_[kContactPage]->GetSizer()->GetChildren()) {
    if (auto* form = dynamic_cast<CDialogContact*>(item->GetWindow())) contact_ = form;
  }
  BuildMyPage();
  // ShowPage builds the previously shown page anew, because its built_ flag is now false.
  Page shown = shown_;
  shown_ = kMyPage;
  ShowPage(shown);
  Thaw();
}

void CMainWindow::ShowPage(Page page) {
  // Pages are built when first shown; My Screensavers is built in the constructor and again after
  // each rebuild.
  if (!built_[page]) {
    if (page == kMorePage) BuildMorePage();
    if (page == kNewsPage) BuildNewsPage();
    if (page == kContactPage) BuildContactPage();
  }
  page_buttons_[page]->Choose();
  for (int i = 0; i < kPageCount; ++i) pages_[i]->Show(i == page);
  page_box_->GetStaticBox()->SetLabelText(wxControl::RemoveMnemonics(kPages[page].label));
  // The rotation options belong to the installed lists.
  GetSizer()->Show(options_box_, page == kMyPage, true);
  shown_ = page;
  Layout();
  // FitInside runs after Layout so the scroll area matches the page's new size.
  pages_[page]->FitInside();
}

CMyScreensaverDialog* CMainWindow::PanelOf(const TiXmlElement* entry) const {
  auto found = panels_.find(entry);
  return found == panels_.end() ? nullptr : found->second;
}

// Panels in sizer order, with headings and spacers skipped, which after ArrangeMyPage is their
// order on screen.
std::vector<CMyScreensaverDialog*> CMainWindow::MyPanelsInOrder() const {
  std::vector<CMyScreensaverDialog*> panels;
  for (wxSizerItem* item : pages_[kMyPage]->GetSizer()->GetChildren()) {
    if (auto* panel = dynamic_cast<CMyScreensaverDialog*>(item->GetWindow())) panels.push_back(panel);
  }
  return panels;
}

void CMainWindow::OnModelChange(int change) {
  switch (static_cast<ManagerModel::Change>(change)) {
    case ManagerModel::Change::Lists:
      // A list change re-sorts and relays out the My page, a Current change only relays out the
      // panels in place, and a Catalogue change rebuilds every page except Contact.
      ArrangeMyPage(true);
      break;
    case ManagerModel::Change::Current:
      for (TiXmlElement* entry : model_.installed()) panels_.at(entry)->ApplyLayout();
      break;
    case ManagerModel::Change::Modified:
      // Apply follows the model's modified flag.
      apply_->Enable(model_.modified());
      break;
    case ManagerModel::Change::Catalogue:
      RebuildPages();
      break;
    case ManagerModel::Change::Rotation:
      break;
  }
}

int CMainWindow::Ask(const wxString& question) {
  CMessageBoxExtent box(this, question);
  return box.ShowModal();
}

void CMainWindow::RunStartPrompts() {
  // The prompts run at most once per window.
  if (prompts_done_) return;
  prompts_done_ = true;
  PromptHooks hooks;
  hooks.ask = [this](const std::string& question) { return Ask(wxString::FromUTF8(question)); };
  hooks.run_web_update = [this] { RunWebUpdate(); };
  // The model's clock when it is set, else the wall clock.
  hooks.now = [this] { return model_.app().clock ? model_.app().clock() : sys::WallClockNow(); };
  hooks.manager_path = model_.app().managerPath;
  // In order: the web update offer, the activation offer, then the warning when nothing is
  // enabled.
  OfferWebUpdate(hooks);
  OfferActivation(hooks);
  WarnIfNothingEnabled();
}

void CMainWindow::WarnIfNothingEnabled() {
  if (!model_.NothingEnabled()) return;
  wxMessageDialog box(this, wxString::FromUTF8(kNothingEnabledWarning), Caption(), wxOK | wxICON_EXCLAMATION);
  box.ShowModal();
}

void CMainWindow::NotAvailable(const char* text) {
  wxMessageDialog box(this, text, Caption(), wxOK | wxICON_INFORMATION);
  box.ShowModal();
}

void CMainWindow::RunWebUpdate() {
  if (hooks_.web_update) {
    hooks_.web_update(*this);
  } else {
    NotAvailable(kWebUpdateNotAvailable);
  }
}

void CMainWindow::OpenHelp() {
  manager::OpenHelp(model_.document().installPath());
  // Blocks the UI thread for 100 ms after asking for the help to open.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void CMainWindow::ShowAbout() {
  CAboutDialog about(this);
  about.ShowModal();
}

bool CMainWindow::LaunchInstaller(const std::string& path, bool silent) {
  sys::StartOptions options;
  options.program = path;
  // The installer starts in its own session, with /silent only when asked.
  if (silent) options.arguments = {"/silent"};
  options.new_session = true;
  sys::Process installer = sys::StartProcess(options);
  // On failure the window is enabled again and stays open.
  if (!installer.valid()) {
    Enable();
    return false;
  }
  // On success IsLockedPreview is set to 1 among the manager's registry values, the model is saved
  // and the window closes with OK.
  WriteRegistryDword(ManagerValue("IsLockedPreview"), 1);
  model_.Save();
  Finish(wxID_OK);
  return true;
}

void CMainWindow::Finish(int code) {
  closed_ = true;
  // Ends the modal loop when shown modally; otherwise stores the code and hides.
  if (IsModal()) {
    EndModal(code);
  } else {
    SetReturnCode(code);
    Hide();
  }
}

void CMainWindow::SaveAndClose() {
  model_.Save();
  Finish(wxID_OK);
}

void CMainWindow::Apply() {
  // Apply clears the modified flag, saves, and leaves the window open.
  model_.SetModified(false);
  model_.Save();
}

void CMainWindow::CancelAndClose() { Finish(wxID_CANCEL); }

bool CMainWindow::CloseFromTitleBar() {
  if (model_.modified()) {
    wxMessageDialog box(this, kSaveChangesQuestion, Caption(), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    // Yes saves, No discards, and Cancel or dismissing the box keeps the window open by returning
    // false.
    switch (box.ShowModal()) {
      case wxID_YES:
        model_.Save();
        break;
      case wxID_NO:
        break;
      default:
        return false;
    }
  }
  Finish(wxID_CLOSE);
  return true;
}

}  // namespace manager::ui
