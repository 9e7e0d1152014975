// When the default handling ends the screensaver.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scrnsave/default_handler.h"

namespace {

using namespace platform::scrnsave;

// One window message, with the parameters DecideDefault receives.
struct Step {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// Passes the messages in order and stops at the first one that asks for an action, returning that
// action or None. The state is taken by value, so each call starts from the caller's copy and
// cases do not affect each other.
DefaultAction Feed(DefaultHandlerState state, const std::vector<Step>& steps) {
  DefaultAction last = DefaultAction::None;
  for (const Step& s : steps) {
    last = DecideDefault(state, s.message, s.wparam, s.lparam);
    if (last != DefaultAction::None) break;
  }
  return last;
}

TEST(DefaultHandlerTest, FullScreenClosesOnUserInput) {
  // With the start point known at (100, 100), a move to (103, 102) stays put, while (103, 103)
  // closes. A move to x = -20 lies 120 units away, so it closes.
  DefaultHandlerState full;
  full.have_start = true;
  full.start_x = 100;
  full.start_y = 100;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    DefaultAction expected;
  };
  const std::vector<Case> cases = {
      {"key", {{WM_KEYDOWN, 32, 0}}, DefaultAction::PostClose},
      {"system key", {{WM_SYSKEYDOWN, 18, 0}}, DefaultAction::PostClose},
      {"left button", {{WM_LBUTTONDOWN, 0, 0}}, DefaultAction::PostClose},
      {"right button", {{WM_RBUTTONDOWN, 0, 0}}, DefaultAction::PostClose},
      {"middle button", {{WM_MBUTTONDOWN, 0, 0}}, DefaultAction::PostClose},
      {"suspend", {{WM_POWERBROADCAST, PBT_APMSUSPEND, 0}}, DefaultAction::PostClose},
      {"focus lost after gained", {{WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATE, WA_INACTIVE, 0}},
       DefaultAction::PostClose},
      {"focus lost never gained", {{WM_ACTIVATE, WA_INACTIVE, 0}}, DefaultAction::None},
      {"small moves", {{WM_MOUSEMOVE, 0, MAKELPARAM(102, 103)}, {WM_MOUSEMOVE, 0, MAKELPARAM(97, 98)}},
       DefaultAction::None},
      {"move at the threshold", {{WM_MOUSEMOVE, 0, MAKELPARAM(103, 102)}}, DefaultAction::None},
      {"move past the threshold", {{WM_MOUSEMOVE, 0, MAKELPARAM(103, 103)}}, DefaultAction::PostClose},
      {"negative coordinates", {{WM_MOUSEMOVE, 0, MAKELPARAM(-20, 100)}}, DefaultAction::PostClose},
      {"timer", {{WM_TIMER, 1, 0}}, DefaultAction::None},
      {"close", {{WM_CLOSE, 0, 0}}, DefaultAction::Destroy},
      {"destroy", {{WM_DESTROY, 0, 0}}, DefaultAction::Quit},
  };
  for (const Case& c : cases) EXPECT_EQ(Feed(full, c.steps), c.expected) << c.name;
}

// With no start point, the first move only records (500, 500). A second move to (502, 501) stays,
// but (510, 500) closes. Each Feed starts again from a copy that has no start point.
TEST(DefaultHandlerTest, WithoutAKnownStartTheFirstMoveSetsIt) {
  DefaultHandlerState state;
  EXPECT_EQ(Feed(state, {{WM_MOUSEMOVE, 0, MAKELPARAM(500, 500)}, {WM_MOUSEMOVE, 0, MAKELPARAM(502, 501)}}),
            DefaultAction::None);
  EXPECT_EQ(Feed(state, {{WM_MOUSEMOVE, 0, MAKELPARAM(500, 500)}, {WM_MOUSEMOVE, 0, MAKELPARAM(510, 500)}}),
            DefaultAction::PostClose);
}

// In preview, keys, buttons, moves and focus changes never close, even after activation. WM_CLOSE
// still leads to Destroy, and WM_DESTROY to Quit.
TEST(DefaultHandlerTest, PreviewIgnoresInputButStillClosesAndQuits) {
  DefaultHandlerState preview;
  preview.preview = true;
  for (UINT m : {WM_KEYDOWN, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_ACTIVATE}) {
    EXPECT_EQ(Feed(preview, {{WM_ACTIVATE, WA_ACTIVE, 0}, {m, 0, MAKELPARAM(900, 900)}}),
              DefaultAction::None)
        << m;
  }
  EXPECT_EQ(Feed(preview, {{WM_CLOSE, 0, 0}}), DefaultAction::Destroy);
  EXPECT_EQ(Feed(preview, {{WM_DESTROY, 0, 0}}), DefaultAction::Quit);
}

}  // namespace
