// Manager core figures:
//  1. load, validate, build the lists and save a configuration with 10,000
//     Screensaver entries (half installed, half offered);
//  2. Run mode with 1,000 entries: time from starting saver-manager /s to
//     the moment the screensaver program starts.
// Prints the median, fastest and slowest of several rounds.

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "manager/core/configuration_document.h"
#include "manager/core/screensaver_lists.h"
#include "platform/registry/registry.h"
#include "platform/system/system.h"

namespace {
namespace fs = std::filesystem;
namespace reg = platform::registry;
using Ms = std::chrono::duration<double, std::milli>;

// Binary mode writes the text byte for byte. A failed open goes unreported.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Installed entries get order i and offered ones order 0. For example, i = 3 installed gives
// ident, filename and order "saver3", "saver3" and "3".
std::string Entry(int i, bool installed) {
  std::string id = "saver" + std::to_string(i);
  return "<Screensaver LMD=\"2006-12-07 10:00:00\" version=\"1.0\" order=\"" + std::to_string(installed ? i : 0) +
         "\" active=\"true\" ident=\"" + id + "\" title=\"Screensaver number " + std::to_string(i) + "\" filename=\"" +
         id + "\" install_href=\"http://example.invalid/" + id + ".exe\" install_size=\"2500000\" screenshot_filename=\"" +
         id + ".jpg\" screenshot_href=\"http://example.invalid/" + id + ".jpg\" purchase_href=\"http://example.invalid/" +
         id + "\" description=\"A screensaver with a description of a typical length, one or two sentences that tell "
         "the user what it shows.\" register_path=\"HKCU\\Software\\Bench\\" + id + "\"/>\n";
}

// Entries run from 1 to entries: odd numbers are installed and even ones offered, so 10,000
// entries give 5,000 of each. Current names saver1, an installed one.
std::string Config(int entries) {
  std::string text = "<?xml version=\"1.0\" ?>\n<Configuration LMD=\"2006-12-07 10:00:00\">\n"
                     "<Screensavers LMD=\"2006-12-07 10:00:00\" version=\"1\">\n";
  for (int i = 1; i <= entries; ++i) text += Entry(i, i % 2 == 1);
  text += "</Screensavers>\n<News LMD=\"x\"/>\n<Settings><Current ident=\"saver1\"/>"
          "<Cycling enabled=\"true\" type=\"ByRuns\"><ByRuns n=\"1\" already=\"0\"/>"
          "<ByTime interval=\"Every day\" first=\"false\" firsttime=\"0000-00-00 00:00:00\"/></Cycling></Settings>\n"
          "<Poll id=\"1\" question=\"q\" LMD=\"x\" idanswer=\"0\"/>\n</Configuration>\n";
  return text;
}

// A scratch install folder and system directory with the entries' files.
struct Scratch {
  // install ends in a slash so file names can be appended directly; system does not.
  std::string root, install, system;
  // Only odd entries get a copy of program in the system directory under their filename. Every
  // entry gets a four-byte screenshot file.
  Scratch(int entries, const std::string& program) {
    std::string pattern = (fs::temp_directory_path() / "manager-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    install = root + "/install/";
    system = root + "/system";
    for (const char* sub : {"XML", "NewScreensavers", "Screenshots"}) fs::create_directories(install + sub);
    fs::create_directories(system);
    for (int i = 1; i <= entries; ++i) {
      std::string id = "saver" + std::to_string(i);
      if (i % 2 == 1) {
        fs::copy_file(program, system + "/" + id);
      }
      Write(install + "Screenshots/" + id + ".jpg", "jpeg");
    }
    Write(install + "XML/configuration.xml", Config(entries));
  }
  // The whole tree is removed when the Scratch goes out of scope at the end of each figure.
  ~Scratch() { fs::remove_all(root); }
};

// Takes a copy and sorts it. The median is element size / 2: index 3 of 7 rounds, index 5 of 11.
void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-46s median %8.2f ms   min %8.2f   max %8.2f   (%zu rounds)\n", what, ms[ms.size() / 2], ms.front(),
              ms.back(), ms.size());
}

void DocumentFigures() {
  const int entries = 10000;
  Scratch scratch(entries, STAMP_SAVER_PATH);
  std::vector<double> load, validate, lists, save, total;
  // Each round uses a fresh document and fresh lists. Save rewrites the same file, so later rounds
  // load what the previous round saved.
  for (int round = 0; round < 7; ++round) {
    manager::ConfigurationDocument document;
    manager::ScreensaverList installed, available;
    // The timestamps t0 to t4 split the round into load, validate, build lists and save. total
    // spans all four steps.
    auto t0 = std::chrono::steady_clock::now();
    document.Load(scratch.install);
    auto t1 = std::chrono::steady_clock::now();
    if (!document.Validate()) {
      std::fprintf(stderr, "validation failed: %s\n", document.lastError.c_str());
      std::exit(1);
    }
    auto t2 = std::chrono::steady_clock::now();
    manager::BuildScreensaverLists(document, scratch.system, installed, available);
    auto t3 = std::chrono::steady_clock::now();
    if (!document.Save(scratch.install)) std::exit(1);
    auto t4 = std::chrono::steady_clock::now();
    // Checked after the timing: the lists must split into exactly half installed and half offered,
    // or the program exits 1.
    if (installed.size() != entries / 2 || available.size() != entries / 2) std::exit(1);
    load.push_back(Ms(t1 - t0).count());
    validate.push_back(Ms(t2 - t1).count());
    lists.push_back(Ms(t3 - t2).count());
    save.push_back(Ms(t4 - t3).count());
    total.push_back(Ms(t4 - t0).count());
  }
  std::printf("Configuration with %d entries (%.1f MB):\n", entries,
              fs::file_size(scratch.install + "XML/configuration.xml") / 1e6);
  Report("  load", load);
  Report("  validate", validate);
  Report("  build lists", lists);
  Report("  save (temp file, fsync, rename)", save);
  Report("  total", total);
}

// CLOCK_MONOTONIC in nanoseconds, the same clock and unit the started screensaver writes to the
// stamp file, so the two values can be subtracted.
long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void RunModeFigure() {
  const int entries = 1000;
  Scratch scratch(entries, STAMP_SAVER_PATH);
  std::string registry = scratch.root + "/registry.sqlite";
  std::string stamp = scratch.root + "/stamp";
  // Set before any registry call here and before starting the manager, which inherits them.
  setenv("SCREENSAVER_REGISTRY", registry.c_str(), 1);
  setenv("SCREENSAVER_SYSTEM_DIR", scratch.system.c_str(), 1);
  setenv("SCREENSAVER_NO_DIALOGS", "1", 1);
  setenv("STAMP_FILE", stamp.c_str(), 1);
  reg::HKEY key = nullptr;
  reg::RegCreateKey(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn Software\\Screensaver Manager", &key);
  // The length includes the terminating null: size() + 1 bytes.
  reg::RegSetValue(key, "InstallPath", reg::REG_SZ, scratch.install.c_str(),
                   static_cast<reg::DWORD>(scratch.install.size() + 1));
  reg::RegCloseKey(key);

  std::vector<double> to_start, whole;
  for (int round = 0; round < 11; ++round) {
    // Removing the stamp first means a round that never starts the screensaver reads 0, not the
    // previous round's time.
    fs::remove(stamp);
    long long started = MonotonicNs();
    platform::system::Process manager = platform::system::StartProcess({SAVER_MANAGER_PATH, {"/s"}, "", false});
    int status = platform::system::WaitForProcess(manager);
    long long ended = MonotonicNs();
    long long saver_started = 0;
    std::ifstream(stamp) >> saver_started;
    // A nonzero manager status or a zero stamp stops the whole figure with exit 1.
    if (status != 0 || saver_started == 0) {
      std::fprintf(stderr, "round %d: manager status %d, no screensaver start\n", round, status);
      std::exit(1);
    }
    // Nanoseconds are divided by 1e6 to get milliseconds; for example, 12,500,000 ns gives 12.5
    // ms.
    to_start.push_back((saver_started - started) / 1e6);
    whole.push_back((ended - started) / 1e6);
  }
  std::printf("Run mode with %d entries:\n", entries);
  Report("  process start to screensaver start", to_start);
  Report("  whole run (screensaver exits at once)", whole);
}

}  // namespace

int main() {
  DocumentFigures();
  RunModeFigure();
  return 0;
}
