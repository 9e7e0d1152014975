#pragma once
// What a world visit keeps while it runs: the phases it steps through by
// name, and each world's own timers and values. The scene owns one
// VisitState and resets it whenever a visit starts, so nothing carries
// over from one visit to the next.

#include <array>

namespace saver::world {

// The phases every door visit shares: walk to the door, open it, go
// through, the world's show (and its closing part), the way out with the
// fade, and the last steps back into the corridor.
enum class VisitPhase : int {
  Approach = 0,
  DoorOpens = 1,
  ThroughDoor = 2,
  Show = 3,
  ShowEnds = 4,
  Leaving = 5,
  WalkOut = 6,
};

// The coded world flies where the others show: after the door it flies,
// looks up, rises, falls back and walks out.
enum class CodedPhase : int {
  Approach = 0,
  DoorOpens = 1,
  ThroughDoor = 2,
  Flight = 3,
  LookUp = 4,
  Rise = 5,
  FallBack = 6,
  WalkOut = 7,
};

// The agent behind the end door.
enum class AgentPhase : int {
  Approach = 0,
  DoorOpens = 1,
  Shooting = 2,
  FadeOut = 3,
  Dark = 4,
  Banner = 5,
  Restart = 6,
};

// Straight into a fresh corridor.
enum class HopPhase : int {
  Approach = 0,
  DoorOpens = 1,
  WalkIn = 2,
};

inline constexpr int kPatchCount = 15;

// A patch of the unfinished world: a point in the unit square of the
// screen drifting with its velocity and bouncing at the edges.
struct Patch {
  float x = 0, y = 0;
  float vx = 0, vy = 0;
};

struct ErrorsVisit {
  float spark_timer = 10;
};

struct PictureVisit {
  float leave_timer = 1;    // the picture's height on screen while closing
  float glitch_level = 0;   // 0..125, fake world only
  bool glitch_rising = true;
  float glitch_timer = 20;
  std::array<float, 4> noise_scroll{};  // v of the noise quad's corners
  std::array<Patch, kPatchCount> patches{};
};

struct CodedVisit {
  float show_timer = 250;
  float turn_timer = 25;
  float rise_speed = 0;      // 0..20
  float return_depth = -200; // the corridor's offset below while falling back
  float rain_alpha = 0;      // 0..255
  bool beams_started = false;
};

struct AgentVisit {
  float agent_timer = 0;
};

struct VisitState {
  bool flash_on = false;   // the banner's (or muzzle flash's) flicker
  float flash_timer = 10;
  ErrorsVisit errors;
  PictureVisit picture;
  CodedVisit coded;
  AgentVisit agent;
};

}  // namespace saver::world
