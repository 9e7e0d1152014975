#pragma once
// The manager window under a private X server: a running toolkit, an
// install folder with screensavers (some enabled, some disabled, offers),
// news and a poll, answers for every box the window asks, and a way to
// look at what it shows.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "../core/manager_fixture.h"
#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/ui/configure_mode.h"
#include "manager/ui/main_window.h"
#include "manager/ui/message_box_extent.h"
#include "manager/ui/model/manager_model.h"
#include "manager/web/progress.h"

// After every toolkit header: Xlib defines names such as Success and None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace manager_test {

// Starts the toolkit once for the whole program.
class ToolkitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "manager_window_test";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(manager::ui::StartToolkit(argc, argv)) << "no display";
    // Yielding needs an active event loop; the program's window normally
    // runs in its own modal one.
    loop_ = std::make_unique<wxGUIEventLoop>();
    wxEventLoopBase::SetActive(loop_.get());
  }
  void TearDown() override {
    wxEventLoopBase::SetActive(nullptr);
    loop_.reset();
    manager::ui::StopToolkit();
  }

 private:
  std::unique_ptr<wxGUIEventLoop> loop_;
};

// Lets the toolkit run for a while, or until done() holds.
inline bool Pump(int most_ms, const std::function<bool()>& done = {}) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(most_ms);
  while (std::chrono::steady_clock::now() < until) {
    // Waits up to 5 ms for the next event, so redrawing paced by the
    // toolkit's frame clock happens too.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(5);
    wxTheApp->Yield(true);
    if (done && done()) return true;
  }
  return done ? done() : true;
}

// Answers the window's modal boxes as the test says and records them.
class BoxAnswers : public wxModalDialogHook {
 public:
  struct Seen {
    wxString message;
    wxString caption;
    long style = 0;
    bool question_box = false;  // the box with "Do not ask again"
  };
  // Answers for the question box: yes/no and the tick; for message boxes:
  // the button id. Taken in order; when none is left the answer is No / OK.
  struct Answer {
    bool yes = false;
    bool do_not_ask = false;
    int button = wxID_OK;
  };

  BoxAnswers() { Register(); }
  ~BoxAnswers() override { Unregister(); }

  std::deque<Answer> answers;
  std::vector<Seen> seen;

 protected:
  int Enter(wxDialog* dialog) override {
    // The progress of a network operation runs for real; its worker ends it.
    if (dynamic_cast<manager::web::ProgressSink*>(dialog)) return wxID_NONE;
    Answer answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (auto* question = dynamic_cast<manager::ui::CMessageBoxExtent*>(dialog)) {
      seen.push_back({question->message(), question->GetTitle(), 0, true});
      question->doNotAskAgain()->SetValue(answer.do_not_ask);
      // The box really runs; its own button ends it.
      question->CallAfter([question, yes = answer.yes] { question->Answer(yes); });
      return wxID_NONE;
    }
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      seen.push_back({box->GetMessage(), box->GetTitle(), box->GetMessageDialogStyle(), false});
      return answer.button;
    }
    seen.push_back({"", dialog->GetTitle(), 0, false});
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

// Saves what the X server shows of a window as a PNG (read from the root
// window, as a person would see it).
inline bool SaveWindowPicture(wxWindow* window, const std::string& path) {
  window->Raise();
  window->Refresh();
  Pump(400);
  const wxRect rect = window->GetScreenRect();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                           static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  bool saved = false;
  if (shot) {
    wxImage image(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
      for (int x = 0; x < rect.width; ++x) {
        unsigned long pixel = XGetPixel(shot, x, y);
        image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
      }
    }
    XDestroyImage(shot);
    saved = image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
  }
  XCloseDisplay(display);
  return saved;
}

// A screenshot picture with a coloured background and a few shapes.
inline void WriteScreenshot(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
  wxImage image(320, 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      double t = y / 240.0;
      bool stripe = ((x + y) / 24) % 2 == 0;
      image.SetRGB(x, y, static_cast<unsigned char>(r * (1 - t * 0.6) + (stripe ? 20 : 0)),
                   static_cast<unsigned char>(g * (1 - t * 0.6)), static_cast<unsigned char>(b * (1 - t * 0.3)));
    }
  }
  image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_JPEG);
}

struct WindowEntry {
  std::string ident;
  bool installed = true;
  bool enabled = true;
  bool screenshot = true;
};

class WindowTest : public ManagerFolders {
 protected:
  void SetUp() override {
    ManagerFolders::SetUp();
    WriteManagerRegistry(install_);
    // Pictures of the install folder, as the installer puts them there.
    const std::string content = std::string(TEST_BUILD_DIR) + "/content/manager/install/";
    for (const char* file : {"Img/default.jpg", "Img/new.jpg", "Screenshots/default.jpg"}) {
      std::filesystem::copy_file(content + file, install_ + file, std::filesystem::copy_options::overwrite_existing);
    }
    // No questions unless a test asks for them.
    SetDword("WasFirstConfigure", 1);
    SetDword("LastUpdateTime", static_cast<std::uint32_t>(now_));
    SetDword("IsAskWebUpdate", 1);
    SetDword("IsAskActivate", 0);
  }
  void TearDown() override {
    CloseWindow();
    ManagerFolders::TearDown();
  }

  static void SetDword(const char* name, std::uint32_t value) {
    manager::WriteRegistryDword(manager::ManagerValue(name), value);
  }
  static std::uint32_t GetDword(const char* name) { return manager::ReadRegistryDword(manager::ManagerValue(name)); }

  // Writes the document for the entries, with news and a poll.
  void WriteEntries(const std::vector<WindowEntry>& entries, const std::string& current, const CyclingXml& cycling = {},
                    const std::string& idanswer = "") {
    std::string xml;
    int order = 1;
    const unsigned char colours[][3] = {{40, 90, 200}, {200, 60, 40}, {40, 160, 80}, {150, 60, 180}, {220, 150, 30}};
    int index = 0;
    for (const WindowEntry& e : entries) {
      if (e.installed) InstallProgram(e.ident);
      if (e.screenshot) {
        const auto* c = colours[index % 5];
        WriteScreenshot(install_ + "Screenshots/" + e.ident + ".jpg", c[0], c[1], c[2]);
      }
      ++index;
      std::string description =
          "description=\"A calm screensaver called " + e.ident +
          " that walks through rooms of light and colour; it runs full screen and ends at the first key.\"";
      std::string entry = EntryXml(e.ident, e.installed ? std::to_string(order++) : "0", e.enabled ? "true" : "false",
                                   description);
      if (!e.installed) {
        entry.replace(entry.find("install_size=\"1000\""), 19, "install_size=\"3145728\"");
      }
      xml += entry;
    }
    std::string text = ConfigXml(xml, current, cycling);
    // Real news and a poll in place of the fixture's minimal ones.
    auto replace = [&text](const std::string& from_tag, const std::string& to_tag, const std::string& with) {
      std::size_t begin = text.find(from_tag);
      std::size_t end = text.find(to_tag, begin) + to_tag.size();
      text.replace(begin, end - begin, with);
    };
    replace("<News", "</News>",
            "<News LMD=\"2006-12-01 00:00:00\">"
            "<Piece date=\"2006-12-05\" text=\"A new screensaver is out: walk the corridors of light and open "
            "every door.\" href=\"http://127.0.0.1:9/news/1\" type=\"new_ss\"/>"
            "<Piece date=\"2006-11-20\" text=\"The manager now rotates your screensavers by time or by runs.\" "
            "href=\"http://127.0.0.1:9/news/2\" type=\"info\"/></News>");
    replace("<Poll", "</Poll>",
            "<Poll id=\"7\" question=\"Which kind of screensaver do you like best?\" LMD=\"2006-12-01 00:00:00\" "
            "idanswer=\"" + idanswer + "\"><Case id=\"1\" label=\"Calm landscapes\"/><Case id=\"2\" label=\"Abstract "
            "patterns\"/><Case id=\"3\" label=\"3D worlds\"/></Poll>");
    WriteConfig(text);
  }

  // Starts as Configure mode does, up to the window, and shows it.
  void OpenWindow() {
    app_ = std::make_unique<manager::ScreensaverManagerApp>();
    app_->installPath = install_;
    app_->systemDirectory = system_;
    app_->managerPath = system_ + "/saver-manager";
    app_->intervalSeconds = manager::DefaultIntervalTable();
    app_->clock = [this] { return now_; };
    app_->configuration.Load(install_);
    ASSERT_TRUE(app_->configuration.Validate()) << app_->configuration.lastError;
    app_->BuildScreensaverLists();
    model_ = std::make_unique<manager::ManagerModel>(*app_);
    window_ = new manager::ui::CMainWindow(*model_, hooks_);
    window_->Show();
    window_->Raise();
    ASSERT_TRUE(Pump(5000, [this] { return window_->startPromptsDone(); })) << "the window was never painted";
    Pump(100);
  }
  void CloseWindow() {
    if (window_) {
      window_->Destroy();
      window_ = nullptr;
      Pump(50);
    }
    model_.reset();
    app_.reset();
  }

  manager::ui::CMyScreensaverDialog* Panel(const std::string& ident) {
    return window_->PanelOf(app_->configuration.FindScreensaver(ident));
  }
  static void ClickButton(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  std::int64_t now_ = 1700000000;
  BoxAnswers boxes_;
  manager::ui::WebHooks hooks_;
  std::unique_ptr<manager::ScreensaverManagerApp> app_;
  std::unique_ptr<manager::ManagerModel> model_;
  manager::ui::CMainWindow* window_ = nullptr;
};

}  // namespace manager_test
