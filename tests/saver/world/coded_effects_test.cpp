// The coded world's effects and the sparks: rain that never leaves the
// viewer, beams' lives and brightness, spark bursts and their pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/gfx/matrix.h"
#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/renderer.h"
#include "saver/world/code_beams.h"
#include "saver/world/code_rain.h"
#include "saver/world/code_sparks.h"
#include "saver/world/scene.h"
#include "saver/world/scene_random.h"
#include "world_fixtures.h"

namespace {

namespace gfx = platform::gfx;
using namespace saver::world;


TEST(CodeRainTest, StreamsFillTheBoxAndFallByWholeCellsWrappingAtTheBottom) {
  SceneRandom random(5);
  CodeRain rain;
  InitCodeRain(rain, random);
  // InitCodeRain's streams are checked one by one: each lies within the rain box, is 5 to 42
  // glyphs long and falls at a speed of 1 to 3.
  ASSERT_EQ(rain.streams.size(), 850u);
  for (const RainStream& s : rain.streams) {
    EXPECT_GE(s.position.x, 0.0f);
    EXPECT_LE(s.position.x, kRainBoxX);
    EXPECT_LE(s.position.y, kRainBoxY);
    EXPECT_LE(s.position.z, kRainBoxZ);
    EXPECT_GE(s.length, 5);
    EXPECT_LE(s.length, 42);
    EXPECT_GE(s.speed, 1.0f);
    EXPECT_LE(s.speed, 3.0f);
  }

  // A single hand-built stream isolates StepCodeRain. At speed 1 a step of 2.5/35 moves 2.5 cells,
  // so the whole cells lower y and only the half cell is kept in offset.
  CodeRain one;
  one.streams.resize(1);
  RainStream& s = one.streams[0];
  s.speed = 1.0f;
  s.position = {1, 0.5f, 1};
  StepCodeRain(one, 2.5f / 35.0f, random);  // two and a half cells
  EXPECT_NEAR(s.offset, 0.5f, 1e-4f);
  // Each whole cell lowers y by 0.75: two cells take 1.5 from 0.5, giving -1, which wraps up by
  // the box height to kRainBoxY - 1.
  EXPECT_NEAR(s.position.y, kRainBoxY - 1.0f, 1e-3f);  // 0.5 - 1.5 wrapped
  StepCodeRain(one, 0.5f / 35.0f, random);                      // the half cell left completes one
  // The half cell carried in offset plus this half makes one whole cell, so offset returns to 0
  // and y drops another 0.75, to kRainBoxY - 1.75.
  EXPECT_NEAR(s.offset, 0.0f, 1e-4f);
  EXPECT_NEAR(s.position.y, kRainBoxY - 1.75f, 1e-3f);
  // Glyphs chosen while the stream falls stay at or below 64.
  for (int k = 0; k < s.length; ++k) EXPECT_LE(s.glyphs[static_cast<std::size_t>(k)], 64);
}

// RainHeadAround places a stored position in a box centred on the eye. Moving the eye by whole box
// sizes along any axis leaves the head's offset from the eye unchanged, so the rain repeats with
// the box and never thins out around the viewer.
TEST(CodeRainTest, RainSurroundsTheViewerWhereverItMoves) {
  RainStream s;
  s.position = {10, 20, 70};
  const Vector3 eye{3, 6, 4};
  const Vector3 head = RainHeadAround(s, eye);
  EXPECT_LE(std::fabs(head.x - eye.x), kRainBoxX / 2);
  EXPECT_LE(std::fabs(head.y - eye.y), kRainBoxY / 2);
  EXPECT_LE(std::fabs(head.z - eye.z), kRainBoxZ / 2);
  for (const Vector3& move : {Vector3{kRainBoxX, 0, 0}, Vector3{0, kRainBoxY, 0},
                              Vector3{0, 0, -kRainBoxZ}, Vector3{-3 * kRainBoxX, 0, 2 * kRainBoxZ}}) {
    const Vector3 moved_eye = eye + move;
    const Vector3 moved = RainHeadAround(s, moved_eye) - moved_eye;
    const Vector3 before = head - eye;
    EXPECT_NEAR(moved.x, before.x, 1e-3f);
    EXPECT_NEAR(moved.y, before.y, 1e-3f);
    EXPECT_NEAR(moved.z, before.z, 1e-3f);
  }
}

TEST(CodeRainTest, ViewConeAndGlyphColours) {
  const Vector3 eye{0, 0, 0}, ahead{1, 0, 0};
  EXPECT_TRUE(WithinView({10, 0, 0}, eye, ahead));
  // A point 34 degrees off the view axis counts as in view, one 36 degrees off does not, and a
  // point behind the eye never does.
  EXPECT_TRUE(WithinView({10, std::tan(34.0f * gfx::kDegreesToRadians) * 10, 0}, eye, ahead));
  EXPECT_FALSE(WithinView({10, 0, std::tan(36.0f * gfx::kDegreesToRadians) * 10}, eye, ahead));
  EXPECT_FALSE(WithinView({-10, 0, 0}, eye, ahead));

  // Masking with 0xFFFFFF drops the top byte so only the colour is compared. Glyph 0 is the head,
  // glyphs in the first half share one colour and later ones fade, and an alpha of 0 blacks out
  // everything.
  EXPECT_EQ(RainGlyphColour(0, 10, 255) & 0xFFFFFF, 0x83FCBCu);   // head (131, 252, 188)
  EXPECT_EQ(RainGlyphColour(5, 10, 255) & 0xFFFFFF, 0x14E014u);   // first half (20, 224, 20)
  EXPECT_EQ(RainGlyphColour(9, 10, 255) & 0xFFFFFF, 0x044004u);   // v = 0.2: (4, 64, 4)
  EXPECT_EQ(RainGlyphColour(5, 10, 0) & 0xFFFFFF, 0u);            // invisible rain
}

// DrawCodeRain runs on a real renderer over the recording backend. One stream is ahead of the eye
// and one behind, and the draw calls are counted per glyph image with the lighting state tracked.
TEST(CodeRainTest, OnlyStreamsInViewAreDrawnOneCallPerGlyphImage) {
  gfx::ScopedRecordingBackend backend;
  saver::SaverSettings settings = world_test::Settings(2);
  platform::scrnsave::SaverWindow window;
  window.width = 320;
  window.height = 240;
  ASSERT_EQ(saver::engine::StartRenderer(window, settings, {}, MakeSceneHooks(settings)), 0);
  gfx::Device* device = saver::engine::GetDevice();
  ASSERT_EQ(device->BeginScene(), 0);

  CodeRain rain;
  rain.streams.resize(2);
  const Vector3 eye{0, 6, 0};
  rain.streams[0].position = {20, 6, 0};   // straight ahead
  rain.streams[0].length = 8;
  rain.streams[0].glyphs.fill(7);
  // Every glyph uses image 7 except glyph 1, so the visible stream needs exactly two images.
  rain.streams[0].glyphs[1] = 9;
  rain.streams[1].position = {-20, 6, 0};  // behind
  rain.streams[1].length = 8;
  // Clearing here leaves only DrawCodeRain's calls to inspect, not the renderer's start-up.
  backend->ClearCalls();
  saver::engine::GlyphFont& font = saver::engine::Textures().font;
  FrameView view;
  view.eye = eye;
  view.direction = {1, 0, 0};
  DrawCodeRain(rain, device, font, view, 255);
  EXPECT_TRUE(StreamInView(rain.streams[0], view));
  EXPECT_FALSE(StreamInView(rain.streams[1], view));
  std::uint32_t vertices = 0;
  int draws = 0;
  // Lighting is taken to be on before the call; each draw must see it off, and the final check
  // shows DrawCodeRain turns it back on.
  bool lit = true;
  for (const gfx::Call& call : backend->calls()) {
    const std::string name = call.name;
    if (name == "SetRenderState" && call.arg(0) == double(gfx::D3DRENDERSTATE_LIGHTING))
      lit = call.arg(1) != 0;
    if (name != "DrawPrimitive") continue;
    ++draws;
    EXPECT_FALSE(lit);
    EXPECT_EQ(call.arg(1), double(gfx::D3DFVF_LVERTEX));
    vertices += static_cast<std::uint32_t>(call.arg(2));
  }
  EXPECT_TRUE(lit);  // restored
  EXPECT_EQ(draws, 2);            // images 7 and 9
  // Eight glyphs at six vertices each (two triangles per glyph quad), all from stream 0.
  EXPECT_EQ(vertices, 8u * 6u);   // the visible stream's glyphs
  device->EndScene();
  saver::engine::StopRenderer();
}

// At 30 time units the offset is -3, so the faces scroll at -0.1 per unit. At 60 units it would
// reach -6, but once below -5 it jumps back by 5, to -1.
TEST(CodeBoxTest, FacesScrollAndJumpBackBelowMinusFive) {
  CodeBox box;
  StepCodeBox(box, 30.0f);
  EXPECT_NEAR(box.u_offset, -3.0f, 1e-5f);
  StepCodeBox(box, 30.0f);
  EXPECT_NEAR(box.u_offset, -1.0f, 1e-4f);  // -6 + 5
}

TEST(LightBeamsTest, LivesRunDownAndBeamsAreRebornOnlyWhileRespawning) {
  SceneRandom random(11);
  LightBeams beams;
  // Starting fills every beam alive, each with a radius of 8 to 14 and a full life of 0.2 to 0.7
  // that it starts at.
  StartBeams(beams, random);
  EXPECT_EQ(beams.live, kBeamCount);
  for (const LightBeam& b : beams.beams) {
    EXPECT_TRUE(b.alive);
    EXPECT_GE(b.radius, 8.0f);
    EXPECT_LE(b.radius, 14.0f);
    EXPECT_GE(b.full_life, 0.2f);
    EXPECT_LE(b.full_life, 0.7f);
    EXPECT_EQ(b.life, b.full_life);
  }
  // A step of 1 outlasts the longest life of 0.7, so every beam dies; with respawn on, each is
  // reborn at its full life and the live count stays full.
  StepBeams(beams, 1.0f, random);  // every life spent: all reborn
  EXPECT_EQ(beams.live, kBeamCount);
  for (const LightBeam& b : beams.beams) EXPECT_EQ(b.life, b.full_life);
  // With respawn off, only beam 0, whose life of 5 outlasts the step, survives.
  beams.respawn = false;
  beams.beams[0].life = 5.0f;
  StepBeams(beams, 1.0f, random);
  EXPECT_EQ(beams.live, 1);
  EXPECT_TRUE(beams.beams[0].alive);
  StepBeams(beams, 0.0f, random);  // dead beams stay dead and are not counted twice
  EXPECT_EQ(beams.live, 1);
}

TEST(LightBeamsTest, BrightnessRisesThenFallsAndTheQuadStandsAtItsRadius) {
  struct Case { float life, level; };
  // With a full life of 0.4, brightness rises linearly from 0 at full life to 255 at half life
  // (0.2), then falls back to 0. At 0.3 and 0.1 it is halfway, 127.5.
  for (const Case& c : {Case{0.4f, 0}, Case{0.3f, 127.5f}, Case{0.2f, 255}, Case{0.1f, 127.5f},
                        Case{0.0f, 0}}) {
    LightBeam b;
    b.full_life = 0.4f;
    b.life = c.life;
    EXPECT_NEAR(BeamBrightness(b), c.level, 0.01f) << c.life;
  }
  LightBeam b;
  b.angle = 90;
  b.radius = 10;
  // At an angle of 90 and radius 10 about (5, 6, 7), the quad's first corner lies on +z at z = 17.
  // The quad spans y from 1 to 256 whatever the centre's y is.
  const auto quad = BeamQuad(b, {5, 6, 7});
  EXPECT_NEAR(quad[0].x, 5, 1e-4f);
  EXPECT_NEAR(quad[0].z, 17, 1e-4f);
  EXPECT_NEAR(quad[0].y, 1, 1e-4f);
  EXPECT_NEAR(quad[1].y, 256, 1e-4f);
  EXPECT_NEAR(quad[2].x, 5 - 1.95f, 1e-4f);  // 1.95 further at 180 degrees
  EXPECT_NEAR(quad[2].z, 17, 1e-4f);
}

TEST(SparksTest, BurstThrowsEverySparkAtTheSameSpeedAndAFullPoolTakesNoMore) {
  SceneRandom random(2);
  Sparks sparks;
  sparks.emitter = {1, 2, 3};
  // A burst with the default arguments throws 50 sparks at speed 0.7 from the emitter, each at
  // full brightness.
  BurstSparks(sparks, random);
  EXPECT_EQ(sparks.live, 50);
  int alive = 0;
  for (const Spark& s : sparks.pool) {
    if (!s.alive) continue;
    ++alive;
    EXPECT_NEAR(Length(s.velocity), 0.7f, 1e-3f);
    EXPECT_EQ(s.position, (Vector3{1, 2, 3}));
    EXPECT_EQ(s.brightness, 255);
  }
  EXPECT_EQ(alive, 50);

  // With every slot alive the pool is full, so a further burst takes no slot and leaves spark 0 as
  // it was.
  for (Spark& s : sparks.pool) s.alive = true;
  sparks.live = kSparkCount;
  const Spark before = sparks.pool[0];
  BurstSparks(sparks, random, 0.7f, 50);
  EXPECT_EQ(sparks.live, kSparkCount);
  EXPECT_EQ(sparks.pool[0].velocity, before.velocity);

  // One free slot before the last used: found by wrapping round.
  sparks.pool[3].alive = false;
  // last_used is past the pool's end, so the search wraps to the start and finds slot 3. A burst
  // of 5 gets only that one slot, and last_used records it.
  sparks.live = kSparkCount - 1;
  sparks.last_used = 1000;
  BurstSparks(sparks, random, 0.7f, 5);
  EXPECT_TRUE(sparks.pool[3].alive);
  EXPECT_EQ(sparks.live, kSparkCount);
  EXPECT_EQ(sparks.last_used, 3);
}

TEST(SparksTest, SparksMoveFadeAfterTheirFadeStartAndDieAtTheirLife) {
  Sparks sparks;
  Spark& s = sparks.pool[0];
  s.alive = true;
  s.velocity = {1, 0, 0};
  sparks.live = 1;
  // Half a time unit at velocity 1 moves the spark 0.5 in x, before its fade starts.
  StepSparks(sparks, 0.5f);
  EXPECT_EQ(s.brightness, 255);
  EXPECT_NEAR(s.position.x, 0.5f, 1e-5f);
  StepSparks(sparks, 0.475f);  // age 0.975: halfway from 0.75 to 1.2
  // Brightness falls linearly from 255 at age 0.75 to 0 at 1.2: (0.975 - 0.75) / 0.45 = 0.5, so
  // about 127.
  EXPECT_NEAR(s.brightness, 127, 1);
  StepSparks(sparks, 0.225f);  // age 1.2
  EXPECT_FALSE(s.alive);
  EXPECT_EQ(sparks.live, 0);
}

}  // namespace
