/*
 * Carries out Web Update against the maker's XML server. main.xml reports through its LMD stamps
 * which parts changed, and only the screensavers catalogue, the news and the poll whose stamps are
 * newer than the local ones are fetched and merged into the configuration tree. Every fetch goes
 * through the shared TransferState, so a step's failure is read back from its transferError and
 * transferComplete (StepFailed) and reported once through Fail, while Finish ends a run that
 * succeeded. WebUpdateResults collects what changed, both for the caller's rebuild and for the
 * summary lines built at the end.
 */
#include "manager/web/web_update.h"

#include <unistd.h>

#include "manager/core/manager_app.h"
#include "manager/core/registry_path.h"
#include "manager/core/safe_names.h"
#include "manager/core/xml_attributes.h"
#include "manager/core/xml_guard.h"
#include "manager/web/downloads.h"
#include "manager/web/transfer.h"
#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;
namespace {

// 16u << 20 is 16777216 bytes; ReadAnswerText refuses any longer XML answer.
inline constexpr std::size_t kMaxAnswerBytes = 16u << 20;
inline constexpr int kMostTitlesListed = 7;

// Attributes of the same name on to are overwritten and its other attributes are kept.
void CopyAttributes(const TiXmlElement& from, TiXmlElement& to) {
  for (const TiXmlAttribute* a = from.FirstAttribute(); a; a = a->Next()) to.SetAttribute(a->Name(), a->Value());
}

bool HasAll(const TiXmlElement& element, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!element.Attribute(name)) return false;
  }
  return true;
}

// A downloaded News or Poll replaces the local one as it is, so it must carry
// what start-up validation asks of it (LMD apart, which the update writes).
bool IsCompleteSection(const TiXmlElement& section) {
  // News needs no attributes of its own, while Poll needs id, question and idanswer; a section
  // with no child elements passes.
  bool news = std::string(section.Value()) == "News";
  if (!news && !HasAll(section, {"id", "question", "idanswer"})) return false;
  const char* child = news ? "Piece" : "Case";
  for (const TiXmlElement* c = section.FirstChildElement(child); c; c = c->NextSiblingElement(child)) {
    if (news ? !HasAll(*c, {"date", "text", "href", "type"}) : !HasAll(*c, {"id", "label"})) return false;
  }
  return true;
}

// A missing element gives an empty stamp, which compares below any non-empty stamp; stamps are
// compared as text, not as numbers.
std::string Stamp(const TiXmlElement* element) { return element ? Attribute(*element, "LMD") : std::string(); }

}  // namespace

bool WebUpdate::StepFailed() const {
  const TransferState& transfer = Transfer();
  // Any one of the three marks a step as failed: a failure recorded by Fail, a transfer that did
  // not complete, or a transfer error text.
  return !failure.empty() || !transfer.transferComplete || !transfer.transferError.empty();
}

void WebUpdate::Fail(ProgressSink& progress, const std::string& text) {
  TransferState& transfer = Transfer();
  // Clearing transferComplete makes StepFailed true for callers even when the text came from a
  // check of the answer and not from the transfer.
  transfer.transferComplete = false;
  // The first error text wins, and an empty text only reports what the transfer already recorded.
  // The failure is kept only while the progress runs, so a cancelled run records none here.
  if (!text.empty() && transfer.transferError.empty()) transfer.SetTransferError(text);
  if (failure.empty() && progress.IsRunning()) failure = transfer.transferError;
  transfer.FinishTransfer(progress, transfer.transferError, sys::MB_ICONWARNING);
}

void WebUpdate::Finish(ProgressSink& progress, const std::string& text, unsigned flags) {
  TransferState& transfer = Transfer();
  // Declining the manager offer silences only the no-updates text; finalMessage is then empty,
  // while FinishTransfer still receives the text and applies the same rule itself.
  bool silenced = transfer.noUpdatesSilenced && text == kNoUpdatesText;
  completed_ = true;
  finalMessage = silenced ? std::string() : text;
  transfer.FinishTransfer(progress, text, flags);
}

bool WebUpdate::ScreenshotExists(const TiXmlElement& entry) const {
  std::optional<std::string> path = ScreenshotPathOf(entry, context_.installPath);
  // An entry whose screenshot path cannot be formed counts as having no screenshot.
  return path && access(path->c_str(), F_OK) == 0;
}

TiXmlElement* WebUpdate::FetchDocument(ProgressSink& progress, const std::string& file, const char* root,
                                       TiXmlDocument& document) {
  TransferState& transfer = Transfer();
  std::string url = context_.servers.XmlBaseUrl() + file;
  std::string text;
  // A false OpenUrl means a request is still open; the method returns without calling Fail.
  if (!transfer.OpenUrl(url)) return nullptr;
  ReadAnswerText(transfer, progress, text, kMaxAnswerBytes);
  // An incomplete read after the user cancelled stays silent; while the progress runs, it is
  // reported with the transfer's own text.
  if (!transfer.transferComplete) {
    if (progress.IsRunning()) Fail(progress, "");
    return nullptr;
  }
  std::string error;
  TiXmlElement* element = nullptr;
  if (ParseXmlChecked(text, document, error)) element = document.FirstChildElement(root);
  if (!element) {
    // The message is either the parser's error or, for a well-formed document without the expected
    // root, a text naming that root, e.g. "it has no Main element".
    std::string why = error.empty() ? std::string("it has no ") + root + " element" : error;
    Fail(progress, "The server's answer " + url + " could not be used: " + why);
    return nullptr;
  }
  return element;
}

void WebUpdate::Run(ProgressSink& progress) {
  completed_ = false;
  RunSteps(progress);
  // A step that failed has shown its text already; keep it for the caller.
  if (!completed_ && failure.empty()) failure = Transfer().transferError;
}

void WebUpdate::RunSteps(ProgressSink& progress) {
  TransferState& transfer = Transfer();
  // Every run starts from a clean slate, because the transfer state and the results outlive the
  // previous run.
  transfer.transferError.clear();
  transfer.noUpdatesSilenced = false;
  results.selfUpdateChosen = false;
  results.newsUpdated = false;
  results.pollUpdated = false;
  failure.clear();
  finalMessage.clear();
  progress.SetTitle("Web Update");
  progress.SetStatus("Checking for updates");

  // A busy transfer ends the run before any request, with completed_ still false, and the
  // screensaver lists in results keep the previous run's entries.
  if (transfer.busy()) return;
  results.newScreensavers.clear();
  results.updatedScreensavers.clear();
  TiXmlDocument main_document;
  TiXmlElement* main = FetchDocument(progress, "main.xml", "Main", main_document);
  if (!main) return;
  results.latestManagerVersion = Attribute(*main, "version");

  std::string was_first = ManagerValue("WasFirstWebUpdate");
  // The offer needs both a version different from kManagerVersion and a nonzero WasFirstWebUpdate.
  // That value is written as 1 just below, unless the chosen download failed, so the very first
  // Web Update never offers the manager.
  if (results.latestManagerVersion != kManagerVersion && ReadRegistryDword(was_first) != 0) {
    if (progress.ShowMessage(kManagerOfferText, sys::MB_YESNO | sys::MB_ICONQUESTION) == sys::IDYES) {
      results.selfUpdateChosen = true;
      DownloadManagerUpdate(context_, progress);
      // A failed manager download ends the run before WasFirstWebUpdate is written.
      if (!transfer.transferComplete || !transfer.transferError.empty()) return;
    } else {
      transfer.noUpdatesSilenced = true;
    }
  }
  WriteRegistryDword(was_first, 1);
  // Once the manager update is taken, the catalogue, news and poll are left for a later run, and
  // the run ends with the no-updates text while the caller starts the installer.
  if (results.selfUpdateChosen) {
    Finish(progress, kNoUpdatesText, sys::MB_ICONINFORMATION);
    return;
  }

  TiXmlElement& configuration = *context_.configuration.configuration;
  // The run goes further only when main.xml's stamp is newer than the configuration's; an equal
  // stamp means nothing changed since the last complete run.
  if (!(Stamp(main) > Stamp(&configuration))) {
    Finish(progress, kNoUpdatesText, sys::MB_ICONINFORMATION);
    return;
  }
  TiXmlElement* remote_screensavers = main->FirstChildElement("Screensavers");
  TiXmlElement* remote_news = main->FirstChildElement("News");
  TiXmlElement* remote_poll = main->FirstChildElement("Poll");
  if (!remote_screensavers || !remote_news || !remote_poll) {
    Fail(progress, "The server's answer " + context_.servers.XmlBaseUrl() +
                       "main.xml could not be used: it lacks its Screensavers, News or Poll element");
    return;
  }

  // Each part is saved right after it is merged, so a part that succeeded stays even when a later
  // part fails.
  if (Stamp(remote_screensavers) > Stamp(context_.configuration.screensavers)) {
    UpdateCatalogue(progress);
    if (StepFailed()) return;
    SetAttribute(*context_.configuration.screensavers, "LMD", Stamp(remote_screensavers));
    context_.save();
  }
  if (Stamp(remote_news) > Stamp(context_.configuration.news)) {
    if (!ReplaceSection(progress, "News", "Updating news", context_.configuration.news)) return;
    results.newsUpdated = true;
    SetAttribute(*context_.configuration.news, "LMD", Stamp(remote_news));
    context_.save();
  }
  if (Stamp(remote_poll) > Stamp(context_.configuration.poll)) {
    if (!ReplaceSection(progress, "Poll", "Updating poll info", context_.configuration.poll)) return;
    results.pollUpdated = true;
    SetAttribute(*context_.configuration.poll, "LMD", Stamp(remote_poll));
    context_.save();
  }
  // The configuration's own stamp moves only after all three parts succeeded, since each failure
  // returns above. A partial run is therefore retried next time, and parts whose stamps already
  // match are skipped. The stamp is not saved here; the caller saves it.
  SetAttribute(configuration, "LMD", Stamp(main));

  // With a summary, the message is left empty for the caller to show; a catalogue change that
  // produced no summary lines gets its own text.
  if (HasSummary(results)) {
    Finish(progress, "", sys::MB_OK);
  } else if (results.catalogueChanged) {
    Finish(progress, kCatalogueUpdatedText, sys::MB_ICONINFORMATION);
  } else {
    Finish(progress, kNoUpdatesText, sys::MB_ICONINFORMATION);
  }
}

void WebUpdate::UpdateCatalogue(ProgressSink& progress) {
  progress.SetStatus("Updating the list of screensavers");
  TiXmlDocument list_document;
  TiXmlElement* list = FetchDocument(progress, "screensavers.xml", "Screensavers", list_document);
  if (!list) return;
  // catalogueChanged is reset only after the list has arrived, so a failed fetch leaves the
  // previous value.
  results.catalogueChanged = false;
  ConfigurationDocument& document = context_.configuration;
  for (TiXmlElement* item = list->FirstChildElement("Screensaver"); item;
       item = item->NextSiblingElement("Screensaver")) {
    TiXmlElement* local = document.FindScreensaver(Attribute(*item, "ident"));
    bool changed = false;
    if (!local) {
      if (FetchScreensaverInfo(progress, nullptr, *item)) {
        // FetchScreensaverInfo inserts a new entry before the first Screensaver child, so the
        // first child here is the one just added.
        TiXmlElement* added = document.screensavers->FirstChildElement("Screensaver");
        ScreensaverList& list_of = IsInstalled(*added, context_.systemDirectory) ? context_.installed
                                                                                  : context_.available;
        // New entries go to the front of whichever list matches their installed state.
        list_of.insert(list_of.begin(), added);
        results.newScreensavers.push_back(added);
        changed = true;
      }
    } else if (ScreenshotExists(*local)) {
      if (Stamp(item) > Stamp(local) && FetchScreensaverInfo(progress, local, *item)) {
        SetAttribute(*local, "LMD", Stamp(item));
        changed = true;
      }
    } else if (FetchScreensaverInfo(progress, local, *item)) {
      SetAttribute(*local, "LMD", Stamp(item));
      changed = true;
      if (!IsInstalled(*local, context_.systemDirectory)) {
        results.newScreensavers.push_back(local);
        context_.available.insert(context_.available.begin(), local);
      }
    }
    if (changed) results.catalogueChanged = true;
  }
}

bool WebUpdate::FetchScreensaverInfo(ProgressSink& progress, TiXmlElement* local, const TiXmlElement& list_entry) {
  // A cancelled progress stops every remaining entry without a message.
  if (!progress.IsRunning()) return false;
  progress.SetStatus(local ? "Updating info on " + Attribute(*local, "title")
                           : "Retrieving info on the new " + Attribute(list_entry, "title"));
  std::string ident = Attribute(list_entry, "ident");
  // The ident becomes part of the request path, so it is checked before any fetch.
  if (!IsPlainIdent(ident)) {
    Fail(progress, "The catalogue names a screensaver with an unsafe ident (" + ident + "); it was not used.");
    return false;
  }
  TiXmlDocument info_document;
  TiXmlElement* info = FetchDocument(progress, "screensavers/" + ident + ".xml", "Screensaver", info_document);
  if (!info) return false;
  // Both values are taken into the entry as file names. Either one failing ends the whole
  // catalogue step, because Fail makes StepFailed true.
  for (const char* name : {"filename", "screenshot_filename"}) {
    const char* value = info->Attribute(name);
    if (value && !IsPlainFileName(value)) {
      Fail(progress, "The information on " + ident + " names an unsafe " + name + " (" + value +
                         "); it was not used.");
      return false;
    }
  }

  if (!local) {
    TiXmlElement created("Screensaver");
    CopyAttributes(*info, created);
    SetAttribute(created, "active", "true");
    SetAttribute(created, "order", "0");
    // LMD and ident come from the list entry and overwrite what the info document said, so the
    // entry is later found by the ident it was listed under.
    SetAttribute(created, "LMD", Stamp(&list_entry));
    SetAttribute(created, "ident", ident);
    // An entry that start-up validation would refuse makes the whole
    // configuration unreadable at the next start, so it is never added.
    if (const char* missing = MissingScreensaverAttribute(created)) {
      Fail(progress, "The information on " + ident + " lacks its " + missing + "; it was not used.");
      return false;
    }
    // The screenshot is fetched before the entry is inserted, so a failed download leaves the tree
    // unchanged.
    if (!DownloadScreenshot(context_, progress, created)) return false;
    TiXmlElement* first = context_.configuration.screensavers->FirstChildElement("Screensaver");
    if (first) context_.configuration.screensavers->InsertBeforeChild(first, created);
    else context_.configuration.screensavers->InsertEndChild(created);
    return true;
  }

  // This is read before the download, because the download would make it true.
  bool had_screenshot = ScreenshotExists(*local);
  if (!DownloadScreenshot(context_, progress, *local)) return false;
  // The old version is read before CopyAttributes overwrites it.
  std::string old_version = Attribute(*local, "version");
  CopyAttributes(*info, *local);
  bool version_changed = old_version != Attribute(*info, "version");
  // The entry is listed as updated when an installed screensaver changed version, or whenever it
  // already had a screenshot, which is the case where UpdateCatalogue fetched it for a newer
  // stamp.
  if ((version_changed && IsInstalled(*local, context_.systemDirectory)) || had_screenshot) {
    results.updatedScreensavers.push_back(local);
  }
  return true;
}

bool WebUpdate::ReplaceSection(ProgressSink& progress, const char* name, const char* status,
                               TiXmlElement*& handle) {
  progress.SetStatus(status);
  TiXmlDocument document;
  // name is News or Poll, which gives news.xml or poll.xml.
  std::string file = std::string(name == std::string("News") ? "news" : "poll") + ".xml";
  TiXmlElement* remote = FetchDocument(progress, file, name, document);
  if (!remote) return false;
  if (!IsCompleteSection(*remote)) {
    Fail(progress, "The server's answer " + context_.servers.XmlBaseUrl() + file +
                       " could not be used: an element lacks a required attribute");
    return false;
  }
  TiXmlElement& configuration = *context_.configuration.configuration;
  // The old section is emptied and removed, and TinyXML's RemoveChild also deletes it. handle is a
  // reference to the configuration's own pointer, so it is reset to the new element and never left
  // pointing at the removed one.
  if (handle) {
    handle->Clear();
    configuration.RemoveChild(handle);
  }
  // InsertEndChild adds a copy, so the downloaded document can be destroyed when this returns; the
  // new section goes after the configuration's other children.
  TiXmlNode* added = configuration.InsertEndChild(*remote);
  handle = added ? added->ToElement() : nullptr;
  return handle != nullptr;
}

bool HasSummary(const WebUpdateResults& results) {
  return results.newsUpdated || results.pollUpdated || !results.newScreensavers.empty() ||
         !results.updatedScreensavers.empty();
}

std::vector<SummaryLine> UpdateSummaryLines(const WebUpdateResults& results) {
  std::vector<SummaryLine> lines;
  auto section = [&lines](const ScreensaverList& entries, const char* one, const char* many) {
    if (entries.empty()) return;
    char text[128];
    // Example: 9 new screensavers give "9 new screensavers available", then the first 7 titles,
    // then "etc."; exactly one gives the singular text and its one title.
    std::snprintf(text, sizeof text, many, static_cast<int>(entries.size()));
    lines.push_back({true, entries.size() == 1 ? std::string(one) : std::string(text)});
    for (std::size_t i = 0; i < entries.size() && i < kMostTitlesListed; ++i) {
      lines.push_back({false, "- " + Attribute(*entries[i], "title")});
    }
    if (entries.size() > kMostTitlesListed) lines.push_back({false, "etc."});
  };
  section(results.newScreensavers, "1 new screensaver available", "%d new screensavers available");
  section(results.updatedScreensavers, "1 screensaver update available", "%d screensaver updates available");
  // News and poll changes share this one line.
  if (results.pollUpdated || results.newsUpdated) lines.push_back({true, "'News and Polls' section updated"});
  return lines;
}

}  // namespace manager::web
