// World and picture orders, and the walk decisions that use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "saver/world/corridor.h"
#include "saver/world/walk_decision.h"
#include "saver/world/world_kinds.h"
#include "saver/world/world_order.h"
#include "world_fixtures.h"

namespace {

using namespace saver::world;

// Only the first world_count entries of world_order are in use, so the copy stops there.
std::vector<int> Order(const CorridorScene& s) {
  return {s.world_order.begin(), s.world_order.begin() + s.world_count};
}

// Each case turns on world kinds through the scene's flags and lists the kinds expected in the
// order, with kind 3 present even when every flag is off. Twenty rebuilds per case check that the
// set never varies and that each rebuild resets world_next to 0.
TEST(WorldOrder, HoldsTheEnabledKindsAndCorridorAlways) {
  struct Case {
    int broken, missing, normal, coded, agent;
    std::set<int> kinds;
  };
  // The third case yields {1, 3, 4}, so broken maps to kind 1 and normal to kind 4; the last case
  // adds missing, coded and agent as 2, 5 and 6.
  const Case cases[] = {
      {0, 0, 0, 0, 0, {3}},
      {0, 0, 0, 0, 1, {3, 6}},
      {1, 0, 1, 0, 0, {1, 3, 4}},
      {1, 1, 1, 1, 1, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    auto scene = world_test::MakeScene();
    scene->ZBROKEN = c.broken;
    scene->ZMISSING = c.missing;
    scene->ZNORMAL = c.normal;
    scene->ZLUMORAED = c.coded;
    scene->MWKORIN = c.agent;
    for (int pass = 0; pass < 20; ++pass) {
      BuildWorldOrder(*scene);
      const auto order = Order(*scene);
      EXPECT_EQ(std::set<int>(order.begin(), order.end()), c.kinds);
      // An equal set together with an equal size means no kind appears twice.
      EXPECT_EQ(order.size(), c.kinds.size());
      EXPECT_EQ(scene->world_next, 0);
    }
  }
}

// With only the agent on, the order holds just the agent and the corridor, which is the tightest
// case for a repeat where one pass ends and the next begins.
TEST(WorldOrder, NeverRepeatsAKindAcrossThePassBoundary) {
  for (bool only_agent : {false, true}) {
    auto scene = world_test::MakeScene(2, 11);
    if (only_agent) scene->ZBROKEN = scene->ZMISSING = scene->ZNORMAL = scene->ZLUMORAED = 0;
    BuildWorldOrder(*scene);
    std::vector<int> sequence;
    for (int i = 0; i < 600; ++i) {
      sequence.push_back(PeekWorldKind(*scene));
      AdvanceWorldOrder(*scene);
    }
    for (std::size_t i = 1; i < sequence.size(); ++i)
      ASSERT_NE(sequence[i], sequence[i - 1]) << "at " << i;
  }
}

// The first number plus 480 advances gives 481 entries. Each of the 40 full blocks of 12 must sort
// to 0..11, and no two neighbours may match, even across block edges.
TEST(PictureOrder, IsAPermutationWithoutRepeatsAcrossPasses) {
  auto scene = world_test::MakeScene(2, 5);
  std::vector<int> sequence{CurrentPictureNumber(*scene)};
  for (int i = 0; i < 12 * 40; ++i) sequence.push_back(AdvancePictureOrder(*scene));
  for (std::size_t pass = 0; pass + 12 <= sequence.size(); pass += 12) {
    std::vector<int> p(sequence.begin() + static_cast<long>(pass), sequence.begin() + static_cast<long>(pass) + 12);
    std::sort(p.begin(), p.end());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p[i], i);
  }
  for (std::size_t i = 1; i < sequence.size(); ++i) ASSERT_NE(sequence[i], sequence[i - 1]);
}

// Walk decisions from a chosen segment, many seeds.
struct DecisionStats {
  // Tallied per run: a look_target.z of 0 counts as straight, otherwise as wall; states 1 to 5
  // count as side doors and 6 and above as end doors.
  int straight = 0, wall = 0, side_doors = 0, end_doors = 0;
};

// Runs TakeWalkDecision once for each seed from 1 to runs, starting one unit past the centre of
// segment. kinds_mask bits 0, 1, 3, 4 and 5 enable kinds 1, 2, 4, 5 and 6; bit 2 is never read.
DecisionStats Decide(int segment, float direction, int kinds_mask, int runs,
                     const std::function<void(const CorridorScene&, const CorridorScene&)>& check) {
  DecisionStats stats;
  for (int seed = 1; seed <= runs; ++seed) {
    auto scene = world_test::MakeScene(2, static_cast<unsigned>(seed));
    scene->ZBROKEN = kinds_mask & 1;
    scene->ZMISSING = (kinds_mask >> 1) & 1;
    scene->ZNORMAL = (kinds_mask >> 3) & 1;
    scene->ZLUMORAED = (kinds_mask >> 4) & 1;
    scene->MWKORIN = (kinds_mask >> 5) & 1;
    BuildWorldOrder(*scene);
    scene->position.x = SegmentCentre(*scene, segment) + 1.0f;
    scene->walk_direction = direction;
    // This copy lets check compare what the decision changed.
    const CorridorScene before = *scene;
    TakeWalkDecision(*scene, nullptr);
    check(before, *scene);
    if (scene->look_target.z == 0.0f) ++stats.straight; else ++stats.wall;
    if (scene->state >= 1 && scene->state <= 5) ++stats.side_doors;
    if (scene->state >= 6) ++stats.end_doors;
  }
  return stats;
}

TEST(WalkDecision, NearTheEndAlwaysLooksAheadAndTakesTheEndDoor) {
  // Segment 18 walking towards +x: the look segment is 19 or 20.
  const DecisionStats stats = Decide(18, 0.0f, 0b111111, 200, [](const CorridorScene& before, const CorridorScene& after) {
    EXPECT_EQ(after.look_target.z, 0.0f);
    EXPECT_NEAR(after.look_target.x, before.position.x + 100.0f, 1e-3);
    EXPECT_GE(after.walk_timer, 25.0f);
    EXPECT_LE(after.walk_timer, 40.0f);
    EXPECT_EQ(after.phase, 0);
    EXPECT_EQ(after.door_angle, 0.0f);
  });
  EXPECT_EQ(stats.straight, 200);
  EXPECT_EQ(stats.side_doors, 0);
  // g > 17 whenever the pick is 0 or 1, so the end door is always taken.
  EXPECT_EQ(stats.end_doors, 200);
}

// From segment 18 the end door is always taken, so the state is the peeked kind plus 6 (kind 3
// gives 9). The agent is the exception and maps to 6 itself.
TEST(WalkDecision, EndDoorsMapKindsToTheirEndStates) {
  for (int seed = 1; seed <= 60; ++seed) {
    auto scene = world_test::MakeScene(2, static_cast<unsigned>(seed));
    scene->position.x = SegmentCentre(*scene, 18) + 1.0f;
    const int kind = PeekWorldKind(*scene);
    TakeWalkDecision(*scene, nullptr);
    EXPECT_EQ(scene->state, kind == 6 ? 6 : kind + 6);
  }
}

TEST(WalkDecision, MidCorridorSideDoorsSkipTheAgent) {
  // Only the agent and the corridor: side doors lead only to kind 3; the
  // agent stays next until an end door.
  int side = 0;
  // Mask 0b100000 enables only the agent, leaving an order of the agent and the corridor.
  Decide(6, 0.0f, 0b100000, 400, [&side](const CorridorScene& before, const CorridorScene& after) {
    EXPECT_NE(after.state, 6);  // never at a side door
    if (after.state != 0) {
      EXPECT_EQ(after.state, 3);
      EXPECT_NE(after.look_target.z, 0.0f);
      EXPECT_GT(after.look_target.x, before.position.x);  // ahead
      // A side door advances world_next by one and wraps at world_count. When the agent is next
      // and no door is taken, world_next stays put.
      EXPECT_EQ(after.world_next, (before.world_next + 1) % before.world_count);
      ++side;
    } else if (PeekWorldKind(before) == 6) {
      EXPECT_EQ(after.world_next, before.world_next);
    }
    if (after.look_target.z != 0.0f) {
      // Wall targets lie one or two segments ahead of segment 6, at that segment's centre, 2 below
      // eye height, on either wall.
      const int g = after.world_segment;
      EXPECT_TRUE(g == 7 || g == 8);
      EXPECT_NEAR(after.look_target.x, SegmentCentre(after, g), 1e-3);
      EXPECT_EQ(after.look_target.y, after.eye_height - 2.0f);
      EXPECT_EQ(std::fabs(after.look_target.z), after.half_width);
    }
  });
  EXPECT_GT(side, 0);
}

TEST(WalkDecision, WalkingBackLooksTwoOrThreeSegmentsBack) {
  // Direction 180 walks towards -x, so straight targets lie 100 behind in x, and no end door is
  // reachable from segment 10.
  Decide(10, 180.0f, 0b111111, 200, [](const CorridorScene& before, const CorridorScene& after) {
    if (after.look_target.z != 0.0f) {
      EXPECT_TRUE(after.world_segment == 8 || after.world_segment == 7) << after.world_segment;
    } else {
      EXPECT_NEAR(after.look_target.x, before.position.x - 100.0f, 1e-3);
    }
    EXPECT_TRUE(after.state <= 5) << after.state;  // no end door from here
  });
}

TEST(WalkDecision, PictureWorldsAdvanceThePictureOrder) {
  int pictures = 0;
  // Mask 0b011011 enables every kind except the agent. Entering a picture world moves
  // picture_next, and the current picture is then read from picture_order at that index.
  Decide(6, 0.0f, 0b011011, 300, [&pictures](const CorridorScene& before, const CorridorScene& after) {
    if (IsPictureWorld(after.state)) {
      ++pictures;
      EXPECT_EQ(CurrentPictureNumber(after),
                after.picture_order[static_cast<std::size_t>(after.picture_next)]);
      EXPECT_NE(after.picture_next, before.picture_next);
    } else {
      EXPECT_EQ(after.picture_next, before.picture_next);
    }
  });
  EXPECT_GT(pictures, 0);
}

}  // namespace
