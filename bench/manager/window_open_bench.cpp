// Opening the manager window with 200 installed screensavers and 50 offers,
// each with its own screenshot: time from creating the window to its first
// paint (the start-up before it, loading and listing the catalogue, is
// timed apart). Needs a display; run it inside a private X server:
//   tests/support/with-xvfb.sh build/bench/manager/manager_window_open_bench
// Prints the median, fastest and slowest of several rounds.

#include <stdlib.h>
#include <sys/stat.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/ui/configure_mode.h"
#include "manager/ui/main_window.h"
#include "manager/ui/model/manager_model.h"
#include "platform/registry/registry.h"

namespace {
namespace fs = std::filesystem;
namespace reg = platform::registry;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kInstalled = 200;
constexpr int kOffers = 50;
constexpr int kRounds = 5;

// Installed entries get order i + 1, so the first is 1, and offers get 0. Every fourth entry (i %
// 4 == 3, such as saver3 and saver7) is inactive.
std::string Entry(int i, bool installed) {
  std::string id = "saver" + std::to_string(i);
  return "<Screensaver LMD=\"2006-12-07 10:00:00\" version=\"1.0\" order=\"" + std::to_string(installed ? i + 1 : 0) +
         "\" active=\"" + (i % 4 == 3 ? "false" : "true") + "\" ident=\"" + id + "\" title=\"Screensaver number " +
         std::to_string(i) + "\" filename=\"" + id + "\" install_href=\"http://example.invalid/" + id +
         ".exe\" install_size=\"2500000\" screenshot_filename=\"" + id +
         ".jpg\" screenshot_href=\"http://example.invalid/" + id + ".jpg\" purchase_href=\"http://example.invalid/" +
         id + "\" description=\"A screensaver with a description of a typical length, one or two sentences that "
         "tell the user what it shows.\" register_path=\"HKCU\\Software\\Bench\\" + id + "\"/>\n";
}

void Prepare(const std::string& root) {
  const std::string install = root + "/install/";
  for (const char* sub : {"XML", "Screenshots", "Img", "NewScreensavers"}) fs::create_directories(install + sub);
  fs::create_directories(root + "/system");
  // One 320x240 image: red rises left to right, green top to bottom, and blue switches between 0
  // and 200 in diagonal bands 16 pixels wide. Pixel (160, 120) gives red 127, green 127, blue 200.
  wxImage shot(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) shot.SetRGB(x, y, x * 255 / 320, y * 255 / 240, ((x + y) / 16 % 2) * 200);
  shot.SaveFile(install + "Screenshots/saver0.jpg", wxBITMAP_TYPE_JPEG);
  std::string entries;
  for (int i = 0; i < kInstalled + kOffers; ++i) {
    const bool installed = i < kInstalled;
    const std::string id = "saver" + std::to_string(i);
    // The other 249 screenshots are copies of saver0.jpg, so the JPEG is encoded only once.
    if (i > 0) fs::copy_file(install + "Screenshots/saver0.jpg", install + "Screenshots/" + id + ".jpg");
    if (installed) {
      // Only installed entries get an executable file (mode 0755) in the system directory.
      std::ofstream(root + "/system/" + id) << "#!/bin/sh\n";
      chmod((root + "/system/" + id).c_str(), 0755);
    }
    entries += Entry(i, installed);
  }
  std::ofstream(install + "XML/configuration.xml")
      << "<?xml version=\"1.0\" ?>\n<Configuration LMD=\"2006-12-07 10:00:00\">\n"
         "<Screensavers LMD=\"2006-12-07 10:00:00\" version=\"1\">\n"
      << entries
      << "</Screensavers>\n<News LMD=\"2006-12-01 00:00:00\"/>\n"
         "<Settings><Current ident=\"saver0\"/><Cycling enabled=\"true\" type=\"ByRuns\"><ByRuns n=\"1\" "
         "already=\"0\"/><ByTime interval=\"Every day\" first=\"false\" firsttime=\"0000-00-00 00:00:00\"/>"
         "</Cycling></Settings>\n<Poll id=\"1\" question=\"q\" LMD=\"2006-12-01 00:00:00\" idanswer=\"\"/>\n"
         "</Configuration>\n";
  reg::HKEY key = nullptr;
  reg::RegCreateKey(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn Software\\Screensaver Manager", &key);
  reg::RegSetValue(key, "InstallPath", reg::REG_SZ, install.c_str(), static_cast<reg::DWORD>(install.size() + 1));
  reg::DWORD one = 1;
  // WasFirstConfigure is also stored, as the DWORD 1.
  reg::RegSetValue(key, "WasFirstConfigure", reg::REG_DWORD, &one, sizeof one);
  reg::RegCloseKey(key);
}

// Takes a copy and sorts it. The median is element size / 2, index 2 of 5 rounds.
void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %7.1f ms  (fastest %.1f, slowest %.1f, %zu rounds)\n", what, ms[ms.size() / 2], ms.front(),
              ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = (fs::temp_directory_path() / "window-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) return 1;
  // Set before Prepare, so Prepare's registry writes and the later app reads use the file in root.
  setenv("SCREENSAVER_REGISTRY", (root + "/registry.sqlite").c_str(), 1);
  setenv("SCREENSAVER_SYSTEM_DIR", (root + "/system").c_str(), 1);
  if (!manager::ui::StartToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run inside tests/support/with-xvfb.sh\n");
    return 2;
  }
  // The event loop is made active so DispatchTimeout can deliver the window's events.
  wxGUIEventLoop loop;
  wxEventLoopBase::SetActive(&loop);
  Prepare(root);
  std::printf("manager window: %d installed screensavers, %d offers, one screenshot each\n", kInstalled, kOffers);

  std::vector<double> startup, first_paint, construct;
  for (int round = 0; round < kRounds; ++round) {
    // begin to listed is the start-up figure: load, validate, building the lists and the interval
    // table.
    auto begin = Clock::now();
    manager::ScreensaverManagerApp app;
    app.installPath = root + "/install/";
    app.systemDirectory = root + "/system";
    app.managerPath = app.systemDirectory + "/saver-manager";
    app.configuration.Load(app.installPath);
    if (!app.configuration.Validate()) return 1;
    app.BuildScreensaverLists();
    app.intervalSeconds = manager::DefaultIntervalTable();
    auto listed = Clock::now();

    manager::ManagerModel model(app);
    bool painted = false;
    // built marks the end of construction. Show then lets the paint events run, and the first
    // paint sets painted through the callback.
    auto* window = new manager::ui::CMainWindow(model, {});
    window->onFirstPaint = [&] { painted = true; };
    auto built = Clock::now();
    window->Show();
    Clock::time_point painted_at;
    // Events are pumped in 1 ms slices until the first paint or until 20 seconds after listed.
    // Without a paint, main returns 1 and prints nothing.
    while (!painted && Clock::now() - listed < std::chrono::seconds(20)) {
      loop.DispatchTimeout(1);
      wxTheApp->Yield(true);
    }
    painted_at = Clock::now();
    if (!painted) return 1;
    startup.push_back(Ms(listed - begin).count());
    first_paint.push_back(Ms(painted_at - listed).count());
    construct.push_back(Ms(built - listed).count());
    // Yield after Destroy lets the toolkit finish deleting the window before the next round builds
    // another.
    window->Destroy();
    wxTheApp->Yield(true);
  }
  Report("start-up (load, validate, lists, save)", startup);
  Report("window created to first paint", first_paint);
  Report("  of which building the window", construct);
  // The loop is deactivated before the toolkit stops, and the folder is removed last.
  wxEventLoopBase::SetActive(nullptr);
  manager::ui::StopToolkit();
  fs::remove_all(root);
  return 0;
}
