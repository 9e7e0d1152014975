// The manager window's model without a window: list edits, rotation
// options, the unsaved-changes flag and the questions at first paint.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "manager/core/registry_path.h"
#include "manager/core/screensaver_process.h"
#include "manager/core/xml_attributes.h"
#include "manager/ui/model/manager_model.h"
#include "manager/ui/model/news_date.h"
#include "manager/ui/model/start_prompts.h"
#include "../core/manager_fixture.h"

namespace {
using namespace manager_test;
using manager::Attribute;

// Fixture that builds a ScreensaverManagerApp from a written document, wraps it in a ManagerModel
// and records in changes_ every Change the model reports, so tests can check both the model's
// answers and the app_ state it edits underneath.
class ModelTest : public ManagerFolders {
 protected:
  // Installs every ident, writes the document and starts as the program
  // does up to the window.
  void Start(const std::vector<std::pair<std::string, bool>>& entries, const std::string& current,
             const CyclingXml& cycling = {}) {
    std::string xml;
    // Orders are written 1, 2, 3 in the order given, so a test's list is also the document's list
    // before the model sorts it; {a, b, c} gives a:1, b:2, c:3.
    int order = 1;
    for (const auto& [ident, enabled] : entries) {
      Install({ident.c_str()});
      xml += EntryXml(ident, std::to_string(order++), enabled ? "true" : "false");
    }
    // The document is written only after every ident is installed, so Load below finds each
    // entry's files in place.
    WriteConfig(ConfigXml(xml, current, cycling));
    app_.installPath = install_;
    app_.systemDirectory = system_;
    // Load, Validate and BuildScreensaverLists run in this order because the lists are built from
    // the loaded document; a failed Validate prints its lastError.
    app_.configuration.Load(install_);
    ASSERT_TRUE(app_.configuration.Validate()) << app_.configuration.lastError;
    app_.BuildScreensaverLists();
    // The model is built after the lists exist; as
    // AHandEditedMixedOrderIsPutRightWhenTheWindowOpens shows, building it puts enabled entries
    // first without setting modified.
    model_ = std::make_unique<manager::ManagerModel>(app_);
    // The observer is added after construction, so changes_ holds only what the test's own calls
    // cause.
    model_->AddObserver([this](manager::ManagerModel::Change c) { changes_.push_back(c); });
  }
  // Dereferences the lookup, so the ident must be one passed to Start.
  TiXmlElement& Entry(const std::string& ident) { return *app_.configuration.FindScreensaver(ident); }
  // "ident:order" in list order, disabled ones marked with '-'.
  std::vector<std::string> List() const {
    std::vector<std::string> out;
    // Reads app_.installedScreensavers, the list the model reorders; enabled b at order 1 and
    // disabled a at 3 read as "b:1" and "-a:3".
    for (TiXmlElement* e : app_.installedScreensavers) {
      out.push_back((manager::IsEnabled(*e) ? "" : "-") + Attribute(*e, "ident") + ":" + Attribute(*e, "order"));
    }
    return out;
  }
  std::string Current() const { return app_.configuration.CurrentIdent(); }
  TiXmlElement& Cycling() { return *app_.configuration.settings->FirstChildElement("Cycling"); }

  manager::ScreensaverManagerApp app_;
  std::unique_ptr<manager::ManagerModel> model_;
  std::vector<manager::ManagerModel::Change> changes_;
};

TEST_F(ModelTest, DisablingMovesToTheHeadOfTheDisabledGroupAndPassesCurrentOn) {
  Start({{"a", true}, {"b", true}, {"c", true}, {"d", false}}, "a");
  EXPECT_TRUE(model_->Disable(Entry("a")));
  // a leaves the enabled run b, c and goes in front of d, the old head of the disabled group, and
  // the orders are renumbered 1 to 4.
  EXPECT_THAT(List(), testing::ElementsAre("b:1", "c:2", "-a:3", "-d:4"));
  EXPECT_EQ(Current(), "b");  // the first enabled one
  EXPECT_TRUE(model_->modified());
  EXPECT_FALSE(model_->NothingEnabled());

  // Disabling one that is not current leaves Current alone.
  EXPECT_TRUE(model_->Disable(Entry("c")));
  // c lands ahead of a, which shows that disabled entries go to the head of their group, not its
  // end.
  EXPECT_THAT(List(), testing::ElementsAre("b:1", "-c:2", "-a:3", "-d:4"));
  EXPECT_EQ(Current(), "b");
}

TEST_F(ModelTest, DisablingTheOnlyEnabledOneEmptiesCurrentAndWarns) {
  Start({{"a", true}, {"b", false}}, "a");
  EXPECT_TRUE(model_->Disable(Entry("a")));
  EXPECT_THAT(List(), testing::ElementsAre("-a:1", "-b:2"));
  EXPECT_EQ(Current(), "");
  // With nothing enabled, the document's current ident is empty and the model's current() is null.
  EXPECT_EQ(model_->current(), nullptr);
  EXPECT_TRUE(model_->NothingEnabled());
  // Disabling a disabled one, or enabling an enabled one, changes nothing.
  changes_.clear();
  EXPECT_FALSE(model_->Disable(Entry("a")));
  EXPECT_TRUE(changes_.empty());
}

TEST_F(ModelTest, EnablingMovesToTheEndOfTheEnabledGroupAndBecomesCurrentWhenNoneIs) {
  Start({{"a", false}, {"b", false}, {"c", false}}, "");
  EXPECT_TRUE(model_->NothingEnabled());
  EXPECT_TRUE(model_->Enable(Entry("c")));
  // With no enabled group, the end of it is the top of the list, and c becomes current because
  // none was.
  EXPECT_THAT(List(), testing::ElementsAre("c:1", "-a:2", "-b:3"));
  EXPECT_EQ(Current(), "c");
  EXPECT_TRUE(model_->Enable(Entry("b")));
  EXPECT_THAT(List(), testing::ElementsAre("c:1", "b:2", "-a:3"));
  EXPECT_EQ(Current(), "c");  // one was current already
  // Enabling an enabled entry reports false.
  EXPECT_FALSE(model_->Enable(Entry("c")));
}

TEST_F(ModelTest, ClickingTheCurrentOrADisabledEntryChangesNothing) {
  Start({{"a", true}, {"b", true}, {"c", false}}, "a");
  // SetCurrent refuses both the entry already current and a disabled one, so neither sets modified
  // nor notifies.
  EXPECT_FALSE(model_->SetCurrent(Entry("a")));
  EXPECT_FALSE(model_->SetCurrent(Entry("c")));
  EXPECT_FALSE(model_->modified());
  EXPECT_TRUE(changes_.empty());
  EXPECT_TRUE(model_->SetCurrent(Entry("b")));
  EXPECT_EQ(Current(), "b");
  EXPECT_TRUE(model_->modified());
  // Contains is used, so other Change values may come with Current.
  EXPECT_THAT(changes_, testing::Contains(manager::ManagerModel::Change::Current));
}

TEST_F(ModelTest, AHandEditedMixedOrderIsPutRightWhenTheWindowOpens) {
  Start({{"a", false}, {"b", true}, {"c", false}, {"d", true}}, "b");
  // The document had a:1, b:2, c:3, d:4 with b and d enabled; the enabled ones keep their relative
  // order ahead of the disabled ones.
  EXPECT_THAT(List(), testing::ElementsAre("b:1", "d:2", "-a:3", "-c:4"));
  EXPECT_FALSE(model_->modified());
}

TEST_F(ModelTest, SavingClearsTheFlagAndTellsTheWindow) {
  Start({{"a", true}, {"b", true}}, "a");
  model_->Disable(Entry("b"));
  changes_.clear();
  model_->Save();
  EXPECT_FALSE(model_->modified());
  // Save reports exactly one Change, Modified, after the flag is cleared.
  EXPECT_THAT(changes_, testing::ElementsAre(manager::ManagerModel::Change::Modified));
  EXPECT_THAT(ReadConfig(), testing::HasSubstr("active=\"false\""));
}

TEST_F(ModelTest, RandomEditsKeepEnabledFirstAndOrdersNumberingTheList) {
  std::vector<std::pair<std::string, bool>> entries;
  // i % 3 == 0 disables s0, s3, s6 and s9, leaving eight enabled; s1 is enabled, so the starting
  // current is valid.
  for (int i = 0; i < 12; ++i) entries.emplace_back("s" + std::to_string(i), i % 3 != 0);
  Start(entries, "s1");
  // A fixed seed makes every run take the same 2000 steps, so a failing step number can be
  // replayed.
  std::mt19937 random(20061207);
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    TiXmlElement& entry = *app_.installedScreensavers[random() % app_.installedScreensavers.size()];
    TiXmlElement* current_before = model_->current();
    switch (random() % 3) {
      case 0: model_->Enable(entry); break;
      case 1: model_->Disable(entry); break;
      default: model_->SetCurrent(entry); break;
    }
    const auto& list = app_.installedScreensavers;
    ASSERT_EQ(list.size(), entries.size());
    bool seen_disabled = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // After every step the orders must read 1 to 12 with no gap or repeat, whichever call ran.
      ASSERT_EQ(Attribute(*list[i], "order"), std::to_string(i + 1));
      if (!manager::IsEnabled(*list[i])) seen_disabled = true;
      // Once a disabled entry is seen, any later enabled entry fails the step.
      ASSERT_FALSE(seen_disabled && manager::IsEnabled(*list[i])) << "enabled entry after a disabled one";
    }
    // A current entry is kept (or passed on) while any entry is enabled.
    if (current_before && model_->EnabledCount() > 0) {
      ASSERT_NE(model_->current(), nullptr);
    }
    // With nothing enabled there must be no current, whatever the step was.
    if (model_->EnabledCount() == 0) {
      ASSERT_EQ(model_->current(), nullptr);
    }
  }
}

TEST(NewsDate, DayMonthNameYear) {
  EXPECT_EQ(manager::FormatNewsDate("2006-02-24"), "24 Feb 2006");
  EXPECT_EQ(manager::FormatNewsDate("2006-12-01"), "01 Dec 2006");
  // An unknown month gives an empty name, so the day and year are left with two spaces between
  // them.
  EXPECT_EQ(manager::FormatNewsDate("2006-13-05"), "05  2006");  // no such month
  // With input too short, day and month come out empty and only the year is kept.
  EXPECT_EQ(manager::FormatNewsDate("2006"), "  2006");          // too short: no crash
}

TEST(RotationOptions, IntervalsAreOfferedShortestFirst) {
  EXPECT_THAT(manager::IntervalLabels(), testing::ElementsAre("Every run", "Every 6 hours", "Every day", "Every week"));
}

TEST_F(ModelTest, RotationOptionsWriteWhatTheRotationReads) {
  CyclingXml cycling;
  cycling.type = "ByTime";
  cycling.interval = "Every week";
  cycling.first = "true";
  cycling.firsttime = "2006-12-01 10:00:00";
  cycling.already = "2";
  Start({{"a", true}}, "a", cycling);
  TiXmlElement& by_time = *Cycling().FirstChildElement("ByTime");
  TiXmlElement& by_runs = *Cycling().FirstChildElement("ByRuns");

  // The label already stored and a label not among IntervalLabels are both refused, so modified
  // stays false.
  EXPECT_FALSE(model_->SetRotationInterval("Every week"));  // already stored
  EXPECT_FALSE(model_->SetRotationInterval("Every month"));
  EXPECT_FALSE(model_->modified());
  EXPECT_TRUE(model_->SetRotationInterval("Every day"));
  EXPECT_EQ(Attribute(by_time, "interval"), "Every day");
  // Choosing a new interval clears first and sets firsttime to the zero stamp.
  EXPECT_EQ(Attribute(by_time, "first"), "false");
  EXPECT_EQ(Attribute(by_time, "firsttime"), "0000-00-00 00:00:00");

  EXPECT_TRUE(model_->SetRotationByRuns());
  EXPECT_EQ(Attribute(Cycling(), "type"), "ByRuns");
  // already is carried over from the document's ByRuns element when the type switches.
  EXPECT_EQ(Attribute(by_runs, "already"), "2");  // switching keeps the count
  EXPECT_FALSE(model_->SetRotationByRuns());

  // Zero, 31, negatives, empty text, trailing characters and fractions are all refused, and n
  // keeps its value 1 through each refusal.
  for (const char* refused : {"0", "31", "-1", "abc", "", "5x", "1.5"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(model_->SetRunsPerScreensaver(refused));
    EXPECT_EQ(Attribute(by_runs, "n"), "1");
  }
  EXPECT_TRUE(model_->SetRunsPerScreensaver("5"));
  EXPECT_EQ(Attribute(by_runs, "n"), "5");
  // An accepted count resets already to 0; 30 is accepted too, so 1 to 30 passes here.
  EXPECT_EQ(Attribute(by_runs, "already"), "0");
  EXPECT_TRUE(model_->SetRunsPerScreensaver("30"));

  EXPECT_TRUE(model_->SetRotationEnabled(false));
  // Turning rotation off stores empty text, and rotation().enabled still reads false.
  EXPECT_EQ(Attribute(Cycling(), "enabled"), "");  // the empty text, not "false"
  EXPECT_FALSE(model_->rotation().enabled);
  EXPECT_TRUE(model_->SetRotationEnabled(true));
  EXPECT_EQ(Attribute(Cycling(), "enabled"), "true");
}

// The questions at first paint, with a clock and answers of the test's
// choosing.
class PromptTest : public ModelTest {
 protected:
  // The hooks replace the clock, the question box and the web update with the fixture's own, so
  // each prompt's time, answer and effect can be fixed and counted.
  void SetUp() override {
    ModelTest::SetUp();
    WriteManagerRegistry(install_);
    // A fixed now_ makes the time comparisons in the tests exact.
    hooks_.now = [this] { return now_; };
    hooks_.ask = [this](const std::string& q) {
      asked_.push_back(q);
      return answer_;
    };
    hooks_.run_web_update = [this] { ++web_updates_; };
    hooks_.manager_path = system_ + "/saver-manager";
  }
  static std::string Value(const char* name) { return manager::ManagerValue(name); }
  void Set(const char* name, std::uint32_t value) { manager::WriteRegistryDword(Value(name), value); }
  std::uint32_t Get(const char* name) { return manager::ReadRegistryDword(Value(name)); }

  manager::PromptHooks hooks_;
  std::int64_t now_ = 1700000000;
  int answer_ = 0;
  int web_updates_ = 0;
  std::vector<std::string> asked_;
};

// Each call is a later opening: the first only records WasFirstConfigure, the second only stamps a
// missing LastUpdateTime, and only a stamp older than kWebUpdateOfferAfter brings the question.
TEST_F(PromptTest, WebUpdateIsOfferedOnlyAfterFourteenDays) {
  // First opening: nothing offered, the first opening recorded.
  Set("IsAskWebUpdate", 1);
  manager::OfferWebUpdate(hooks_);
  EXPECT_EQ(Get("WasFirstConfigure"), 1u);
  EXPECT_TRUE(asked_.empty());

  // No update time yet: it is set to now.
  manager::OfferWebUpdate(hooks_);
  EXPECT_EQ(Get("LastUpdateTime"), static_cast<std::uint32_t>(now_));
  EXPECT_TRUE(asked_.empty());

  // A stamp exactly kWebUpdateOfferAfter old is not yet due; the comparison is strict.
  Set("LastUpdateTime", static_cast<std::uint32_t>(now_ - manager::kWebUpdateOfferAfter));
  manager::OfferWebUpdate(hooks_);
  EXPECT_TRUE(asked_.empty());

  Set("LastUpdateTime", static_cast<std::uint32_t>(now_ - manager::kWebUpdateOfferAfter - 1));
  answer_ = manager::kAnswerYes;
  manager::OfferWebUpdate(hooks_);
  EXPECT_THAT(asked_, testing::ElementsAre(manager::kWebUpdateQuestion));
  EXPECT_EQ(web_updates_, 1);
  // A Yes runs the update once, stamps now and leaves IsAskWebUpdate set.
  EXPECT_EQ(Get("LastUpdateTime"), static_cast<std::uint32_t>(now_));
  EXPECT_EQ(Get("IsAskWebUpdate"), 1u);
}

TEST_F(PromptTest, DoNotAskAgainWithNoStopsTheOffersAndRunsNothing) {
  Set("WasFirstConfigure", 1);
  Set("IsAskWebUpdate", 1);
  Set("IsAskActivate", 1);
  Set("LastUpdateTime", 1);
  answer_ = manager::kDoNotAskAgain;  // "No" with the box ticked
  manager::OfferWebUpdate(hooks_);
  manager::OfferActivation(hooks_);
  // Each offer asks once; a Do-not-ask-again answer clears both ask flags and neither the update
  // nor the activation takes place.
  EXPECT_EQ(asked_.size(), 2u);
  EXPECT_EQ(Get("IsAskWebUpdate"), 0u);
  EXPECT_EQ(Get("IsAskActivate"), 0u);
  EXPECT_EQ(web_updates_, 0);
  EXPECT_NE(manager::ReadRegistryString(manager::kSystemScreensaverValue), hooks_.manager_path);

  asked_.clear();
  // A stamp long overdue brings no question once the flags are cleared.
  Set("LastUpdateTime", 1);
  manager::OfferWebUpdate(hooks_);
  manager::OfferActivation(hooks_);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(PromptTest, ActivationYesMakesTheManagerTheSystemScreensaver) {
  namespace reg = platform::registry;
  reg::HKEY key = nullptr;
  // The desktop key is created before the offer, so the user's desktop key exists when
  // OfferActivation writes to it.
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, "Control Panel\\Desktop", &key), reg::ERROR_SUCCESS);
  reg::RegCloseKey(key);
  Set("IsAskActivate", 1);
  answer_ = manager::kAnswerYes;
  manager::OfferActivation(hooks_);
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_TRUE(manager::IsManagerSystemScreensaver(hooks_.manager_path));
  asked_.clear();
  // With the manager already the system screensaver, a second call asks nothing.
  manager::OfferActivation(hooks_);  // already set: no question
  EXPECT_TRUE(asked_.empty());
}

}  // namespace
