// The start-up warm-up draws every world out of sight: the run that follows
// must be the one the program would have run without it, and it must have
// drawn with what the worlds draw with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"
#include "platform/system/system.h"
#include "saver/engine/overlay.h"
#include "saver/engine/renderer.h"
#include "saver/world/scene.h"
#include "saver/world/scene_random.h"
#include "world_fixtures.h"

namespace {

namespace gfx = platform::gfx;
using saver::world::CorridorScene;
using saver::world::Scene;

// What the device holds after the start, and the scene's next random
// numbers.
struct AfterStart {
  std::vector<std::uint32_t> states;
  std::vector<std::uint64_t> textures;
  std::vector<float> matrices;
  gfx::Viewport viewport;
  std::vector<int> next_random;
};

AfterStart Start(const saver::engine::SceneHooks& hooks, const saver::SaverSettings& settings) {
  platform::system::SetFixedRandomSeed(4);
  platform::scrnsave::SaverWindow window;
  window.width = 800;
  window.height = 600;
  EXPECT_EQ(saver::engine::StartRenderer(window, settings, {}, hooks), 0);
  AfterStart after;
  const gfx::Device* device = saver::engine::GetDevice();
  if (!device) return after;
  for (std::uint32_t s = 0; s < gfx::kRenderStateCount; ++s)
    after.states.push_back(device->render_state(static_cast<gfx::RenderState>(s)));
  for (std::uint32_t stage = 0; stage < gfx::kMaxTextureStages; ++stage) {
    for (std::uint32_t s = 0; s < gfx::kTextureStageStateCount; ++s)
      after.states.push_back(device->stage_state(stage, static_cast<gfx::TextureStageState>(s)));
    const gfx::Surface* t = device->texture(stage);
    after.textures.push_back(t ? t->serial() : 0);
  }
  for (auto type : {gfx::D3DTRANSFORMSTATE_WORLD, gfx::D3DTRANSFORMSTATE_VIEW,
                    gfx::D3DTRANSFORMSTATE_PROJECTION}) {
    const gfx::Matrix& m = device->transform(type);
    after.matrices.insert(after.matrices.end(), &m._11, &m._11 + 16);
  }
  after.viewport = device->viewport();
  for (int i = 0; i < 8; ++i) after.next_random.push_back(Scene().random.Next());
  return after;
}

TEST(DrawWarmUp, LeavesDeviceAndRandomNumbersAsTheyWereAndDrawsWithEveryWorldTexture) {
  gfx::ScopedRecordingBackend backend;
  const saver::SaverSettings settings = world_test::Settings(1);
  saver::engine::SceneHooks without = saver::world::MakeSceneHooks(settings);
  without.warm_up = nullptr;
  const AfterStart plain = Start(without, settings);
  saver::engine::StopRenderer();

  backend->ClearCalls();
  const AfterStart warmed = Start(saver::world::MakeSceneHooks(settings), settings);
  // The views are drawn one by one, so a software rasteriser does not
  // hold every view's draws at once until the first present.
  int finishes = 0, draws = 0, most_unfinished = 0, unfinished = 0;
  for (const std::string& name : backend->names()) {
    if (name == "Finish") {
      ++finishes;
      unfinished = 0;
    } else if (name == "DrawPrimitive") {
      ++draws;
      most_unfinished = std::max(most_unfinished, ++unfinished);
    }
  }
  EXPECT_GT(draws, 0);
  EXPECT_LE(most_unfinished * 20, draws) << finishes << " finishes";
  EXPECT_EQ(warmed.states, plain.states);
  EXPECT_EQ(warmed.textures, plain.textures);
  EXPECT_EQ(warmed.matrices, plain.matrices);
  EXPECT_EQ(warmed.viewport, plain.viewport);
  EXPECT_EQ(warmed.next_random, plain.next_random);

  std::set<std::uint64_t> bound;
  for (const gfx::Call& call : backend->CallsNamed("SetTexture"))
    bound.insert(static_cast<std::uint64_t>(call.arg(1)));
  const CorridorScene& scene = Scene();
  const auto& t = scene.textures;
  std::vector<const gfx::Surface*> used = {
      t.spark.get(), t.banner_fake.get(), t.banner_errors.get(), t.banner_unfinished.get(),
      t.banner_agent.get(), t.noise.get(), t.patch.get(), t.muzzle_flash.get(), t.lamp.get(),
      scene.picture_texture.get(), scene.effects.code_texture.get()};
  for (const auto& face : t.code_box) used.push_back(face.get());
  ASSERT_NE(scene.glyph_font, nullptr);
  // The code rain's glyph images 1..64.
  for (int image = 1; image <= 64; ++image) {
    const int index = saver::engine::GlyphIndex(32 + image, scene.glyph_font->glyph_count);
    used.push_back(scene.glyph_font->glyphs[static_cast<std::size_t>(index)].get());
  }
  int checked = 0;
  for (const gfx::Surface* s : used) {
    if (!s) continue;  // a build without the content has no textures
    ++checked;
    EXPECT_TRUE(bound.count(s->serial())) << "texture " << checked - 1 << " never drawn with";
  }
  saver::engine::StopRenderer();
  if (checked == 0) GTEST_SKIP() << "no textures in this build";
}

}  // namespace
