#pragma once
// The News & Polls page's requests and what it shows of the network: which
// links of news pieces may be opened, their pictures, the vote and the
// poll's results. Texts that came from the network are clipped to a size a
// window can show and are only ever shown as plain text.

#include <tinyxml.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "manager/web/form_request.h"
#include "manager/web/servers.h"

namespace manager::web {

inline constexpr const char* kMakeSelectionText = "Please make your selection";
inline constexpr const char* kVoteThanksText =
    "Your vote has been successfully submitted.\nThanks for participation. Your opinion is very important to us.";
// Results beyond this many answers are counted, not shown.
inline constexpr std::size_t kMaxResultRows = 30;
// Longest label, question and share (bytes) shown from a results answer.
inline constexpr std::size_t kMaxLabelBytes = 300;
inline constexpr std::size_t kMaxQuestionBytes = 2000;
inline constexpr std::size_t kMaxPartBytes = 12;

// At most max_bytes of text, cut at a character boundary with "…" added
// when cut; control characters (line breaks included) become blanks.
std::string ClipText(const std::string& text, std::size_t max_bytes);

// A news link the desktop may open: an http or https address. Anything
// else (file:, javascript:, a path, a program name) is not.
bool IsWebLink(const std::string& href);
// Opens the link with the desktop's opener when IsWebLink; false (nothing
// run) otherwise.
bool OpenNewsLink(const std::string& href);

// The picture of a news piece: Img/new.jpg for type "new_ss", Img/default.jpg
// for every other type.
std::string NewsPicturePath(const std::string& install_path, const TiXmlElement& piece);

// "q=" + the poll's id + "&a=" + the answer's id.
std::string VoteBody(const TiXmlElement& poll, const TiXmlElement& answer);

// Sends the vote for answer (nullptr: none chosen, which is refused with
// kMakeSelectionText). On the answer "OK" the poll's idanswer becomes the
// answer's id and save runs; any other answer changes nothing.
FormOutcome SendVote(ProgressRunner& runner, const ServerNames& servers, TiXmlElement& poll,
                     const TiXmlElement* answer, const std::function<void()>& save);

struct PollResultRow {
  std::string label;
  std::string percent;  // the share as the server gave it, with "%"
  bool own = false;     // the answer the user voted for
};

struct PollResults {
  std::string question;
  std::vector<PollResultRow> rows;  // at most kMaxResultRows
  std::size_t omitted = 0;          // answers beyond those
};

// "poll=" + the poll's id.
std::string ResultsBody(const TiXmlElement& poll);

// The results document: root "Poll" (question) with "Case" children (id,
// label, part). own_answer is the local idanswer; empty marks no row.
// nullopt when the text is not XML or has no Poll element.
std::optional<PollResults> ParsePollResults(const std::string& text, const std::string& own_answer);

// Asks the server for the poll's results; nullopt when nothing is to be
// shown (failure, cancel, or an answer that is not a results document).
std::optional<PollResults> FetchPollResults(ProgressRunner& runner, const ServerNames& servers,
                                            const TiXmlElement& poll);

}  // namespace manager::web
