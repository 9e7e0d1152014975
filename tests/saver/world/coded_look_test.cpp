// The coded look: the code texture's streams and their painting into each
// mip level, and the coded corridor's drawing as the recording backend sees
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/gfx/matrix.h"
#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/renderer.h"
#include "saver/world/camera.h"
#include "saver/world/code_streams.h"
#include "saver/world/coded_corridor.h"
#include "saver/world/coded_look.h"
#include "saver/world/corridor.h"
#include "saver/world/scene.h"
#include "saver/world/scene_random.h"
#include "world_fixtures.h"

namespace {

namespace gfx = platform::gfx;
using namespace saver::world;

// Thirty streams over 16 columns: each is used once before any second use, leaving 14 columns with
// two streams and 2 with one. The counts are sorted so the test doesn't depend on which columns
// they are, and three seeds are tried.
TEST(CodeStreams, ThirtyStreamsFillEveryColumnOnceBeforeAnyTwice) {
  for (unsigned seed : {1u, 7u, 12345u}) {
    SceneRandom random(seed);
    CodeStreams code;
    SpawnCodeStreams(code, random);
    std::vector<int> use(code.column_use.begin(), code.column_use.end());
    std::sort(use.begin(), use.end());
    EXPECT_EQ(use, (std::vector<int>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2})) << seed;
    std::array<int, kCodeGrid> counted{};
    for (const CodeStream& s : code.streams) {
      ASSERT_TRUE(s.active);
      ++counted[static_cast<std::size_t>(s.column)];
      EXPECT_GE(s.length, 5);
      EXPECT_LE(s.length, 24);
      // The offset is the head row as a fraction of the grid, for example row 8 gives 0.5.
      EXPECT_FLOAT_EQ(s.offset, static_cast<float>(s.row) / kCodeGrid);
      for (const CodeGlyph& g : s.glyphs) {
        EXPECT_GE(g.code, 33);
        EXPECT_LE(g.code, 128);
      }
    }
    EXPECT_EQ(counted, code.column_use);
  }
}

TEST(CodeStreams, StepMovesDownAndWrapsAtTheBottom) {
  SceneRandom random(3);
  CodeStreams code;
  CodeStream& s = code.streams[0];
  s.active = true;
  s.offset = 0.9f;
  s.row = 14;
  // Streams fall 1.25 grid heights per time unit. 0.9 + 0.125 = 1.025 wraps to 0.025, and row =
  // floor(0.025 × 16) = 0.
  StepCodeStreams(code, 0.1f, random);  // + 0.125
  EXPECT_NEAR(s.offset, 0.025f, 1e-5f);
  EXPECT_EQ(s.row, 0);
  StepCodeStreams(code, 0.2f, random);  // + 0.25
  EXPECT_NEAR(s.offset, 0.275f, 1e-5f);
  // 0.025 + 0.25 = 0.275, and 0.275 × 16 = 4.4 gives row 4.
  EXPECT_EQ(s.row, 4);
  // A stream that is not running stays put.
  EXPECT_FALSE(code.streams[1].active);
  // Stream 1 was never made active, so its offset is still 0.
  EXPECT_EQ(code.streams[1].offset, 0.0f);
}

TEST(CodeStreams, CellsHoldTheHeadAndATailFadingOverItsSecondHalfWrappingOverTheTop) {
  CodeStreams code;
  CodeStream& s = code.streams[0];
  s.active = true;
  s.column = 3;
  s.row = 2;
  s.length = 10;
  for (int j = 0; j < s.length; ++j) s.glyphs[static_cast<std::size_t>(j)].code = static_cast<std::uint8_t>(40 + j);
  // A stale cell shows that BuildCodeCells clears the whole grid before writing the streams.
  code.cell(0, 0) = {77, 9, true};  // left over from an earlier redraw
  BuildCodeCells(code);

  // A cleared cell is empty but keeps brightness 255.
  EXPECT_EQ(code.cell(0, 0).code, kEmptyCell);
  EXPECT_EQ(code.cell(0, 0).brightness, 255);
  const CodeCell& head = code.cell(3, 2);
  EXPECT_EQ(head.code, 40);
  EXPECT_EQ(head.brightness, 255);
  EXPECT_TRUE(head.head);
  // Glyph j sits j rows above the head: rows 1, 0, 15, 14, ...
  const std::map<int, std::pair<int, int>> expected = {
      // row: glyph j, brightness 230 x + 24
      {1, {1, 254}}, {0, {2, 254}},  {15, {3, 254}}, {14, {4, 254}}, {13, {5, 254}},
      {12, {6, 208}}, {11, {7, 162}}, {10, {8, 116}}, {9, {9, 70}},
  };
  // Tail brightness is 230 x + 24. x is 1 over the first half (j up to 5 of 10) and then (length -
  // j) / (length / 2), so j = 6 gives 0.8 and 208, and j = 9 gives 0.2 and 70.
  for (const auto& [row, glyph] : expected) {
    const CodeCell& c = code.cell(3, row);
    EXPECT_EQ(c.code, 40 + glyph.first) << "row " << row;
    EXPECT_EQ(c.brightness, glyph.second) << "row " << row;
    EXPECT_FALSE(c.head);
  }
  // Row 8 is where glyph 10 would fall (2 - 10 + 16), one past the tail. Row 3 is below the head.
  EXPECT_EQ(code.cell(3, 8).code, kEmptyCell);
  EXPECT_EQ(code.cell(3, 3).code, kEmptyCell);
}

// A device from the renderer on the recording backend, for surfaces.
class WithDevice : public testing::Test {
 protected:
  // The backend is emplaced before StartRenderer so the renderer draws through it. The fixed seed
  // makes the scene repeat from run to run.
  void Start(gfx::RecordingConfig config, int rtype) {
    backend_.emplace(std::move(config));
    settings_ = world_test::Settings(rtype);
    platform::system::SetFixedRandomSeed(4);
    platform::scrnsave::SaverWindow window;
    window.width = 800;
    window.height = 600;
    ASSERT_EQ(saver::engine::StartRenderer(window, settings_, {}, MakeSceneHooks(settings_)), 0);
    device_ = saver::engine::GetDevice();
    ASSERT_EQ(device_->BeginScene(), 0);
  }
  // If Start failed before a device was obtained, there is no scene to end or renderer to stop.
  void TearDown() override {
    if (!device_) return;
    device_->EndScene();
    saver::engine::StopRenderer();
  }

  // The optional lets Start build the backend with a config chosen per test.
  std::optional<gfx::ScopedRecordingBackend> backend_;
  saver::SaverSettings settings_;
  gfx::Device* device_ = nullptr;
};

// Each painting test runs once per texture pixel format given to the backend.
class CodePainting : public WithDevice, public testing::WithParamInterface<gfx::PixelFormat> {};

// Cells of 4 pixels over two levels, with a glyph whose left half is white
// (the stroke) and right half black: the fill shows on the left only.
TEST_P(CodePainting, FillShowsThroughTheGlyphsWhiteAndEmptyCellsStayUntouched) {
  gfx::RecordingConfig config;
  config.texture_formats = {GetParam()};
  Start(config, 2);
  saver::engine::TextureSlot texture;
  // A 64×64 texture with two mip levels, filled at both levels with a marker colour so untouched
  // pixels can be told from painted ones.
  ASSERT_EQ(saver::engine::CreateMipTexture(texture, device_, 64, 64, 2), 0);
  saver::engine::GlyphFont font;
  font.glyph_count = 90;
  saver::engine::TextureSlot& glyph = font.glyphs[static_cast<std::size_t>(saver::engine::GlyphIndex(65))];
  ASSERT_EQ(saver::engine::CreateBlankTexture(glyph, device_, 16, 16), 0);
  const gfx::Rect left{0, 0, 8, 16};
  glyph->ColorFill(&left, glyph->PackRgb(255, 255, 255));

  const std::uint32_t marker = texture->PackRgb(200, 0, 200);
  texture->ColorFill(nullptr, marker);
  gfx::Ref<gfx::Surface> next;
  ASSERT_EQ(texture->GetAttachedSurface({gfx::DDSCAPS_TEXTURE | gfx::DDSCAPS_MIPMAP, 0}, next.put()), 0);
  next->ColorFill(nullptr, marker);
  CodeStreams code;
  // With 4-pixel cells on the top level, cell (1,0) covers x 4 to 7, cell (2,0) x 8 to 11 and cell
  // (3,0) x 12 to 15, all in rows 0 to 3.
  code.cell(1, 0) = {65, 255, true};    // head
  code.cell(2, 0) = {65, 120, false};   // tail
  code.cell(3, 0) = {kEmptyCell, 255, false};
  PaintCodeCells(code, texture.get(), 4, 2, font);

  // Colours as the texture format keeps them.
  auto kept = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    saver::engine::TextureSlot probe;
    saver::engine::CreateBlankTexture(probe, device_, 1, 1);
    probe->ColorFill(nullptr, probe->PackRgb(r, g, b));
    return probe->ReadRgb(0, 0);
  };
  const std::uint32_t head = kept(131, 252, 188), tail = kept(20, 120, 20),
                      untouched = kept(200, 0, 200);
  const gfx::Surface* top = texture.get();
  EXPECT_EQ(top->ReadRgb(4, 1), head);  // head cell, left: the stroke
  EXPECT_EQ(top->ReadRgb(5, 3), head);
  EXPECT_EQ(top->ReadRgb(6, 1), 0u);    // right: the glyph's black
  EXPECT_EQ(top->ReadRgb(8, 2), tail);
  EXPECT_EQ(top->ReadRgb(11, 2), 0u);
  EXPECT_EQ(top->ReadRgb(12, 1), untouched);  // the empty cell
  EXPECT_EQ(top->ReadRgb(0, 0), untouched);   // cells without a glyph
  EXPECT_EQ(top->ReadRgb(4, 4), untouched);   // the row below

  // The second level holds the same cells at half the size.
  EXPECT_EQ(next->ReadRgb(2, 0), head);
  EXPECT_EQ(next->ReadRgb(3, 1), 0u);
  EXPECT_EQ(next->ReadRgb(4, 1), tail);
  EXPECT_EQ(next->ReadRgb(6, 0), untouched);
  EXPECT_EQ(next->ReadRgb(2, 2), untouched);
}

INSTANTIATE_TEST_SUITE_P(Formats, CodePainting,
                         testing::Values(gfx::FormatX8R8G8B8(), gfx::FormatR5G6B5()));

TEST(CodedCorridorShapes, FloorLayersAndJointGlowByYawAndDistance) {
  struct YawCase { float yaw, opaque, added; };
  for (const YawCase& c : {YawCase{0, 255, 75}, YawCase{90, 165, 165}, YawCase{180, 75, 255},
                           YawCase{270, 165, 165}, YawCase{359, 254, 76}, YawCase{-90, 165, 165},
                           YawCase{720, 255, 75}}) {
    // The opaque level is 255 looking along +x and 75 looking back, and the added level mirrors
    // it. The two always sum to 330 in these cases, for example 359 degrees is 1 off +x, giving
    // 254 and 76. Negative yaws and yaws past 360 wrap.
    const CodedFloorLevels levels = CodedFloorLevelsFor(c.yaw);
    EXPECT_NEAR(levels.opaque, c.opaque, 1e-3f) << c.yaw;
    EXPECT_NEAR(levels.added, c.added, 1e-3f) << c.yaw;
  }
  struct GlowCase { float distance, glow; };
  // Joint glow is full up to 30 units away, falls linearly to 0 at 40 (35 gives 0.5) and stays 0
  // beyond.
  for (const GlowCase& c : {GlowCase{0, 1}, GlowCase{29.9f, 1}, GlowCase{30, 1}, GlowCase{35, 0.5f},
                            GlowCase{40, 0}, GlowCase{55, 0}})
    EXPECT_NEAR(JointGlow(c.distance), c.glow, 1e-5f) << c.distance;
}

TEST(CodedCorridorShapes, BillboardRowRunsFromEndToEndFacingTheEye) {
  const Vector3 from{10, 1.5f, 4}, to{10, 11.1f, 4}, eye{0, 6, 0};
  // Quad centres step evenly from `from` to `to`, with quad i at i/9 of the way, so the first sits
  // on `from` and the tenth on `to`.
  const auto row = BillboardRow(from, to, 0.05f, eye);
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto& q = row[i];
    // Corners 0 and 3 are opposite, so their midpoint is the quad's centre.
    const Vector3 centre{(q[0].x + q[3].x) / 2, (q[0].y + q[3].y) / 2, (q[0].z + q[3].z) / 2};
    const float expected_y = 1.5f + (11.1f - 1.5f) * static_cast<float>(i) / 9.0f;
    EXPECT_NEAR(centre.x, 10, 1e-4f);
    EXPECT_NEAR(centre.y, expected_y, 1e-4f) << i;
    EXPECT_NEAR(q[1].y - q[0].y, 1.5f, 1e-4f);  // 1.5 along the line
    // 0.05 across it, at a right angle to the way to the eye.
    const Vector3 across{q[2].x - q[0].x, q[2].y - q[0].y, q[2].z - q[0].z};
    EXPECT_NEAR(std::sqrt(across.x * across.x + across.z * across.z), 0.05f, 1e-4f);
    const Vector3 to_eye = eye - centre;
    // A zero dot product with the way to the eye means the thin side of the quad faces the viewer.
    EXPECT_NEAR(across.x * to_eye.x + across.y * to_eye.y + across.z * to_eye.z, 0.0f, 1e-3f);
  }
}

// One draw of the frame with the states that shape it.
struct Draw {
  // The state in force at one DrawPrimitive call: colours masked to RGB, the vertex count, and the
  // texture's serial.
  std::uint32_t ambient = 0, fog_colour = 0, count = 0;
  bool fog = false, z = true, blend = false;
  double texture = 0;
};

// SetRenderState calls are replayed into a state table, and each DrawPrimitive takes a snapshot of
// it. Z is assumed on before any call sets it. Argument 2 is the vertex count and argument 4 the
// texture.
std::vector<Draw> Draws(const gfx::RecordingBackend& backend) {
  std::vector<Draw> draws;
  std::uint32_t states[gfx::kRenderStateCount] = {};
  states[gfx::D3DRENDERSTATE_ZENABLE] = 1;
  for (const gfx::Call& call : backend.calls()) {
    const std::string name = call.name;
    if (name == "SetRenderState") {
      states[static_cast<std::size_t>(call.arg(0))] = static_cast<std::uint32_t>(call.arg(1));
    } else if (name == "DrawPrimitive") {
      Draw d;
      d.count = static_cast<std::uint32_t>(call.arg(2));
      d.texture = call.arg(4);
      d.ambient = states[gfx::D3DRENDERSTATE_AMBIENT] & 0xFFFFFF;
      d.fog = states[gfx::D3DRENDERSTATE_FOGENABLE];
      d.fog_colour = states[gfx::D3DRENDERSTATE_FOGCOLOR] & 0xFFFFFF;
      d.z = states[gfx::D3DRENDERSTATE_ZENABLE];
      d.blend = states[gfx::D3DRENDERSTATE_ALPHABLENDENABLE];
      draws.push_back(d);
    }
  }
  return draws;
}

class CodedCorridor : public WithDevice {
 protected:
  // Render type 3 gives the coded look, which the tests assert.
  void SetUp() override { Start({}, 3); }
  std::vector<Draw> RenderAt(float x, float yaw) {
    CorridorScene& scene = Scene();
    scene.position = {x, scene.eye_height, 0.0f};
    scene.yaw = yaw;
    scene.pitch = 0.0f;
    // Glints are cleared so they add no draws of their own.
    scene.glint_count = 0;
    scene.glints = {};
    device_->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, ViewMatrix(scene));
    (*backend_)->ClearCalls();
    RenderScene(scene, device_);
    return Draws(**backend_);
  }
};

TEST_F(CodedCorridor, EverySurfaceWearsTheCodeTextureInBlackFogAndNearJointsGlow) {
  CorridorScene& scene = Scene();
  ASSERT_TRUE(scene.coded_look);
  ASSERT_NE(Scene().effects.code_texture.get(), nullptr);
  const double code = static_cast<double>(Scene().effects.code_texture->serial());
  const double lamp = static_cast<double>(scene.textures.lamp->serial());
  const float camera_x = SegmentCentre(scene, 5);
  const auto draws = RenderAt(camera_x, 0.0f);
  const FrameView frame = MakeFrameView(scene);

  int glowing_segments = 0;
  // A segment's joint sits at its centre plus the half length. The segments whose joint lies
  // within glow range of the camera are counted.
  for (int i = frame.visible_first; i < frame.visible_last; ++i)
    if (JointGlow(std::fabs(SegmentCentre(scene, i) + scene.segment_half_length - camera_x)) > 0)
      ++glowing_segments;
  ASSERT_GT(glowing_segments, 0);
  // Some visible segments glow and some don't, so both cases are covered.
  ASSERT_LT(glowing_segments, frame.visible_last - frame.visible_first);

  int strips = 0, surfaces = 0, added = 0;
  for (const Draw& d : draws) {
    // Lamp-textured draws are the glow billboard rows, drawn with z off and blending on.
    if (d.texture == lamp) {
      // A row of quads is one draw of two triangles per quad.
      EXPECT_EQ(d.count % 6, 0u);
      strips += static_cast<int>(d.count / 6);
      EXPECT_FALSE(d.z);
      EXPECT_TRUE(d.blend);
      continue;
    }
    ++surfaces;
    EXPECT_EQ(d.texture, code);
    EXPECT_TRUE(d.fog);
    EXPECT_EQ(d.fog_colour, 0u);
    EXPECT_TRUE(d.z);
    if (d.blend) {
      ++added;
      // At yaw 0, CodedFloorLevelsFor gives an added level of 75, set as a grey ambient of (75,
      // 75, 75).
      EXPECT_EQ(d.ambient, 75u * 0x010101u);  // the added floor layer, looking along +x
    }
  }
  // Two walls and two doors per segment, the two layers of floor and ceiling.
  const int segments = frame.visible_last - frame.visible_first;
  EXPECT_GE(surfaces, 8 * segments);
  EXPECT_EQ(added, 2 * segments);
  // Per glowing segment and side: the joint and three door edges, 10 quads each.
  EXPECT_EQ(strips, glowing_segments * 2 * 4 * 10);
}

// Painted by the first update, so the first frame has it and drawing never
// writes into the scene.
TEST_F(CodedCorridor, FirstFrameFindsTheCodeTexturePainted) {
  // Checked after a single short update, before any frame is drawn.
  const gfx::Surface* code = Scene().effects.code_texture.get();
  ASSERT_NE(code, nullptr);
  ASSERT_EQ(UpdateScene(Scene(), device_, 0.01f), 0);
  int lit = 0;
  for (std::uint32_t y = 0; y < code->height(); ++y)
    for (std::uint32_t x = 0; x < code->width(); ++x) lit += (code->ReadRgb(x, y) >> 8 & 0xFF) > 0;
  EXPECT_GT(lit, 0);
}

}  // namespace
