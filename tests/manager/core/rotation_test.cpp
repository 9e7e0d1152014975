// The rotation rule across runs, with an injected clock.

#include "manager/core/rotation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "manager/core/date_time.h"
#include "manager_fixture.h"

namespace {
using namespace manager_test;

// Each case calls Prepare for a fresh document and engine, then Run once per activation. The
// engine reads now_ through a lambda that captures this, so setting now_ between runs moves the
// clock without rebuilding anything.
class RotationTest : public ManagerFolders {
 protected:
  // Installed P, Q, R in this order; R's active flag as given.
  void Prepare(const std::string& current, const CyclingXml& cycling, const std::string& r_active = "true") {
    Install({"P", "Q", "R"});
    // P, Q and R get numbers 1 to 3 and are installed. Offer is listed with 0 but is not among the
    // installed programs, so a case can point Current at a catalogue entry that has no installed
    // program.
    WriteConfig(ConfigXml(EntryXml("P", "1") + EntryXml("Q", "2") + EntryXml("R", "3", r_active) +
                              EntryXml("Offer", "0"),
                          current, cycling));
    document_ = std::make_unique<manager::ConfigurationDocument>();
    document_->Load(install_);
    // A failed ASSERT here returns only from Prepare; the test body goes on, so the expectations
    // that follow can fail as well.
    ASSERT_TRUE(document_->Validate()) << document_->lastError;
    // Fills installed_ and available_ from the document and the system folder. It has to run
    // before the engine is built, because the engine is given installed_.
    manager::BuildScreensaverLists(*document_, system_, installed_, available_);
    engine_ = std::make_unique<manager::RotationEngine>(*document_, installed_, intervals_, [this] { return now_; });
  }

  // One Run-mode activation; returns the ident that was shown ("" for none).
  std::string Run() {
    std::string shown;
    // Time rotation runs before the program is shown and run rotation after it. With ByTime, a new
    // period shows the next program at once. With ByRuns, the run that reaches n still shows the
    // old program and only Current moves.
    engine_->ApplyTimeRotation();
    // The callback records which entry was started. If it is never called, shown stays empty, as
    // in the ghost and empty Current cases.
    engine_->RunCurrentScreensaver([&](TiXmlElement& entry) {
      shown = entry.Attribute("ident");
      return 0;
    });
    engine_->ApplyRunRotation();
    return shown;
  }

  TiXmlElement* Cycling(const char* child) {
    return document_->settings->FirstChildElement("Cycling")->FirstChildElement(child);
  }
  std::string Already() { return Cycling("ByRuns")->Attribute("already"); }

  manager::IntervalTable intervals_ = manager::DefaultIntervalTable();
  std::int64_t now_ = 0;
  std::unique_ptr<manager::ConfigurationDocument> document_;
  manager::ScreensaverList installed_, available_;
  std::unique_ptr<manager::RotationEngine> engine_;
};

TEST_F(RotationTest, CountRulesAcrossRuns) {
  struct Case {
    const char* what;
    CyclingXml cycling;
    std::string current;
    std::string r_active;
    // Per run: the ident shown, then Current and already after the run.
    std::vector<std::array<std::string, 3>> runs;
  };
  auto by_runs = [](std::string n, std::string already = "0") {
    CyclingXml c;
    c.n = std::move(n);
    c.already = std::move(already);
    return c;
  };
  // Clearing enabled switches rotation off: Current stays P and the count is not touched.
  CyclingXml off = by_runs("1");
  off.enabled = "";
  // ByTime with the Every run label behaves as a count of one, and the stale count of 7 goes back
  // to 0 after the run.
  CyclingXml every_run;
  every_run.type = "ByTime";
  every_run.interval = "Every run";
  every_run.already = "7";
  // A label missing from the interval table gets 0 seconds from IntervalSecondsOf and is treated
  // like Every run.
  CyclingXml unknown_label = every_run;
  unknown_label.interval = "Every fortnight";

  // Trace for n = 3: runs one and two raise already to 1 and 2 and keep P. The third run makes the
  // count 3, which reaches n, so Current moves to Q and the count restarts at 0. A count of 0, a
  // non-number or a count already past n switches on the next run, and the largest 64-bit count
  // must not wrap.
  const Case cases[] = {
      {"rotation off", off, "P", "true", {{"P", "P", "0"}, {"P", "P", "0"}}},
      {"n = 3", by_runs("3"), "P", "true", {{"P", "P", "1"}, {"P", "P", "2"}, {"P", "Q", "0"}, {"Q", "Q", "1"}}},
      {"n = 1", by_runs("1"), "P", "true", {{"P", "Q", "0"}, {"Q", "R", "0"}, {"R", "P", "0"}}},
      {"n = 0", by_runs("0"), "Q", "true", {{"Q", "R", "0"}}},
      {"n not a number", by_runs("many"), "Q", "true", {{"Q", "R", "0"}}},
      {"count already past n", by_runs("2", "99"), "P", "true", {{"P", "Q", "0"}}},
      {"huge count does not overflow", by_runs("2", "9223372036854775807"), "P", "true", {{"P", "Q", "0"}}},
      {"Every run is one run each", every_run, "P", "true", {{"P", "Q", "0"}, {"Q", "R", "0"}}},
      {"unknown period counts as every run", unknown_label, "P", "true", {{"P", "Q", "0"}}},
      {"disabled R is skipped and Q wraps", by_runs("1"), "P", "false", {{"P", "Q", "0"}, {"Q", "P", "0"}}},
      {"Current not in the catalogue", by_runs("1", "0"), "ghost", "true", {{"", "ghost", "0"}}},
      {"Current empty", by_runs("1", "0"), "", "true", {{"", "", "0"}}},
      {"an offer still runs and restarts the cycle", by_runs("1"), "Offer", "true", {{"Offer", "P", "0"}}},
  };
  // The fixture object is shared by all cases, so Prepare replaces the document and engine each
  // time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.current, c.cycling, c.r_active);
    // Building the lists moves an empty or unknown Current; put it back for
    // the cases about such a Current.
    document_->SetCurrentIdent(c.current);
    int run = 0;
    for (const auto& [shown, current, already] : c.runs) {
      SCOPED_TRACE("run " + std::to_string(++run));
      EXPECT_EQ(Run(), shown);
      EXPECT_EQ(document_->CurrentIdent(), current);
      EXPECT_EQ(Already(), already);
    }
  }
}

// With an empty installed list there is nothing to advance to, so AdvanceCurrent must leave
// Current as it was.
TEST_F(RotationTest, AdvanceWithoutInstalledScreensaversChangesNothing) {
  WriteConfig(ConfigXml(EntryXml("P", "1"), "P"));
  manager::ConfigurationDocument document;
  document.Load(install_);
  ASSERT_TRUE(document.Validate());
  manager::ScreensaverList empty;
  manager::RotationEngine engine(document, empty, intervals_, [] { return std::int64_t{0}; });
  engine.AdvanceCurrent();
  EXPECT_EQ(document.CurrentIdent(), "P");
}

// With first false, the first run only starts the period. A switch needs strictly more than 86400
// seconds since the period began: at 86400 P stays, and at 86401 Q shows and the period restarts
// there. The next switch therefore waits until 86401 + 86401.
TEST_F(RotationTest, TimeRuleSwitchesOnlyAfterMoreThanTheInterval) {
  CyclingXml daily;
  daily.type = "ByTime";
  daily.interval = "Every day";
  daily.first = "false";
  Prepare("P", daily);
  const std::int64_t start = *manager::ParseDateTime("2006-12-07 10:20:30");

  struct Step {
    std::int64_t at;  // seconds after start
    std::string shown;
    std::int64_t period_began;  // seconds after start
  } steps[] = {
      {0, "P", 0},                      // first run starts the period
      {3600, "P", 0},
      {86400, "P", 0},                  // exactly one day: no switch
      {86401, "Q", 86401},              // one second more: switch, new period
      {86401 + 86400, "Q", 86401},
      {86401 + 86401, "R", 86401 + 86401},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    now_ = start + s.at;
    EXPECT_EQ(Run(), s.shown);
    EXPECT_STREQ(Cycling("ByTime")->Attribute("first"), "true");
    EXPECT_EQ(Cycling("ByTime")->Attribute("firsttime"), manager::FormatDateTime(start + s.period_began));
    EXPECT_EQ(Already(), "0");  // the count rule stays out of it
  }
}

// An unreadable or empty period start counts as long enough ago, so the first run switches to Q
// and records the current time as the new start.
TEST_F(RotationTest, UnreadablePeriodStartCountsAsLongPast) {
  CyclingXml weekly;
  weekly.type = "ByTime";
  weekly.interval = "Every week";
  weekly.first = "true";
  for (const char* firsttime : {"garbage", "0000-00-00 00:00:00", ""}) {
    SCOPED_TRACE(firsttime);
    weekly.firsttime = firsttime;
    Prepare("P", weekly);
    now_ = *manager::ParseDateTime("2006-12-07 10:20:30");
    EXPECT_EQ(Run(), "Q");
    EXPECT_EQ(Cycling("ByTime")->Attribute("firsttime"), std::string("2006-12-07 10:20:30"));
  }
}

// A period start later than now cannot be measured from. The first run keeps P and restarts the
// period at now, so the next switch comes one day and one second later.
TEST_F(RotationTest, PeriodStartInTheFutureBeginsAgainNow) {
  CyclingXml daily;
  daily.type = "ByTime";
  daily.interval = "Every day";
  daily.first = "true";
  daily.firsttime = "2030-01-01 00:00:00";  // set while the clock was wrong
  Prepare("P", daily);
  const std::int64_t now = *manager::ParseDateTime("2006-12-07 10:20:30");
  now_ = now;
  EXPECT_EQ(Run(), "P");
  EXPECT_EQ(Cycling("ByTime")->Attribute("firsttime"), manager::FormatDateTime(now));
  now_ = now + 86401;  // a day after the new start, not after 2030
  EXPECT_EQ(Run(), "Q");
}

// The table keeps labels in insertion order, maps each label to seconds, and returns 0 for a label
// it does not hold.
TEST(IntervalTable, LabelsInTheOrderOffered) {
  manager::IntervalTable table = manager::DefaultIntervalTable();
  std::vector<std::string> labels;
  for (const auto& entry : table) labels.push_back(entry.first);
  EXPECT_THAT(labels, testing::ElementsAre("Every run", "Every 6 hours", "Every day", "Every week"));
  EXPECT_EQ(manager::IntervalSecondsOf(table, "Every 6 hours"), 21600);
  EXPECT_EQ(manager::IntervalSecondsOf(table, "Every month"), 0);
}

TEST(DateTime, FixedColumnsRoundTrip) {
  for (const char* text : {"2006-12-07 09:05:03", "1999-01-31 23:59:59", "2024-02-29 00:00:00"}) {
    auto seconds = manager::ParseDateTime(text);
    ASSERT_TRUE(seconds) << text;
    EXPECT_EQ(manager::FormatDateTime(*seconds), text);
  }
  EXPECT_FALSE(manager::ParseDateTime("2006-12-07 09:05"));
  // Fields roll over as the C library's calendar does.
  EXPECT_EQ(manager::FormatDateTime(*manager::ParseDateTime("2006-12-31 23:59:60")), "2007-01-01 00:00:00");
}

}  // namespace
