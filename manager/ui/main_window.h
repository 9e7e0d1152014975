#pragma once
// The manager window: page buttons on the left, the page shown beside them,
// the rotation options under the installed lists, OK / Cancel / Apply.
// Pages: My Screensavers (enabled, then disabled screensavers), More
// Screensavers (offers), News & Polls, Contact Us. Every edit goes through
// the model; the window redraws when the model says what changed.

#include <tinyxml.h>
#include <wx/dialog.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "manager/ui/web_hooks.h"

class wxButton;
class wxBoxSizer;
class wxStaticBoxSizer;

namespace manager {
class ManagerModel;
}

namespace manager::ui {

class CDialogContact;
class CDialogSubscribe;
class CDialogVote;
class CHoverButton;
class CLinkLabel;
class CListHeading;
class CMyScreensaverDialog;
class CPageButton;
class CRotationOptionsDialog;
class CScrollDialog;

inline constexpr const char* kMainWindowTitle =
    "Halvorn Screensaver Manager \u2013 Your convenient tool for effective screensaver management";
inline constexpr const char* kSaveChangesQuestion = "Would you like to save your changes?";
inline constexpr const char* kNotAvailableYet = "This function is not available in this version yet.";
inline constexpr const char* kWebUpdateNotAvailable = "The web update is not available in this version yet.";
inline constexpr const char* kDisabledExplanation =
    "Screensavers listed below will not be displayed. If you would like to add them to the 'Currently Showing' "
    "list, please click 'Enable'.";
inline constexpr const char* kOffersExplanation =
    "Screensavers listed below are available for free download right now! To refresh the list please click 'Web "
    "Update'.";

class CMainWindow : public wxDialog {
 public:
  enum Page { kMyPage = 0, kMorePage, kNewsPage, kContactPage, kPageCount };

  CMainWindow(ManagerModel& model, const WebHooks& hooks);
  ~CMainWindow() override;

  void ShowPage(Page page);
  Page shownPage() const { return shown_; }

  // The questions of the first paint, in their order; runs once.
  void RunStartPrompts();
  bool startPromptsDone() const { return prompts_done_; }
  // The question box with "Do not ask again"; its result bits.
  int Ask(const wxString& question);
  // Warns when screensavers are installed but none is enabled.
  void WarnIfNothingEnabled();
  void RunWebUpdate();
  void OpenHelp();
  void ShowAbout();

  // Starts a downloaded installer (with "/silent" when asked); once it runs,
  // preview is locked, the configuration saved and the window closed so the
  // installer can replace files. False (window enabled again) when it could
  // not start.
  bool LaunchInstaller(const std::string& path, bool silent);

  // OK, Apply, Cancel and the title bar's close.
  void SaveAndClose();
  void Apply();
  void CancelAndClose();
  // Closing from the title bar: asks about unsaved changes; false when the
  // person chose to stay.
  bool CloseFromTitleBar();
  bool closed() const { return closed_; }

  ManagerModel& model() { return model_; }
  wxButton* applyButton() const { return apply_; }
  CPageButton* pageButton(Page page) const { return page_buttons_[page]; }
  CScrollDialog* page(Page page) const { return pages_[page]; }
  CMyScreensaverDialog* PanelOf(const TiXmlElement* entry) const;
  // Panels of the My Screensavers page from top to bottom.
  std::vector<CMyScreensaverDialog*> MyPanelsInOrder() const;
  CListHeading* disabledHeading() const { return disabled_heading_; }
  CRotationOptionsDialog* rotationOptions() const { return options_; }
  CDialogVote* vote() const { return vote_; }
  CDialogContact* contact() const { return contact_; }
  CDialogSubscribe* subscribe() const { return subscribe_; }
  // Called once after the first paint (benchmarks time the opening).
  std::function<void()> onFirstPaint;

 private:
  void BuildMyPage();
  // Stacks the headings and panels in list order; panels_changed also
  // lays each panel out again.
  void ArrangeMyPage(bool panels_changed);
  void BuildMorePage();
  void BuildNewsPage();
  void BuildContactPage();
  void RebuildPages();
  void OnModelChange(int change);
  void Finish(int code);
  CMyScreensaverDialog* AddPanel(CScrollDialog* page, TiXmlElement& entry, bool offer);
  void NotAvailable(const char* text);
  // Runs what the web layer gave for a command, or says it is missing.
  template <typename... Args>
  void CallWebHook(const std::function<void(CMainWindow&, Args&...)>& hook, Args&... args) {
    if (hook) {
      hook(*this, args...);
    } else {
      NotAvailable(kNotAvailableYet);
    }
  }

  ManagerModel& model_;
  WebHooks hooks_;
  int observer_ = 0;
  Page shown_ = kMyPage;
  bool prompts_done_ = false;
  bool painted_ = false;
  bool closed_ = false;
  bool built_[kPageCount] = {};

  CPageButton* page_buttons_[kPageCount] = {};
  CScrollDialog* pages_[kPageCount] = {};
  wxStaticBoxSizer* page_box_ = nullptr;
  wxStaticBoxSizer* options_box_ = nullptr;
  CRotationOptionsDialog* options_ = nullptr;
  wxButton* apply_ = nullptr;
  CListHeading* showing_heading_ = nullptr;
  CListHeading* disabled_heading_ = nullptr;
  CDialogVote* vote_ = nullptr;
  CDialogContact* contact_ = nullptr;
  CDialogSubscribe* subscribe_ = nullptr;
  std::map<const TiXmlElement*, CMyScreensaverDialog*> panels_;
};

}  // namespace manager::ui
