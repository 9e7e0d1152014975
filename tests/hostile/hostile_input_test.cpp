// The hostile-input table: every area's rows, each run in a fresh sandbox.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/hostile/hostile_case.h"

namespace hostile {

// Truncates, so an existing file is replaced rather than appended to. A failure to open or write
// is not reported to the row.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Copies the whole file through its stream buffer. A path that cannot be opened yields an empty
// string, so a row comparing contents cannot tell that from an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// lstat does not follow a final symbolic link, so a link counts as present even when its target is
// gone. NewScreensaverSymlinkOut depends on this: stat would see the sentinel through the link and
// report the link as still there.
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Forking lets a row change its user, limits or signal handling without touching the test process.
// The child leaves through _exit, so the parent's exit handlers and buffers are not run twice.
int RunInChild(const std::function<int()>& body, bool unprivileged) {
  pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user, because after setuid the process may no longer change
    // its group. A failed drop exits with 120, a value no row's body returns.
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A normal exit gives the body's own value. Death by a signal gives 128 plus its number, so a
  // child killed by SIGKILL (9) reports 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Test names in failure reports, not the bytes of the row.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

namespace {

// The areas whose rows make up the table.
const std::vector<Row>& Table() {
  // Built once, on first use, by concatenating the areas in this order. The instances therefore
  // run saver rows first and web rows last.
  static const std::vector<Row> rows = [] {
    std::vector<Row> all;
    for (auto area : {SaverRows, ManagerRows, RegistryRows, WebRows}) {
      std::vector<Row> part = area();
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }();
  return rows;
}

// Path (relative to the folder) -> content ("<dir>" for folders, the target
// for symbolic links).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  // The recursive iterator does not descend into linked folders. is_symlink is tested first
  // because is_directory follows links, so a link to a folder would otherwise be recorded as
  // "<dir>" and a change of its target would go unseen.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // folder must end with '/'. For "…/outside/" and the entry "…/outside/sentinel", the key is
    // "sentinel".
    const std::string relative = entry.path().string().substr(folder.size());
    if (entry.is_symlink()) {
      files[relative] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[relative] = "<dir>";
    } else {
      files[relative] = ReadFile(entry.path().string());
    }
  }
  return files;
}

// Each instance builds its sandbox in SetUp, hands it to the row, and in TearDown compares the
// outside folder with the snapshot taken before the row ran.
class HostileInput : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "hostile-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why the string's own buffer is passed. On
    // failure the test stops before any path is built from the pattern.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    sandbox_.root = pattern + "/";
    sandbox_.inside = sandbox_.root + "inside/";
    sandbox_.outside = sandbox_.root + "outside/";
    // The registry file lies under inside/, so registry writes are allowed and do not trip the
    // check that the root holds only inside and outside.
    sandbox_.registry = sandbox_.inside + "registry.sqlite";
    for (const char* sub : {"inside/XML", "inside/NewScreensavers", "inside/Screenshots", "outside"}) {
      std::filesystem::create_directories(sandbox_.root + sub);
    }
    WriteFile(sandbox_.outside + "sentinel", "must stay as it is\n");
    WriteFile(sandbox_.outside + "configuration.xml", "<Other>someone else's file</Other>\n");
    // Every folder and file below the root is opened to all users, so a child dropped to nobody
    // can reach them. The iteration does not include the root itself; the root gets 0755
    // afterwards, so nobody can pass through it but cannot add entries beside inside/ and
    // outside/.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_.root)) {
      chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    }
    chmod(sandbox_.root.c_str(), 0755);
    setenv("SCREENSAVER_REGISTRY", sandbox_.registry.c_str(), 1);
    // The snapshot is taken after the files are written and their modes set, so only changes made
    // by the row count.
    outside_before_ = Snapshot(sandbox_.outside);
  }
  void TearDown() override {
    unsetenv("SCREENSAVER_REGISTRY");
    EXPECT_EQ(Snapshot(sandbox_.outside), outside_before_) << "the row changed files outside its folder";
    std::vector<std::string> top;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.root)) {
      top.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted before comparing with
    // {"inside", "outside"}.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"inside", "outside"})) << "the row wrote beside its folder";
    // Rows may leave folders without rights; take them back before removing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             sandbox_.root, std::filesystem::directory_options::skip_permission_denied)) {
      // Links are skipped because chmod follows them. A link to a folder elsewhere would otherwise
      // have that folder's mode changed.
      if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0777);
    }
    std::error_code ignored;
    // Errors are swallowed so that a leftover which cannot be removed does not throw out of
    // TearDown.
    std::filesystem::remove_all(sandbox_.root, ignored);
  }

  Sandbox sandbox_;
  std::map<std::string, std::string> outside_before_;
};

TEST_P(HostileInput, EndsAsExpected) {
  const Row& row = GetParam();
  // Attaches the row's input and expected outcome to every failure the check reports.
  SCOPED_TRACE("input: " + row.input + "; expected: " + row.expected);
  row.check(sandbox_);
}

// Instance names come from Row::name, so names must be valid GoogleTest names and must not repeat
// across the four areas.
INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace hostile
