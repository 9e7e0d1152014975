// Hostile inputs to saver-manager's files: configuration.xml in every wrong
// shape, documents installers leave, names that would leave their folder,
// and saves that cannot complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "manager/core/configuration_document.h"
#include "manager/core/safe_names.h"
#include "manager/core/screensaver_process.h"
#include "tests/hostile/hostile_case.h"
#include "tests/manager/core/manager_fixture.h"

namespace hostile {
namespace {

using manager::ConfigurationDocument;
using manager_test::ConfigXml;
using manager_test::EntryXml;

// Every row reads and writes the catalogue at this path under the sandbox's inside folder.
std::string ConfigPath(const Sandbox& box) { return box.inside + "XML/configuration.xml"; }

// The starting catalogue for most rows, built by the manager fixture with one entry whose ident is
// "corridor". The merge rows expect CountEntries to give 1 for it.
std::string GoodConfig() { return ConfigXml(EntryXml("corridor", "0"), "corridor"); }

// Counts only Screensaver children of the screensavers element. Other elements beside them are not
// counted.
int CountEntries(const ConfigurationDocument& document) {
  int count = 0;
  for (const TiXmlElement* e = document.screensavers->FirstChildElement("Screensaver"); e;
       e = e->NextSiblingElement("Screensaver")) {
    ++count;
  }
  return count;
}

// Load must fail with this text; Validate must then fail too.
void ExpectLoadRefused(const Sandbox& box, const std::string& error) {
  // A fresh document per call, so no state from an earlier load can make Load or Validate succeed.
  ConfigurationDocument document;
  EXPECT_FALSE(document.Load(box.inside));
  // The error is matched as a substring. A row therefore gives only a distinctive part of the
  // text, such as "empty" or "too large".
  EXPECT_NE(document.lastError.find(error), std::string::npos) << document.lastError;
  // Even after a failed Load, Validate must refuse the half-filled document rather than accept an
  // empty catalogue.
  EXPECT_FALSE(document.Validate());
}

// After a failed save the old file is there byte for byte and no temporary
// file is left beside it.
void ExpectSaveRefusedAndOldFileKept(const Sandbox& box, const std::string& before) {
  EXPECT_EQ(ReadFile(ConfigPath(box)), before);
  // Any entry in XML/ other than configuration.xml fails the row. This catches a temporary file an
  // interrupted save left behind, or anything else created there.
  for (const auto& entry : std::filesystem::directory_iterator(box.inside + "XML")) {
    EXPECT_EQ(entry.path().filename(), "configuration.xml") << "left behind: " << entry.path();
  }
}

// Loads the good configuration, changes it, and saves in a child process
// prepared by `limit`; the child's exit status is 0 when Save failed with an
// error text, 1 when it succeeded, 2 when the document did not load.
int SaveInChild(const Sandbox& box, const std::function<void()>& limit, bool unprivileged) {
  // The save runs in a child so that the limits, the ignored signal and the dropped user stay out
  // of the test process. Any status other than 0 tells the row which step went wrong.
  return RunInChild(
      [&] {
        ConfigurationDocument document;
        if (!document.Load(box.inside) || !document.Validate()) return 2;
        // A 4096-byte ident makes the new file differ from the old one and far exceed the 100-byte
        // limit of the full-disk row. A partial write would therefore show in the byte-for-byte
        // comparison.
        document.SetCurrentIdent(std::string(4096, 'x'));
        // The limits are applied only after Load and Validate, so they hit the save and not the
        // reading.
        limit();
        const bool saved = document.Save(box.inside);
        if (!saved) std::fprintf(stderr, "save refused: %s\n", document.lastError.c_str());
        // Status 3 is a save that failed without an error text, kept apart from the 0 the rows
        // expect.
        return saved ? 1 : (document.lastError.empty() ? 3 : 0);
      },
      unprivileged);
}

// A NewScreensavers document with the given entry, merged into the good
// configuration; returns the document after Validate.
std::unique_ptr<ConfigurationDocument> Merge(const Sandbox& box, const std::string& incoming) {
  // Both files are written before Load, which must take in or discard
  // NewScreensavers/incoming.xml. The returned document lets a row count what was merged.
  WriteFile(ConfigPath(box), GoodConfig());
  WriteFile(box.inside + "NewScreensavers/incoming.xml", incoming);
  auto document = std::make_unique<ConfigurationDocument>();
  // EXPECT rather than ASSERT: a helper returning a value cannot use ASSERT, so a failed load
  // still returns the document for the row to inspect.
  EXPECT_TRUE(document->Load(box.inside));
  EXPECT_TRUE(document->Validate()) << document->lastError;
  return document;
}

}  // namespace

std::vector<Row> ManagerRows() {
  std::vector<Row> rows;
  rows.push_back({"ConfigurationIsDirectory", "XML/configuration.xml is a folder",
                  "Load fails with \"Failed to open file\"; nothing is written",
                  [](const Sandbox& box) {
                    // The folder sits where the file should be. The final check shows Load neither
                    // removed nor replaced it.
                    std::filesystem::create_directory(ConfigPath(box));
                    ExpectLoadRefused(box, "Failed to open file");
                    EXPECT_TRUE(std::filesystem::is_directory(ConfigPath(box)));
                  }});
  rows.push_back({"ConfigurationIsFifo", "XML/configuration.xml is a named pipe nobody writes to",
                  "Load fails at once with \"Failed to open file\" instead of waiting for a writer",
                  [](const Sandbox& box) {
                    // A blocking open of a FIFO with no writer would wait forever. The row passes
                    // only if Load returns with the open error instead.
                    ASSERT_EQ(mkfifo(ConfigPath(box).c_str(), 0600), 0);
                    ExpectLoadRefused(box, "Failed to open file");
                  }});
  rows.push_back({"ConfigurationEmpty", "XML/configuration.xml is empty",
                  "Load fails with the parser's text for an empty document",
                  [](const Sandbox& box) {
                    // A zero-byte file reaches the parser, whose message must contain "empty".
                    WriteFile(ConfigPath(box), "");
                    ExpectLoadRefused(box, "empty");
                  }});
  rows.push_back({"ConfigurationUnreadable", "XML/configuration.xml with mode 000 (read by an ordinary user)",
                  "Load fails with \"Failed to open file\"",
                  [](const Sandbox& box) {
                    WriteFile(ConfigPath(box), GoodConfig());
                    // Mode 000 does not stop root, so the load runs in a child as nobody. Exit 0
                    // means Load failed with exactly "Failed to open file".
                    chmod(ConfigPath(box).c_str(), 0);
                    EXPECT_EQ(RunInChild(
                                  [&] {
                                    ConfigurationDocument document;
                                    const bool refused = !document.Load(box.inside) &&
                                                         document.lastError == "Failed to open file";
                                    return refused ? 0 : 1;
                                  },
                                  true),
                              0);
                  }});
  rows.push_back({"ConfigurationSymlinkElsewhere",
                  "XML/configuration.xml is a symbolic link to a valid configuration in another folder",
                  "it loads; Save replaces the link with a file of its own and leaves the other file as it was",
                  [](const Sandbox& box) {
                    const std::string elsewhere = box.outside + "configuration.xml";
                    // The outside copy is saved first and written back at the end, because
                    // TearDown compares the outside folder with its snapshot from SetUp.
                    const std::string before = ReadFile(elsewhere);
                    WriteFile(elsewhere, GoodConfig());
                    std::filesystem::create_symlink(elsewhere, ConfigPath(box));
                    ConfigurationDocument document;
                    ASSERT_TRUE(document.Load(box.inside));
                    ASSERT_TRUE(document.Validate()) << document.lastError;
                    document.SetCurrentIdent("changed");
                    ASSERT_TRUE(document.Save(box.inside)) << document.lastError;
                    // Save must replace the link with a regular file rather than write through it;
                    // the next check confirms the target still holds GoodConfig.
                    EXPECT_FALSE(std::filesystem::is_symlink(ConfigPath(box)));
                    EXPECT_NE(ReadFile(ConfigPath(box)).find("changed"), std::string::npos);
                    EXPECT_EQ(ReadFile(elsewhere), GoodConfig());
                    WriteFile(elsewhere, before);  // as the sandbox had it
                  }});
  rows.push_back({"ConfigurationDanglingSymlink", "XML/configuration.xml links to a file that does not exist",
                  "Load fails with \"Failed to open file\"; the link's target is not created",
                  [](const Sandbox& box) {
                    // Load must not create the missing target while trying to open it. Exists
                    // checks that afterwards.
                    std::filesystem::create_symlink(box.outside + "missing.xml", ConfigPath(box));
                    ExpectLoadRefused(box, "Failed to open file");
                    EXPECT_FALSE(Exists(box.outside + "missing.xml"));
                  }});
  rows.push_back({"ConfigurationDeepXml", "configuration.xml nested 100000 elements deep",
                  "Load fails with \"Document nested too deeply\" before the parser recurses",
                  [](const Sandbox& box) {
                    std::string text;
                    // 100000 opening tags with no closing ones. The depth guard must refuse this
                    // before TinyXML's recursive parser, which could run out of stack on it.
                    for (int i = 0; i < 100000; ++i) text += "<Configuration>";
                    WriteFile(ConfigPath(box), text);
                    ExpectLoadRefused(box, "nested too deeply");
                  }});
  rows.push_back({"ConfigurationHugeXml", "configuration.xml of 65 MiB (a sparse file)",
                  "Load fails with \"Document too large\" without reading it all into memory",
                  [](const Sandbox& box) {
                    WriteFile(ConfigPath(box), "<Configuration>");
                    // truncate extends the file to 65 << 20 = 68157440 bytes without writing them,
                    // so the row costs almost no disk space. Load must refuse it on size rather
                    // than read it.
                    ASSERT_EQ(truncate(ConfigPath(box).c_str(), 65l << 20), 0);
                    ExpectLoadRefused(box, "too large");
                  }});
  rows.push_back({"ConfigurationBadUtf8", "attribute values holding bytes that are not UTF-8",
                  "the document loads and a save keeps those bytes as they were",
                  [](const Sandbox& box) {
                    // Text and bytes that are not UTF-8 are mixed in the description. After a save
                    // and a second load, the attribute must compare equal byte for byte.
                    const std::string title = "Bad \xff\xfe \xed\xa0\x80 end";
                    WriteFile(ConfigPath(box), ConfigXml(EntryXml("corridor", "0", "true", "description=\"" + title + "\""),
                                                         "corridor"));
                    ConfigurationDocument document;
                    ASSERT_TRUE(document.Load(box.inside));
                    ASSERT_TRUE(document.Validate()) << document.lastError;
                    ASSERT_TRUE(document.Save(box.inside)) << document.lastError;
                    ConfigurationDocument again;
                    ASSERT_TRUE(again.Load(box.inside));
                    ASSERT_TRUE(again.Validate());
                    const char* stored = again.FindScreensaver("corridor")->Attribute("description");
                    ASSERT_NE(stored, nullptr);
                    EXPECT_EQ(std::string(stored), title);
                  }});
  rows.push_back({"ConfigurationUtf8LeadSwallowsMarkup", "a lead byte whose sequence would run over the closing quote",
                  "the load is refused as broken UTF-8 and the file is left as it was",
                  [](const Sandbox& box) {
                    WriteFile(ConfigPath(box),
                              ConfigXml(EntryXml("corridor", "0", "true", "description=\"Bad \xc3\""), "corridor"));
                    const std::string before = ReadFile(ConfigPath(box));
                    ExpectLoadRefused(box, "broken UTF-8");
                    // The refused load must not rewrite or repair the file.
                    EXPECT_EQ(ReadFile(ConfigPath(box)), before);
                  }});
  rows.push_back({"NewScreensaverIdentTraversal", "a NewScreensavers document with ident \"../../outside/x\"",
                  "it is not merged and is deleted; the catalogue is unchanged",
                  [](const Sandbox& box) {
                    // Only the good entry may remain, so the count is 1 and the traversal ident
                    // cannot be found. The incoming document must also be gone.
                    auto document = Merge(box, "<?xml version=\"1.0\"?>\n" + EntryXml("../../outside/x", "1"));
                    EXPECT_EQ(CountEntries(*document), 1);
                    EXPECT_EQ(document->FindScreensaver("../../outside/x"), nullptr);
                    EXPECT_FALSE(Exists(box.inside + "NewScreensavers/incoming.xml"));
                  }});
  rows.push_back({"NewScreensaverIdentWithSlash", "a NewScreensavers document with ident \"a/b\"",
                  "it is not merged and is deleted",
                  [](const Sandbox& box) {
                    // A single slash is enough to be refused. The ident need not climb out of its
                    // folder.
                    auto document = Merge(box, "<?xml version=\"1.0\"?>\n" + EntryXml("a/b", "1"));
                    EXPECT_EQ(CountEntries(*document), 1);
                    EXPECT_FALSE(Exists(box.inside + "NewScreensavers/incoming.xml"));
                  }});
  rows.push_back({"NewScreensaverSymlinkOut", "NewScreensavers/x.xml is a symbolic link to a file in another folder",
                  "the link is removed after reading; the file it pointed to stays",
                  [](const Sandbox& box) {
                    WriteFile(box.inside + "XML/configuration.xml", GoodConfig());
                    // The link points at the sentinel outside. Exists uses lstat, so it shows the
                    // link itself was removed, and TearDown's snapshot confirms the sentinel's
                    // contents are unchanged.
                    std::filesystem::create_symlink(box.outside + "sentinel", box.inside + "NewScreensavers/x.xml");
                    ConfigurationDocument document;
                    ASSERT_TRUE(document.Load(box.inside));
                    EXPECT_TRUE(document.Validate()) << document.lastError;
                    EXPECT_FALSE(Exists(box.inside + "NewScreensavers/x.xml"));
                    EXPECT_TRUE(Exists(box.outside + "sentinel"));
                  }});
  rows.push_back({"NewScreensaverIsFolder", "NewScreensavers/x.xml is a folder with a file in it",
                  "it is left alone and the catalogue loads",
                  [](const Sandbox& box) {
                    std::filesystem::create_directory(box.inside + "NewScreensavers/x.xml");
                    WriteFile(box.inside + "NewScreensavers/x.xml/inner", "keep");
                    // incoming.xml adds "second". A count of 2 shows the merge went on past the
                    // folder named x.xml, and the inner file must stay.
                    auto document = Merge(box, "<?xml version=\"1.0\"?>\n" + EntryXml("second", "1"));
                    EXPECT_EQ(CountEntries(*document), 2);
                    EXPECT_EQ(ReadFile(box.inside + "NewScreensavers/x.xml/inner"), "keep");
                  }});
  rows.push_back({"StoredScreenshotTraversal", "a stored screenshot_filename \"../../outside/sentinel\"",
                  "the picture counts as missing (stale stamp); no path outside Screenshots/ is used",
                  [](const Sandbox& box) {
                    std::string entry = EntryXml("corridor", "0");
                    // 12 is the length of "corridor.jpg", the picture name the fixture's entry
                    // must contain. If it were missing, find would give npos and replace would
                    // throw.
                    entry.replace(entry.find("corridor.jpg"), 12, "../../outside/sentinel");
                    WriteFile(ConfigPath(box), ConfigXml(entry, "corridor"));
                    ConfigurationDocument document;
                    ASSERT_TRUE(document.Load(box.inside));
                    ASSERT_TRUE(document.Validate()) << document.lastError;
                    const TiXmlElement* stored = document.FindScreensaver("corridor");
                    // An unusable stored picture name leaves the entry with kStaleStamp, and
                    // ScreenshotPathOf gives no path for it.
                    EXPECT_STREQ(stored->Attribute("LMD"), manager::kStaleStamp);
                    EXPECT_FALSE(manager::ScreenshotPathOf(*stored, box.inside));
                  }});
  rows.push_back({"StoredProgramTraversal", "a stored filename \"../Screenshots/program\" naming a real program",
                  "the program is not started: the start fails with its message and the program never runs",
                  [](const Sandbox& box) {
                    const std::string marker = box.inside + "ran";
                    // A real executable script that, if run, creates the marker file.
                    WriteFile(box.inside + "Screenshots/program", "#!/bin/sh\ntouch '" + marker + "'\n");
                    chmod((box.inside + "Screenshots/program").c_str(), 0755);
                    std::string entry = EntryXml("corridor", "0");
                    // 19 is the length of filename="corridor".
                    entry.replace(entry.find("filename=\"corridor\""), 19, "filename=\"../Screenshots/program\"");
                    TiXmlDocument parsed;
                    parsed.Parse(entry.c_str());
                    const TiXmlElement* element = parsed.FirstChildElement("Screensaver");
                    ASSERT_NE(element, nullptr);
                    // With XML/ as the system folder, "../Screenshots/program" would reach the
                    // real script. Refusing the name is what keeps it from running.
                    const std::string system_dir = box.inside + "XML";
                    EXPECT_FALSE(manager::ProgramPathOf(*element, system_dir));
                    EXPECT_EQ(manager::StartScreensaverProcess(*element, system_dir, manager::WaitStyle::Wait), -1);
                    EXPECT_EQ(manager::ConfigureScreensaver(*element, system_dir), -1);
                    // The absent marker shows the script ran neither from the start nor from the
                    // configure call.
                    EXPECT_FALSE(Exists(marker));
                  }});
  rows.push_back({"SaveOnFullDisk", "a save while the disk takes only 100 more bytes (RLIMIT_FSIZE)",
                  "Save fails with an error text; the old file is intact and no temporary file is left",
                  [](const Sandbox& box) {
                    WriteFile(ConfigPath(box), GoodConfig());
                    const std::string before = ReadFile(ConfigPath(box));
                    const int status = SaveInChild(
                        box,
                        [] {
                          // With SIGXFSZ ignored, passing the limit makes the write fail with an
                          // error. Otherwise the signal would kill the child, giving 128 plus the
                          // signal number instead of 0.
                          signal(SIGXFSZ, SIG_IGN);
                          // The file size limit of 100 bytes applies only within the child.
                          const rlimit limit{100, 100};
                          setrlimit(RLIMIT_FSIZE, &limit);
                        },
                        false);
                    EXPECT_EQ(status, 0);
                    ExpectSaveRefusedAndOldFileKept(box, before);
                  }});
  rows.push_back({"SaveIntoReadOnlyFolder", "a save when the XML folder is not writable (by an ordinary user)",
                  "Save fails with \"Cannot create a temporary file in ...\"; the old file is intact",
                  [](const Sandbox& box) {
                    WriteFile(ConfigPath(box), GoodConfig());
                    // 0666 lets the child, running as nobody, load the file before saving.
                    chmod(ConfigPath(box).c_str(), 0666);
                    const std::string before = ReadFile(ConfigPath(box));
                    // 0555 lets nobody read the folder but not create entries in it, so the
                    // temporary file cannot be made. The child runs unprivileged because root
                    // would ignore the mode.
                    chmod((box.inside + "XML").c_str(), 0555);
                    const int status = SaveInChild(box, [] {}, true);
                    // Rights are restored before checking, so the listing in
                    // ExpectSaveRefusedAndOldFileKept and TearDown's removal can reach the folder.
                    chmod((box.inside + "XML").c_str(), 0777);
                    EXPECT_EQ(status, 0);
                    ExpectSaveRefusedAndOldFileKept(box, before);
                  }});
  // ManagerRows is called once, from Table, and its rows keep this order.
  return rows;
}

}  // namespace hostile
