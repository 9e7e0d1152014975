// The poll's results answer, shown as plain text in the News & Polls page:
// whatever the server sends, at most kMaxResultRows rows, every text clipped
// to its size with no control characters left, and no row marked as the
// user's own when the user has not voted.
#include <cstdint>
#include <string>

#include "manager/web/news_poll.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr const char* kEllipsis = "\u2026";

void CheckShown(const std::string& text, std::size_t max_bytes) {
  FUZZ_CHECK(text.size() <= max_bytes + std::char_traits<char>::length(kEllipsis));
  for (char c : text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto results = manager::web::ParsePollResults(text, "2");
  if (!results) return 0;
  CheckShown(results->question, manager::web::kMaxQuestionBytes);
  FUZZ_CHECK(results->rows.size() <= manager::web::kMaxResultRows);
  FUZZ_CHECK(results->omitted == 0 || results->rows.size() == manager::web::kMaxResultRows);
  for (const manager::web::PollResultRow& row : results->rows) {
    CheckShown(row.label, manager::web::kMaxLabelBytes);
    CheckShown(row.percent, manager::web::kMaxPartBytes + 1);
    FUZZ_CHECK(!row.percent.empty() && row.percent.back() == '%');
  }
  // Without a vote of the user's, no row is marked as theirs.
  auto unvoted = manager::web::ParsePollResults(text, "");
  FUZZ_CHECK(unvoted && unvoted->rows.size() == results->rows.size());
  for (const manager::web::PollResultRow& row : unvoted->rows) FUZZ_CHECK(!row.own);
  return 0;
}
