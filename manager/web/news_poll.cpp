/*
 * Builds the News & Polls requests and interprets their answers: which news links may be opened,
 * the picture of each piece, the encoded vote and results bodies, and the server's replies.
 * SendVote and FetchPollResults post through SendForm. A vote changes the poll element (its
 * idanswer) only when the answer is exactly "OK". Results text is parsed as XML, and each string
 * taken from it is clipped with ClipText.
 */
#include "manager/web/news_poll.h"

#include <cctype>

#include "manager/core/xml_attributes.h"
#include "manager/core/xml_guard.h"
#include "manager/web/transfer.h"
#include "platform/system/system.h"

namespace manager::web {
namespace sys = platform::system;
namespace {

// prefix must already be lower case, since only text is lowered; false when text is shorter than
// prefix.
bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string ClipText(const std::string& text, std::size_t max_bytes) {
  std::string clipped = text.substr(0, max_bytes);
  if (clipped.size() < text.size()) {
    // Back off to the start of the character that was cut.
    std::size_t end = clipped.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Example: "aé" (bytes 61 C3 A9) with max_bytes 2 is first cut to 61 C3; text[2] is a
    // continuation byte, so end goes back to 1 and the result is "a…".
    clipped.resize(end);
    // The ellipsis adds three UTF-8 bytes, so a clipped result can be up to three bytes longer
    // than max_bytes.
    clipped += "\u2026";
  }
  for (char& c : clipped) {
    // Done after clipping, byte by byte; bytes from 0x80 up are left alone, so multi-byte
    // characters survive.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return clipped;
}

bool IsWebLink(const std::string& href) {
  return StartsWithIgnoringCase(href, "http://") || StartsWithIgnoringCase(href, "https://");
}

// The check runs first, so OpenUrl is never called for a link that is not http or https.
bool OpenNewsLink(const std::string& href) { return IsWebLink(href) && sys::OpenUrl(href); }

std::string NewsPicturePath(const std::string& install_path, const TiXmlElement& piece) {
  // install_path is used as a plain prefix, so it has to end with a separator.
  return install_path + (AttributeIs(piece, "type", "new_ss") ? "Img/new.jpg" : "Img/default.jpg");
}

std::string VoteBody(const TiXmlElement& poll, const TiXmlElement& answer) {
  // The ids come from the server's poll; encoded so that one holding '&'
  // or '=' cannot add fields of its own.
  return "q=" + EncodeFormValue(Attribute(poll, "id")) + "&a=" + EncodeFormValue(Attribute(answer, "id"));
}

FormOutcome SendVote(ProgressRunner& runner, const ServerNames& servers, TiXmlElement& poll,
                     const TiXmlElement* answer, const std::function<void()>& save) {
  // A missing answer is refused before any request; sent stays false.
  if (!answer) return Refused(kMakeSelectionText);
  FormAnswer reply = SendForm(runner, "Poll", "Submitting your vote", servers.VoteUrl(), VoteBody(poll, *answer));
  FormOutcome outcome;
  outcome.sent = true;
  outcome.answer = reply.text;
  // sent is true even when the server refuses; any answer other than exactly "OK" (including
  // "OK\n") leaves success false and no message, keeping the answer for the caller.
  if (!reply.finished || reply.text != "OK") return outcome;
  outcome.success = true;
  outcome.message = kVoteThanksText;
  outcome.flags = sys::MB_ICONINFORMATION;
  SetAttribute(poll, "idanswer", Attribute(*answer, "id"));
  if (save) save();
  return outcome;
}

std::string ResultsBody(const TiXmlElement& poll) { return "poll=" + EncodeFormValue(Attribute(poll, "id")); }

std::optional<PollResults> ParsePollResults(const std::string& text, const std::string& own_answer) {
  TiXmlDocument document;
  std::string error;
  if (!ParseXmlChecked(text, document, error)) return std::nullopt;
  const TiXmlElement* poll = document.FirstChildElement("Poll");
  if (!poll) return std::nullopt;
  PollResults results;
  results.question = ClipText(Attribute(*poll, "question"), kMaxQuestionBytes);
  for (const TiXmlElement* answer = poll->FirstChildElement("Case"); answer;
       answer = answer->NextSiblingElement("Case")) {
    // Once kMaxResultRows rows are kept, each further Case is only counted.
    if (results.rows.size() == kMaxResultRows) {
      ++results.omitted;
      continue;
    }
    PollResultRow row;
    row.label = ClipText(Attribute(*answer, "label"), kMaxLabelBytes);
    // The share is clipped to kMaxPartBytes before "%" is appended.
    row.percent = ClipText(Attribute(*answer, "part"), kMaxPartBytes) + "%";
    // An empty own_answer marks no row, even one whose id is empty or missing.
    row.own = !own_answer.empty() && AttributeIs(*answer, "id", own_answer);
    results.rows.push_back(std::move(row));
  }
  return results;
}

std::optional<PollResults> FetchPollResults(ProgressRunner& runner, const ServerNames& servers,
                                            const TiXmlElement& poll) {
  FormAnswer reply = SendForm(runner, "Poll", "Retrieving Results", servers.VoteResultsUrl(), ResultsBody(poll));
  if (!reply.finished) return std::nullopt;
  // The locally stored idanswer marks the user's own row.
  return ParsePollResults(reply.text, Attribute(poll, "idanswer"));
}

}  // namespace manager::web
