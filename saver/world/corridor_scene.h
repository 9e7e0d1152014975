#pragma once
// The corridor world as one record: camera, corridor, doors, the world being
// visited, overlays and sound handles. One instance lives for the whole run
// (Scene()); tests build their own.
//
// Units: angles in degrees, lengths in scene units, times in scene time
// units of 100 ms (a timer of 20 is two seconds).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gfx/matrix.h"
#include "platform/gfx/types.h"
#include "saver/engine/model.h"
#include "saver/engine/overlay.h"
#include "saver/engine/sound/sound.h"
#include "saver/engine/textures.h"
#include "saver/world/code_beams.h"
#include "saver/world/code_rain.h"
#include "saver/world/code_sparks.h"
#include "saver/world/code_streams.h"
#include "saver/world/flat_colours.h"
#include "saver/world/glow_shape.h"
#include "saver/world/picture_loading.h"
#include "saver/world/scene_random.h"
#include "saver/world/visit_state.h"

namespace saver::world {

using platform::gfx::Vector3;

inline constexpr int kStateCount = 12;
inline constexpr int kMaxGlints = 15;
inline constexpr int kMaxWorldKinds = 6;
inline constexpr int kPictureCount = 12;
inline constexpr int kConsoleLines = 15;
inline constexpr int kConsoleColumns = 32;

// Full-screen fade towards `colour`. Its texture slot stays empty on
// purpose: the quad draws in its vertex colour.
struct FadeOverlay {
  float alpha = 0;   // 0..255
  float rate = 20;   // alpha units per millisecond
  int rising = 1;    // 1: alpha grows, 0: alpha falls
  engine::OverlayQuad quad;
  engine::TextureSlot texture;
  const char* texture_name = "texture/blank.jpg";
  std::array<std::uint8_t, 3> colour{255, 255, 255};
};

struct Glint {
  bool active = false;
  Vector3 position, velocity;
  float life = 0, full_life = 0, brightness = 0;
};

// One axis of the free look: the camera angle is base + current, and
// current swings towards target.
struct FreeLookChannel {
  float base = 0, target = 0, current = 0, timer = 0;
};

// Green lines of random glyphs typed one character at a time, drawn over
// the frame while overlay_alpha is above 0.
struct ConsoleOverlay {
  std::array<std::uint8_t, 3> colour{19, 244, 15};
  float origin_x = 0.1f, origin_y = 0.7f;
  float cell_width = 0.01f, cell_height = 0.01f;
  float interval = 0.4f;
  float accumulator = 0;
  std::array<std::array<char, kConsoleColumns>, kConsoleLines> lines{};
  std::array<int, kConsoleLines> lengths{};
  int cursor = -1;  // -1: at the start of the last line
};

// The scene's models by role. 317 and 319 are loaded with the rest but no
// scene element draws them.
struct SceneMeshes {
  engine::Model* agent = nullptr;             // 255
  engine::Model* wall = nullptr;              // 314, also the end walls
  engine::Model* end_surround = nullptr;      // 309
  engine::Model* side_surround = nullptr;     // 309, second copy
  engine::Model* strip_left = nullptr;        // 320
  engine::Model* strip_right = nullptr;       // 320, second copy
  engine::Model* white_plane = nullptr;       // 321
  engine::Model* wall_alt = nullptr;          // 315
  engine::Model* black_wall = nullptr;        // 316
  engine::Model* black_wall_small = nullptr;  // 318
  engine::Model* door_plain = nullptr;        // 310
  engine::Model* door_mirror = nullptr;       // 311
  engine::Model* door_coded = nullptr;        // 312
  engine::Model* door_coded_back = nullptr;   // 313
};

// Textures the corridor draws with, bound by role from the renderer's
// table once the device exists. Any may be empty.
struct SceneTextures {
  engine::TextureSlot floor;     // 384
  engine::TextureSlot ceiling;   // 382
  engine::TextureSlot lamp;      // 386
  engine::TextureSlot wall;      // 385
  engine::TextureSlot door;      // 411
  engine::TextureSlot surround;  // 392
  engine::TextureSlot strip;     // 383
  engine::TextureSlot glint;     // 211
  engine::TextureSlot spark;     // 391
  engine::TextureSlot banner_fake;        // 388
  engine::TextureSlot banner_errors;      // 406
  engine::TextureSlot banner_unfinished;  // 408
  engine::TextureSlot banner_agent;       // 410
  engine::TextureSlot noise;              // 402
  engine::TextureSlot patch;              // 403
  engine::TextureSlot muzzle_flash;       // 404
  std::array<engine::TextureSlot, 6> code_box;  // 394, 396, 395, 397, 394, 397
};

// Fixed vertex lists built at construction.
struct VertexTemplates {
  std::array<platform::gfx::Vertex, 6> ceiling{};
  std::array<platform::gfx::Vertex, 6> floor{};
  std::array<platform::gfx::Vertex, 4> billboard{};
};

struct CorridorBatches;

// The slow tick's accumulator and the flag it raises for the code texture
// redraw.
struct SlowTick {
  float accumulator = 0;
  bool flag = false;
};

// Size of the generated code texture.
struct CodeTextureSize {
  std::uint32_t edge = 256;
  std::uint32_t cell = 16;
  std::uint32_t levels = 3;
};

// The code effects of one scene: the animated code texture and its
// streams, the coded world's rain, box and beams, the errors world's
// sparks. Each scene owns its own, so two scenes never share them.
struct SceneEffects {
  CodeStreams streams;
  engine::TextureSlot code_texture;
  CodeTextureSize code_texture_size;  // of the texture as created
  // Whether the current texture holds the streams yet: a new texture is
  // painted before its first use, not only on the next slow tick.
  bool code_texture_painted = false;
  CodeRain rain;
  CodeBox box;
  LightBeams beams;
  Sparks sparks;
};

struct CorridorScene {
  // Every random number of the scene's walk, worlds and effects.
  SceneRandom random;
  engine::SoundHandles sounds;  // music stream, shot, return and door samples
  // Plays a sound effect once (the engine's player; tests record instead).
  std::function<void(engine::IMXHANDLE)> play_effect = engine::PlayEffect;

  Vector3 position;
  float yaw = 0, pitch = 0, roll = 0;
  Vector3 look_target;
  float walk_direction = 0;  // 0: towards +x, 180: towards -x
  float eye_height = 6.5f;
  float walk_speed = 0.95f;
  float walk_timer = 10;
  int world_segment = 0;
  float door_angle = 0;
  int phase = 0;
  int state = 0;
  int door_side = 1;
  float half_width = 4.3f;
  float first_segment_x = 0;
  int segment_count = 20;
  float segment_half_length = 8.661f;  // L, from the wall panel model

  // World order (kinds 1..6) and picture order (numbers 0..11).
  int world_count = 0;
  int world_next = 0;
  std::array<int, kMaxWorldKinds> world_order{};
  int picture_next = 0;
  int picture_count = kPictureCount;
  std::array<int, kPictureCount> picture_order{};
  bool picture_order_built = false;
  engine::TextureSlot picture_texture;
  // The chosen picture while it is decoded off the frame thread.
  std::shared_ptr<PictureJob> picture_job;

  // Kind switches from the settings.
  int ZNORMAL = 1, ZBROKEN = 1, ZMISSING = 1, ZLUMORAED = 1, MWKORIN = 1;
  int alternate_looks = 1;

  SceneMeshes meshes;
  const engine::GlyphFont* glyph_font = nullptr;

  bool hold_free_look = false;
  FreeLookChannel free_yaw, free_pitch, free_roll;

  ConsoleOverlay console_overlay;
  float overlay_alpha = 0;

  float look_change_timer = 0;
  bool coded_look = false;
  bool look_at_mode = true;
  bool coded_world = false;

  int glint_count = 0;
  std::array<Glint, kMaxGlints> glints{};

  FadeOverlay fade;

  // The visit in progress (states 1..11), reset when one starts.
  VisitState visit;
  // 1..11: the first walk decision takes this state (0: the usual rules).
  int forced_visit_state = 0;
  // Scene time run so far, in milliseconds.
  double time_ms = 0;
  // Told every change of state or phase (may be empty).
  std::function<void(int state, int phase, double time_ms)> on_phase_change;
  int reported_state = 0, reported_phase = 0;  // as on_phase_change last heard

  SlowTick slow_tick;
  CodeTextureSize code_texture;
  SceneTextures textures;
  SceneEffects effects;
  VertexTemplates templates;
  // The fixed parts of every segment, gathered for drawing (shared by
  // copies of the scene; rebuilt only at construction).
  std::shared_ptr<const CorridorBatches> batches;
  mutable FlatColours flat_colours;  // the textures' mean colours for the reflection
  mutable GlowReaches glow_reaches;  // how far the lamp glow shows, for its billboards
  // z of the wall glints' surface: half_width less the door surround's
  // thickness.
  float glint_wall_z = 4.0f;
};

// The process's one scene.
CorridorScene& Scene();

}  // namespace saver::world
