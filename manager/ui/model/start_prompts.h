#pragma once
// The questions the manager window asks once, when it is first painted: a
// web update after two weeks without one, becoming the system screensaver,
// and the warning that no screensaver is enabled. The decisions and their
// registry values live here; the window supplies the boxes.

#include <cstdint>
#include <functional>
#include <string>

namespace manager {

// Result bits of the question box with "Do not ask again".
inline constexpr int kAnswerYes = 1;
inline constexpr int kDoNotAskAgain = 4;

// Seconds without a web update after which the window offers one.
inline constexpr std::int64_t kWebUpdateOfferAfter = 14 * 24 * 60 * 60;

inline constexpr const char* kWebUpdateQuestion =
    "New screensavers may have been released. Would you like to check for updates?";
inline constexpr const char* kActivateQuestion =
    "The manager is not set as your default selection. Would you like to change that to be able to control "
    "your screensavers using this convenient tool?";
inline constexpr const char* kNothingEnabledWarning =
    "There are no screensavers in your 'Currently Showing' list.\nIt is highly recommended to select at least one "
    "screensaver.\nYou can do so by pressing the \"Enable\" button to the right from the appropriate screensaver.";

struct PromptHooks {
  // Shows the question box; returns its result bits.
  std::function<int(const std::string& question)> ask;
  std::function<void()> run_web_update;
  std::function<std::int64_t()> now;  // seconds since 1970
  std::string manager_path;
};

// Offers the web update when it is due (and records the offer's time).
void OfferWebUpdate(const PromptHooks& hooks);
// Offers to make the manager the system screensaver.
void OfferActivation(const PromptHooks& hooks);

}  // namespace manager
