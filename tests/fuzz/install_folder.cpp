/*
 * Builds one temporary install folder per process with XML, NewScreensavers and Screenshots
 * inside, made on the first InstallFolder call, which also registers its removal at exit.
 * WriteFile, Exists and ListFolder all resolve their relative paths against that folder.
 */
#include "tests/fuzz/install_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/fuzz/fuzz_check.h"

namespace fuzz {
namespace {

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(InstallFolder(), ignored);
}

std::string MakeFolder() {
  // /dev/shm is used only when it is writable; otherwise the system temporary directory.
  std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/fuzz-install-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the made folder's path.
  FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
  for (const char* sub : {"/XML", "/NewScreensavers", "/Screenshots"}) {
    std::filesystem::create_directory(pattern + sub);
  }
  return pattern + "/";
}

}  // namespace

const std::string& InstallFolder() {
  static const std::string folder = MakeFolder();
  // A function-local static runs once, so the exit handler is registered exactly once, after the
  // folder exists.
  static const bool cleanup = std::atexit(RemoveFolder) == 0;
  (void)cleanup;
  return folder;
}

void WriteFile(const std::string& relative_path, std::string_view bytes) {
  std::ofstream file(InstallFolder() + relative_path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(file.good());
}

bool Exists(const std::string& relative_path) {
  return access((InstallFolder() + relative_path).c_str(), F_OK) == 0;
}

std::string ListFolder(const std::string& relative_path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(InstallFolder() + relative_path)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting removes the directory's own order, giving a stable string such as
  // "NewScreensavers/Screenshots/XML/".
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += name + "/";
  return joined;
}

}  // namespace fuzz
