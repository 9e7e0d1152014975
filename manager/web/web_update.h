#pragma once
// The web update: the manager's version file, the catalogue with each
// changed screensaver's information and screenshot, the news and the poll,
// fetched in that fixed order and driven by last-modified stamps (LMD,
// compared as text), so only what changed on the server is fetched. Each
// completed section is saved at once; a failure ends the run and keeps what
// was completed.

#include <tinyxml.h>

#include <string>
#include <vector>

#include "manager/core/screensaver_lists.h"
#include "manager/web/progress.h"
#include "manager/web/web_context.h"

namespace manager::web {

inline constexpr const char* kManagerVersion = "1.2";
inline constexpr const char* kManagerOfferText =
    "A newer version of Screensaver Manager is available. Would you like to update it?";
inline constexpr const char* kCatalogueUpdatedText = "Some information on currently available screensavers has been updated.";

struct WebUpdateResults {
  std::string latestManagerVersion;
  bool selfUpdateChosen = false;
  bool catalogueChanged = false;
  bool newsUpdated = false;
  bool pollUpdated = false;
  ScreensaverList newScreensavers;
  ScreensaverList updatedScreensavers;
};

class WebUpdate {
 public:
  explicit WebUpdate(WebContext& context) : context_(context) {}

  // The worker of the Web Update command.
  void Run(ProgressSink& progress);
  WebContext& context() const { return context_; }

  WebUpdateResults results;
  // Set when a step failed (its text was shown); "" after a run that
  // completed or was cancelled.
  std::string failure;
  // The final text of a completed run ("" when the summary follows).
  std::string finalMessage;

 private:
  void RunSteps(ProgressSink& progress);
  void UpdateCatalogue(ProgressSink& progress);
  bool FetchScreensaverInfo(ProgressSink& progress, TiXmlElement* local, const TiXmlElement& list_entry);
  bool ReplaceSection(ProgressSink& progress, const char* name, const char* status, TiXmlElement*& handle);
  // GETs xmlBaseUrl + file and parses it; the root element of that name, or
  // nullptr after reporting the failure.
  TiXmlElement* FetchDocument(ProgressSink& progress, const std::string& file, const char* root,
                              TiXmlDocument& document);
  void Fail(ProgressSink& progress, const std::string& text);
  void Finish(ProgressSink& progress, const std::string& text, unsigned flags);
  bool StepFailed() const;
  bool ScreenshotExists(const TiXmlElement& entry) const;

  WebContext& context_;
  bool completed_ = false;
};

// The lines of the update summary, top to bottom: section lines (drawn
// with the tick picture) and item lines ("- title", at most seven per
// section, then "etc.").
struct SummaryLine {
  bool section;
  std::string text;
};
std::vector<SummaryLine> UpdateSummaryLines(const WebUpdateResults& results);
// Whether the run has anything for the summary dialog.
bool HasSummary(const WebUpdateResults& results);

}  // namespace manager::web
