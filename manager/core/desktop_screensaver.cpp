/*
 * Edits the user's ~/.xscreensaver so that xscreensaver runs only the manager as its hack.
 * MakeDesktopRunManager checks that xscreensaver is on PATH, follows a linked settings file to its
 * target and reads it with its permission bits. It asks xscreensaver::RunOnly for the new text,
 * seeded from the system app-defaults programs list, then writes a backup and the new file, each
 * through WriteAtomically. The outcome is judged by rereading the settings with RunsOnly.
 */
#include "manager/core/desktop_screensaver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "manager/core/xscreensaver_settings.h"

namespace manager {
namespace {

// The daemon's own defaults, used when the user has no programs list yet.
constexpr const char* kAppDefaults[] = {"/etc/X11/app-defaults/XScreenSaver",
                                        "/usr/share/X11/app-defaults/XScreenSaver"};
constexpr const char* kManagerLabel = "Screensaver Manager";

// nullopt only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string Home() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the current folder.
  return home && *home ? home : ".";
}

// Writes text to path through a temporary file in the same folder renamed
// over it, so the file is never seen half written; mode as given.
bool WriteAtomically(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
  // The temporary name is fixed, so a leftover from an earlier run is removed first to let O_EXCL
  // succeed; O_NOFOLLOW makes open fail if that name is a symbolic link.
  const std::string temporary = path + ".saver-manager-new";
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    *error = temporary + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, mode);  // not narrowed by the umask
  std::size_t written = 0;
  // write may store fewer bytes than asked, so it loops; EINTR retries, while a zero or failed
  // write stops with written short of the size.
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool complete = written == text.size() && fsync(fd) == 0;
  // errno is kept before close so that a failed write or fsync is reported with its own cause.
  const int saved_errno = errno;
  close(fd);
  // The temporary replaces path only when it is fully written and synced; otherwise it is removed
  // and path keeps its old contents.
  if (!complete || rename(temporary.c_str(), path.c_str()) != 0) {
    *error = path + ": " + std::strerror(complete ? errno : saved_errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string DefaultPrograms() {
  // The first app-defaults file that exists and yields a non-empty programs resource wins; none
  // gives an empty string.
  for (const char* path : kAppDefaults) {
    if (std::optional<std::string> text = ReadFile(path)) {
      std::string programs = xscreensaver::ProgramsResource(*text);
      if (!programs.empty()) return programs;
    }
  }
  return {};
}

// The command names that count as the manager in a programs entry.
std::vector<std::string> ManagerPrograms(const std::string& manager_path) {
  // A programs entry naming either the full path or the bare command name counts as the manager.
  return {manager_path, "saver-manager"};
}

// Quoted for the shell when the path holds anything but plain characters.
std::string ShellWord(const std::string& text) {
  // Example: /usr/bin/saver-manager stays as it is; /opt/my saver/x becomes '/opt/my saver/x', and
  // each ' inside becomes '\'' (close the quote, an escaped quote, reopen).
  if (text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-") ==
      std::string::npos) {
    return text;
  }
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string XScreensaverSettingsPath() { return Home() + "/.xscreensaver"; }

std::string XScreensaverBackupPath() { return XScreensaverSettingsPath() + ".saver-manager.bak"; }

bool IsXScreensaverInstalled() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  std::size_t start = 0;
  // Looping while start <= size visits the empty field after a trailing colon; empty fields are
  // skipped rather than read as the current folder.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && access((folder + "/xscreensaver").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string ManagerHackCommand(const std::string& manager_path) { return ShellWord(manager_path) + " -root"; }

DesktopAnswer MakeDesktopRunManager(const std::string& manager_path) {
  DesktopAnswer answer;
  if (!IsXScreensaverInstalled()) {
    answer.message =
        "No xscreensaver was found, so nothing starts the Screensaver Manager when the computer is idle.\n"
        "Install xscreensaver (apt install xscreensaver) and set the manager again, or let your session run\n"
        "  xss-lock -- " + ShellWord(manager_path) + " /s\n"
        "(xss-lock starts it when the X server's screen saver time-out passes; see xset s).";
    return answer;
  }
  // A settings file kept elsewhere behind a link (a dotfiles folder) is
  // edited where it really is.
  std::string path = XScreensaverSettingsPath();
  char resolved[PATH_MAX];
  // When realpath fails, e.g. because there is no file yet, the unresolved path is used.
  if (realpath(path.c_str(), resolved)) path = resolved;

  std::optional<std::string> old_text = ReadFile(path);
  struct stat info {};
  // An existing file's permission bits are kept (07777 drops the file type bits); a new file gets
  // 0644.
  const mode_t mode = old_text && stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;

  xscreensaver::HackToRun hack{kManagerLabel, ManagerHackCommand(manager_path), ManagerPrograms(manager_path)};
  const std::string new_text = xscreensaver::RunOnly(old_text.value_or(""), hack, DefaultPrograms());
  std::string error;
  // Identical text means neither a backup nor a write; done is still decided by the check below.
  if (old_text && *old_text == new_text) {
    answer.done = true;
  } else if (old_text && !WriteAtomically(XScreensaverBackupPath(), *old_text, mode, &error)) {
    answer.message = "The xscreensaver settings were left unchanged: no backup could be written (" + error + ").";
    return answer;
  } else if (!WriteAtomically(path, new_text, mode, &error)) {
    answer.message = "The xscreensaver settings could not be changed: " + error;
    return answer;
  }
  // Success is judged by rereading the settings file, not by the writes having returned true.
  answer.done = DoesXScreensaverRunManager(manager_path);
  answer.message = answer.done ? "xscreensaver now runs the Screensaver Manager (\"" + hack.command + "\" in " +
                                     XScreensaverSettingsPath() + (old_text ? "; the old file is " + XScreensaverBackupPath() : "") + ")."
                               : "The xscreensaver settings did not take the manager; see " + XScreensaverSettingsPath() + ".";
  return answer;
}

bool DoesXScreensaverRunManager(const std::string& manager_path) {
  std::optional<std::string> text = ReadFile(XScreensaverSettingsPath());
  return text && xscreensaver::RunsOnly(*text, ManagerPrograms(manager_path));
}

}  // namespace manager
