/*
 * Downloads screenshots and installers through the shared TransferState into its temporary file,
 * reporting percent and status lines to a ProgressSink. A finished screenshot is moved into the
 * install folder, while a downloaded installer is left in the temporary file for the caller.
 * Installers can be checked against the catalogue's SHA-256, then started in a new session with
 * the install and system paths in the environment.
 */
#include "manager/web/downloads.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <thread>

#include "manager/core/safe_names.h"
#include "manager/core/xml_attributes.h"
#include "manager/web/transfer.h"

namespace manager::web {
namespace sys = platform::system;
namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Moves a file, also from the temporary folder's file system to another:
// there the copy goes to a side name first, so the target never holds a
// partial picture.
bool MoveFile(const std::string& from, const std::string& to) {
  // A plain rename works within one file system; only EXDEV, a move across file systems, falls
  // back to copying.
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  std::string side = to + ".part";
  std::error_code error;
  // Clears a side file left by an earlier failed copy, since copy_file with default options fails
  // when the target exists.
  std::filesystem::remove(side, error);
  if (!std::filesystem::copy_file(from, side, error) || std::rename(side.c_str(), to.c_str()) != 0) {
    std::filesystem::remove(side, error);
    return false;
  }
  // The source is removed only once the target is in place; failing to remove it still counts as a
  // move.
  std::filesystem::remove(from, error);
  return true;
}

// Read loop into the temporary file; status_text gives the line shown after
// each piece (empty: only the bar moves).
template <typename StatusText>
void ReadIntoTempFile(TransferState& transfer, ProgressSink& progress, StatusText status_text) {
  // Each chunk read updates the bar. Once the progress stops running the loop ends early, and the
  // transfer and the temporary file are closed either way.
  while (transfer.ReadChunk(nullptr)) {
    if (!progress.IsRunning()) break;
    progress.SetPercent(transfer.TransferPercent());
    std::string status = status_text();
    if (!status.empty()) progress.SetStatus(status);
  }
  transfer.CloseTransfer();
  transfer.CloseTempFile();
}

std::string SizeText(double megabytes, int percent) {
  char text[96];
  // A negative percent means the size is not known; otherwise 12.34 MB at 40 gives " (size:
  // 12.3MB): 40%".
  if (percent < 0) return " (size: unknown)";
  std::snprintf(text, sizeof text, " (size: %0.1fMB): %d%%", megabytes, percent);
  return text;
}

void DownloadInstallerFile(ProgressSink& progress, const std::string& url,
                           const std::function<std::string()>& status_text) {
  TransferState& transfer = Transfer();
  transfer.PrepareTempFile(".exe");
  // When the URL does not open, nothing more is done here and no FinishTransfer call follows.
  if (!transfer.OpenUrl(url)) return;
  ReadIntoTempFile(transfer, progress, status_text);
  // A complete read with no error finishes with an empty message and MB_OK. Otherwise the
  // completion flag is cleared, and the error is shown with a warning icon.
  if (transfer.transferComplete && transfer.transferError.empty()) {
    transfer.FinishTransfer(progress, "", sys::MB_OK);
  } else {
    transfer.transferComplete = false;
    transfer.FinishTransfer(progress, transfer.transferError, sys::MB_ICONWARNING);
  }
}

}  // namespace

std::string InstallerStatusText(const std::string& title, double megabytes, int percent) {
  return "Downloading " + title + SizeText(megabytes, percent);
}

std::string ManagerStatusText(double megabytes, int percent) {
  return "Getting Screensaver Manager" + SizeText(megabytes, percent);
}

bool DownloadScreenshot(WebContext& context, ProgressSink& progress, TiXmlElement& entry) {
  TransferState& transfer = Transfer();
  progress.SetStatus("Downloading a screenshot for " + Attribute(entry, "title"));
  // ScreenshotPathOf gives nothing for a name it refuses; then no download is started and no file
  // is written.
  std::optional<std::string> target = ScreenshotPathOf(entry, context.installPath);
  if (!target) {
    transfer.SetTransferError("The catalogue names an unsafe screenshot file (" +
                              Attribute(entry, "screenshot_filename") + "); nothing was written.");
    transfer.transferComplete = false;
    transfer.FinishTransfer(progress, transfer.transferError, sys::MB_ICONWARNING);
    return false;
  }
  transfer.PrepareTempFile("");
  if (transfer.OpenUrl(Attribute(entry, "screenshot_href"))) {
    ReadIntoTempFile(transfer, progress, [] { return std::string(); });
  }
  if (transfer.transferComplete && transfer.transferError.empty()) {
    // A screenshot already at the target is kept, and the new copy is discarded.
    if (Exists(*target)) {
      transfer.DeleteTempFile();
      return true;
    }
    // Each attempt deletes the target if one has appeared, waits 100 ms, then tries the move, up
    // to kScreenshotMoveAttempts times.
    for (int attempt = 0; attempt < kScreenshotMoveAttempts; ++attempt) {
      if (Exists(*target)) sys::DeleteFile(*target);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (MoveFile(transfer.tempFilePath, *target)) return true;
    }
    transfer.SetTransferError("Cannot move the screenshot into " + *target);
  }
  // Reached after any failed read or move: the temporary file is deleted and the error is shown
  // with a warning.
  transfer.transferComplete = false;
  transfer.DeleteTempFile();
  transfer.FinishTransfer(progress, transfer.transferError, sys::MB_ICONWARNING);
  return false;
}

void DownloadManagerUpdate(WebContext& context, ProgressSink& progress) {
  TransferState& transfer = Transfer();
  progress.SetPercent(0);
  progress.SetStatus("Downloading update for the Screensaver Manager");
  progress.SetTitle("Web Update");
  DownloadInstallerFile(progress, context.servers.ManagerDownloadUrl(), [&transfer] {
    return ManagerStatusText(transfer.ContentMegabytes(), transfer.TransferPercent());
  });
}

void InstallerDownloadWorker(ProgressSink& progress, const std::string& title, const std::string& install_href) {
  TransferState& transfer = Transfer();
  // Clears the previous transfer's result first, so an old error or completion flag cannot decide
  // this download.
  transfer.noUpdatesSilenced = false;
  transfer.transferError.clear();
  transfer.transferComplete = false;
  progress.SetPercent(0);
  progress.SetStatus("Downloading " + title);
  progress.SetTitle("Download New Screensaver");
  DownloadInstallerFile(progress, install_href, [&transfer, title] {
    return InstallerStatusText(title, transfer.ContentMegabytes(), transfer.TransferPercent());
  });
}

std::string FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file gives an empty string, which never matches a checksum.
  if (!in) return {};
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  std::vector<char> buffer(1 << 16);
  // Also takes the last partial block: read fails there, but gcount still holds what was read.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    EVP_DigestUpdate(context, buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

bool InstallerMatchesChecksum(const TiXmlElement& entry, const std::string& path) {
  const char* expected = entry.Attribute("install_sha256");
  // An entry with no install_sha256 passes without hashing.
  if (!expected) return true;
  std::string want = expected;
  // The expected value is lowercased to match the lowercase hex from FileSha256.
  for (char& c : want) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string got = FileSha256(path);
  return !got.empty() && got == want;
}

std::string ChecksumMismatchText(const std::string& title) {
  return "The downloaded installer of " + title +
         " does not match the checksum the catalogue gives for it.\nIt was deleted and not run.";
}

sys::Process LaunchInstaller(const WebContext& context, const std::string& path, bool silent) {
  // Makes the installer readable, writable and runnable by its owner only. If that fails, a
  // default Process is returned and nothing is started.
  if (chmod(path.c_str(), S_IRWXU) != 0) return {};
  // Both variables are set in the manager's own environment, overwriting any earlier value.
  setenv("SCREENSAVER_SYSTEM_DIR", context.systemDirectory.c_str(), 1);
  setenv("SCREENSAVER_INSTALL_PATH", context.installPath.c_str(), 1);
  sys::StartOptions options;
  options.program = path;
  // Only a silent run passes "/silent"; otherwise the installer gets no arguments.
  if (silent) options.arguments = {"/silent"};
  options.new_session = true;
  return sys::StartProcess(options);
}

}  // namespace manager::web
