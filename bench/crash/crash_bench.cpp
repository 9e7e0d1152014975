// Crash-consistency figures for what the programs keep on disk.
//
//   crash_bench config ROUNDS    SIGKILLs a process that saves configuration.xml
//                                in a loop, at a random moment of each round,
//                                and checks the file after every kill
//   crash_bench registry VALUES  two processes write VALUES registry values each
//                                into one key at the same time; counts what is
//                                there afterwards
//
// Each prints its figures and exits 1 when anything was lost or half-written.
// bench/crash/crash_consistency.sh runs both and the saver-kill rounds.
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "manager/core/configuration_document.h"
#include "platform/registry/registry.h"

namespace {

namespace reg = platform::registry;

// Makes a uniquely named folder under the system temporary directory; mkdtemp replaces the six X's
// after the prefix. If that fails it exits with status 2. The returned path ends in a slash, so
// callers can append "XML/..." directly.
std::string MakeTempFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern + "/";
}

// The starting file has one Screensaver entry with an empty description and Current ident
// "corridor". CheckConfiguration accepts exactly that pair as consistent when the kill lands
// before any child save has finished.
constexpr const char* kInitialConfiguration = R"(<?xml version="1.0" ?>
<Configuration LMD="2006-12-07 10:00:00">
<Screensavers LMD="2006-12-07 10:00:00" version="1">
<Screensaver LMD="2006-12-07 10:00:00" version="1.0" order="0" active="true" ident="corridor" title="Corridor"
 filename="corridor-saver" install_href="" install_size="0" screenshot_filename="corridor.jpg" screenshot_href=""
 purchase_href="" description="" />
</Screensavers>
<News LMD="2006-12-01 00:00:00" />
<Settings><Current ident="corridor"/><Cycling enabled="true" type="ByRuns"><ByRuns n="1" already="0"/>
<ByTime interval="Every day" first="false" firsttime="0000-00-00 00:00:00"/></Cycling></Settings>
<Poll id="1" question="q" LMD="2006-12-01 00:00:00" idanswer="0"/>
</Configuration>
)";

// The child of one round: saves forever, each time a document of another
// size whose Current ident and description carry the same serial number, so
// a file mixing two saves is caught.
[[noreturn]] void SaveForever(const std::string& install, std::atomic<long>* saves) {
  // The document is loaded once, and the same in-memory copy is edited and saved whole on every
  // pass. A load or validate failure exits with 3 and a failed save with 4. The parent then sees a
  // child that ended by itself, not by SIGKILL.
  manager::ConfigurationDocument document;
  if (!document.Load(install) || !document.Validate()) _exit(3);
  for (long serial = 0;; ++serial) {
    // The tag joins the pid and the serial. For example, pid 4242 and serial 7 give "4242-7", so
    // Current becomes "corridor-4242-7" and the description starts with "4242-7".
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(serial);
    document.SetCurrentIdent("corridor-" + tag);
    TiXmlElement* entry = document.screensavers->FirstChildElement("Screensaver");
    // The padding of serial % 5000 'x' characters, from 0 to 4999 bytes, changes the file length
    // on every save. A file spliced from two saves therefore does not match either one.
    entry->SetAttribute("description", (tag + std::string(static_cast<std::size_t>(serial % 5000), 'x')).c_str());
    if (!document.Save(install)) _exit(4);
    // The counter is incremented only after Save returns true, so a save cut off by SIGKILL is
    // never counted.
    saves->fetch_add(1);
  }
}

// Consistent means the file loads, validates, and its ident and description carry the same tag.
// Unreadable means load or validate failed. Mixed means it parses but the two values disagree.
enum class FileState { Consistent, Unreadable, Mixed };

// Example: ident "corridor-4242-7" with description "4242-7xxx" is Consistent. The same ident with
// "4242-6xx" is Mixed. The initial ident "corridor" is Consistent only with an empty description.
FileState CheckConfiguration(const std::string& install) {
  manager::ConfigurationDocument document;
  if (!document.Load(install) || !document.Validate()) return FileState::Unreadable;
  const std::string current = document.CurrentIdent();
  const char* description = document.screensavers->FirstChildElement("Screensaver")->Attribute("description");
  if (current == "corridor") return description && *description == '\0' ? FileState::Consistent : FileState::Mixed;
  // Whatever follows "corridor-" in the ident is the tag that the description must begin with.
  const std::string tag = current.substr(std::strlen("corridor-"));
  return description && std::string(description).starts_with(tag) ? FileState::Consistent : FileState::Mixed;
}

int ConfigRounds(int rounds) {
  const std::string install = MakeTempFolder("crash-config");
  std::filesystem::create_directories(install + "XML");
  std::filesystem::create_directories(install + "Screenshots");
  // The file is written once. Each later round's child loads whatever the previous killed child
  // left behind.
  std::ofstream(install + "XML/configuration.xml") << kInitialConfiguration;
  // An anonymous shared mapping survives fork, so increments made by every child are visible to
  // the parent after the kill. Placement new constructs the atomic in that memory.
  auto* saves = static_cast<std::atomic<long>*>(
      mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (saves) std::atomic<long>(0);

  // The fixed seed gives the same sequence of kill delays, 0 to 30,000 microseconds, on every run.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 30000);
  int unreadable = 0, mixed = 0, missing = 0, failed_children = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    // The child never returns from SaveForever. The parent sleeps a random delay and then kills
    // it, so the kill lands anywhere in load, edit or save.
    pid_t child = fork();
    if (child == 0) SaveForever(install, saves);
    usleep(static_cast<useconds_t>(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before the file is inspected, so no save can still be writing while
    // CheckConfiguration reads.
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) ++failed_children;  // it stopped by itself: a save failed
    // A missing file is counted on its own and not checked, so it is never also reported as
    // unreadable.
    if (!std::filesystem::exists(install + "XML/configuration.xml")) {
      ++missing;
      continue;
    }
    switch (CheckConfiguration(install)) {
      case FileState::Consistent: break;
      case FileState::Unreadable: ++unreadable; break;
      case FileState::Mixed: ++mixed; break;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  int temporaries = 0;
  // Every entry in the XML folder other than configuration.xml counts as a leftover temporary
  // file.
  for (const auto& item : std::filesystem::directory_iterator(install + "XML")) {
    if (item.path().filename() != "configuration.xml") ++temporaries;
  }
  std::printf("configuration saves killed:  %d rounds, %ld saves completed, %.1f s\n", rounds, saves->load(), seconds);
  std::printf("  unreadable files:          %d\n", unreadable);
  std::printf("  half-written/mixed files:  %d\n", mixed);
  std::printf("  missing files:             %d\n", missing);
  std::printf("  saves that failed:         %d\n", failed_children);
  std::printf("  temporary files left:      %d (removed by the next save after an hour)\n", temporaries);
  std::filesystem::remove_all(install);
  // Leftover temporaries are printed but do not affect the exit status. Only unreadable, mixed or
  // missing files, or children that stopped by themselves, give 1.
  return unreadable + mixed + missing + failed_children == 0 ? 0 : 1;
}

constexpr const char* kRegistryKey = "Software\\CrashBench\\Shared";

// Runs in a forked child. Writer 1 with i 42 writes the DWORD 1000042 under the name "w1-42", so
// names never collide between writers and each value encodes its writer and index. Failing to
// create the key exits with 3; any failed write exits with 1.
[[noreturn]] void WriteValues(int writer, int values) {
  reg::HKEY key = nullptr;
  if (reg::RegCreateKey(reg::HKEY_CURRENT_USER, kRegistryKey, &key) != reg::ERROR_SUCCESS) _exit(3);
  int failures = 0;
  for (int i = 0; i < values; ++i) {
    const std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
    const reg::DWORD value = static_cast<reg::DWORD>(writer * 1000000 + i);
    if (reg::RegSetValue(key, name, reg::REG_DWORD, &value, sizeof value) != reg::ERROR_SUCCESS) ++failures;
  }
  reg::RegCloseKey(key);
  // _exit ends the child without running the parent's atexit handlers or flushing stdio buffers
  // copied from it.
  _exit(failures == 0 ? 0 : 1);
}

int RegistryWriters(int values) {
  const std::string folder = MakeTempFolder("crash-registry");
  // The variable is set before fork, so both writers and the read-back in this process use the
  // same file in the fresh folder.
  setenv("SCREENSAVER_REGISTRY", (folder + "registry.sqlite").c_str(), 1);
  const auto started = std::chrono::steady_clock::now();
  pid_t writers[2];
  // Both children are forked before either is waited for, so their writes to the one key overlap.
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    if (writers[w] == 0) WriteValues(w, values);
  }
  int failed_writers = 0;
  for (pid_t writer : writers) {
    int status = 0;
    waitpid(writer, &status, 0);
    // A writer counts as failed if it did not exit normally or exited nonzero (3 or 1 from
    // WriteValues).
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed_writers;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  int lost = 0, wrong = 0;
  // After both writers are reaped, every expected name is read back. A read that fails counts as
  // lost, and a number other than w * 1000000 + i counts as wrong.
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < values; ++i) {
      reg::DWORD value = 0;
      const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
      const reg::LONG status = reg::RegGetDword(reg::Root::CurrentUser, kRegistryKey, name, &value);
      if (status != reg::ERROR_SUCCESS) {
        ++lost;
      } else if (value != static_cast<reg::DWORD>(w * 1000000 + i)) {
        ++wrong;
      }
    }
  }
  std::printf("registry writers:            2 processes x %d values, %.1f s\n", values, seconds);
  std::printf("  values lost:               %d\n", lost);
  std::printf("  values wrong:              %d\n", wrong);
  std::printf("  writers that saw a failed write: %d\n", failed_writers);
  std::filesystem::remove_all(folder);
  return lost + wrong + failed_writers == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for a non-number, which runs zero rounds or writes zero values.
  if (argc == 3 && std::strcmp(argv[1], "config") == 0) return ConfigRounds(std::atoi(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "registry") == 0) return RegistryWriters(std::atoi(argv[2]));
  std::fprintf(stderr, "usage: %s config ROUNDS | registry VALUES\n", argv[0]);
  return 2;
}
