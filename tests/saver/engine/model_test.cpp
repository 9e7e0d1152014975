// MS3D loading (well-formed and hostile files), fitting, world matrices and
// drawing.
#include "saver/engine/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine_fixtures.h"
#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/renderer.h"

namespace {
using namespace saver::engine;
namespace gfx = platform::gfx;
using engine_test::Ms3dWriter;

// Group 0 holds triangles 0 and 1, so its six vertices are their corners copied in order, not
// shared through indices. Vertex 4 is triangle 1, corner 1. The Triangle writer gives corner c the
// normal (c + 1, 10 + c, 20 + c) and the texture coordinates (c / 10, c / 5), so (2, 11, 21) loads
// as (-2, 11, 21) with tu 0.1 and tv 0.2.
TEST(Ms3dLoad, ExpandsCornersAndNegatesNormalX) {
  Model m;
  LoadModel(m, engine_test::SmallModel());
  ASSERT_EQ(m.groups.size(), 2u);
  EXPECT_FALSE(m.indexed);
  EXPECT_EQ(m.materials.size(), 1u);
  EXPECT_FALSE(m.materials[0].texture);
  const ModelGroup& g0 = m.groups[0];
  EXPECT_EQ(g0.material_index, 0);
  ASSERT_EQ(g0.vertices.size(), 6u);
  // Second triangle (0, 2, 3), corner 1 is vertex 2 = (3, 4, 2.5).
  const ModelVertex& v = g0.vertices[4];
  EXPECT_EQ(v.x, 3);
  EXPECT_EQ(v.y, 4);
  EXPECT_EQ(v.z, 2.5f);
  EXPECT_EQ(v.nx, -2.0f);
  EXPECT_EQ(v.ny, 11.0f);
  EXPECT_EQ(v.nz, 21.0f);
  EXPECT_FLOAT_EQ(v.tu, 0.1f);
  EXPECT_FLOAT_EQ(v.tv, 0.2f);
  // Group 1's material byte was written as 0xFF and reads back as -1.
  EXPECT_EQ(m.groups[1].material_index, -1);
  EXPECT_EQ(m.groups[1].vertices.size(), 3u);

  // Two loads of the same bytes are independent copies.
  Model other;
  LoadModel(other, engine_test::SmallModel());
  other.groups[0].vertices[0].x = 99;
  EXPECT_EQ(m.groups[0].vertices[0].x, -1);
}

// Each case damages SmallModel in one place or cuts it short. The loader must then keep nothing it
// read, so groups and materials stay empty, ComputeBounds reports E_FAIL and FitModelHeight
// returns a factor of 1.
TEST(Ms3dLoad, HostileFilesLeaveTheModelEmpty) {
  const auto good = engine_test::SmallModel();
  auto with = [](auto edit) {
    auto b = engine_test::SmallModel();
    edit(b);
    return b;
  };
  auto set16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    std::memcpy(b.data() + at, &v, 2);
  };
  // Offsets in SmallModel: vertex count at 14, triangle count at 16 + 60,
  // group count at 78 + 210.
  constexpr std::size_t kTriangleCount = 16 + 4 * 15;
  // A vertex takes 15 bytes and a triangle 70. After the 10-byte identifier, the 4-byte version
  // and the 2-byte vertex count, the triangle count sits at 16 + 60 = 76 and the group count at 76
  // + 2 + 210 = 288.
  constexpr std::size_t kGroupCount = kTriangleCount + 2 + 3 * 70;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // In group 0 the triangle count follows a 1-byte flag and a 32-byte name, 33 bytes past the
  // group count, and the first triangle index follows at 35. A triangle's first vertex index
  // follows its 2-byte flag. Index 4 names a fifth vertex of four and index 3 a fourth triangle of
  // three; dropping the last byte leaves the one material 360 of its 361 bytes.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"wrong identifier", with([](auto& b) { b[4] = 'X'; })},
      {"version 2", with([](auto& b) { b[10] = 2; })},
      {"only the identifier", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
      {"vertex count beyond the data", with([&](auto& b) { set16(b, 14, 60000); })},
      {"triangle count beyond the data", with([&](auto& b) { set16(b, kTriangleCount, 9999); })},
      {"group count beyond the data", with([&](auto& b) { set16(b, kGroupCount, 500); })},
      {"group triangle count beyond the data", with([&](auto& b) { set16(b, kGroupCount + 2 + 33, 4000); })},
      {"triangle names a missing vertex", with([&](auto& b) { set16(b, kTriangleCount + 2 + 2, 4); })},
      {"group names a missing triangle", with([&](auto& b) { set16(b, kGroupCount + 2 + 35, 3); })},
      {"material count beyond the data", with([](auto& b) { b.resize(b.size() - 1); })},
  };
  // Every prefix of a good file is a truncated file too.
  std::vector<Case> all = cases;
  // Prefix lengths step by 7 from 0 and stay below the full size, so every one ends before the
  // file does.
  for (std::size_t n = 0; n < good.size(); n += 7)
    all.push_back({"prefix", std::vector<std::uint8_t>(good.begin(), good.begin() + n)});
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.bytes.size()) + " bytes)");
    // An exact-size heap copy, so a read past the end is caught by ASan.
    std::vector<std::uint8_t> exact(c.bytes);
    Model m;
    LoadModel(m, exact);
    EXPECT_TRUE(m.groups.empty());
    EXPECT_TRUE(m.materials.empty());
    EXPECT_EQ(ComputeBounds(m), gfx::E_FAIL);
    EXPECT_EQ(FitModelHeight(m, 5.0f), 1.0f);
  }
}

// One vertex and zero triangles, groups and materials make a well-formed file: it loads with no
// message and no groups. The two rejected files then pin the exact stderr lines.
TEST(Ms3dLoad, ZeroGroupsAndMessages) {
  Ms3dWriter w;
  w.Id().I32(4).U16(1).Vertex(0, 0, 0).U16(0).U16(0).Materials(0);
  Model m;
  testing::internal::CaptureStderr();
  LoadModel(m, w.bytes);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(m.groups.empty());

  const auto bad = engine_test::SmallModel();
  std::vector<std::uint8_t> wrong(bad);
  wrong[0] = 'X';
  testing::internal::CaptureStderr();
  LoadModel(m, wrong);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not an MS3D file.\n");
  std::vector<std::uint8_t> old(bad);
  old[10] = 1;
  testing::internal::CaptureStderr();
  LoadModel(m, old);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "I know nothing about MS3D v1.2\n");
}

TEST(ModelGeometry, BoundsFittingAndScaling) {
  Model m;
  LoadModel(m, engine_test::SmallModel());
  ASSERT_EQ(ComputeBounds(m), 0);
  EXPECT_EQ(m.bounds_min, (gfx::Vector3{-1, 0, 2}));
  EXPECT_EQ(m.bounds_max, (gfx::Vector3{3, 4, 2.5f}));

  // A height of 4 fitted to 8 scales by 2, which is the returned factor, and the model is also
  // centred: x -1..3 and y 0..4 both become -4..4, and z 2..2.5 becomes -0.5..0.5.
  EXPECT_FLOAT_EQ(FitModelHeight(m, 8.0f), 2.0f);
  EXPECT_EQ(m.bounds_min, (gfx::Vector3{-4, -4, -0.5f}));
  EXPECT_EQ(m.bounds_max, (gfx::Vector3{4, 4, 0.5f}));
  // Normals are left alone.
  EXPECT_EQ(m.groups[0].vertices[0].nx, -1.0f);
  // Each fit returns its factor: width 8 fitted to 4 gives 0.5, which leaves depth 0.5, and
  // fitting that to 1 doubles it.
  EXPECT_FLOAT_EQ(FitModelWidth(m, 4.0f), 0.5f);
  EXPECT_FLOAT_EQ(FitModelDepth(m, 1.0f), 2.0f);

  // ScaleModel also updates the bounds: z max 0.5 halved is 0.25.
  ASSERT_EQ(ScaleModel(m, 1, 1, 0.5f), 0);
  EXPECT_FLOAT_EQ(m.bounds_max.z, 0.25f);

  // A flat model has no depth to fit: centred, not scaled.
  Ms3dWriter flat;
  flat.Id().I32(4).U16(3).Vertex(0, 0, 1).Vertex(2, 0, 1).Vertex(0, 2, 1);
  flat.U16(1).Triangle(0, 1, 2).U16(1).Group({0}, 0).Materials(1);
  Model f;
  LoadModel(f, flat.bytes);
  // All three vertices have z 1, so depth is 0: the fit returns 1 and only centres, moving x and y
  // 0..2 to -1..1 and z 1 to 0.
  EXPECT_EQ(FitModelDepth(f, 3.0f), 1.0f);
  EXPECT_EQ(f.bounds_max, (gfx::Vector3{1, 1, 0}));

  // A group without vertices makes scaling fail.
  Ms3dWriter empty_group;
  empty_group.Id().I32(4).U16(3).Vertex(0, 0, 0).Vertex(1, 0, 0).Vertex(0, 1, 0);
  empty_group.U16(1).Triangle(0, 1, 2).U16(2).Group({0}, 0).Group({}, 0).Materials(1);
  Model e;
  LoadModel(e, empty_group.bytes);
  ASSERT_EQ(e.groups.size(), 2u);
  // Group 1 has no triangles, so the call fails, and group 0's vertex 1, (1, 0, 0), keeps x 1:
  // group 0 is not scaled either.
  EXPECT_EQ(ScaleModel(e, 2, 2, 2), gfx::E_FAIL);
  EXPECT_EQ(e.groups[0].vertices[1].x, 1.0f);
}

TEST(ModelGeometry, WorldMatrixOrders) {
  Model m;
  SetModelRotation(m, 90, 0, 0);
  // AddModelRotation adds to the angles already set; both the X and the Z quarter turn are needed
  // for the traces below.
  AddModelRotation(m, 0, 0, 90);
  SetModelPosition(m, 5, 6, 7);
  // Order 1 (default): Z first, then X, then Y. +x -> (Z 90) +y -> (X 90) +z.
  gfx::Vector3 p = gfx::TransformCoord({1, 0, 0}, BuildWorldMatrix(m));
  EXPECT_NEAR(p.x, 5, 1e-5);
  EXPECT_NEAR(p.y, 6, 1e-5);
  EXPECT_NEAR(p.z, 8, 1e-5);
  // Order 0: X first (+x unchanged), then Z 90: +x -> +y.
  m.rotation_order = 0;
  p = gfx::TransformCoord({1, 0, 0}, BuildWorldMatrix(m));
  EXPECT_NEAR(p.x, 5, 1e-5);
  EXPECT_NEAR(p.y, 7, 1e-5);
  EXPECT_NEAR(p.z, 7, 1e-5);
}

TEST(ModelDraw, GroupsTexturesAndTheSavedWorld) {
  gfx::ScopedRecordingBackend backend;
  platform::scrnsave::SaverWindow window;
  window.width = 640;
  window.height = 480;
  saver::SaverSettings s;
  RendererOptions options;
  options.preview = true;
  ASSERT_EQ(StartRenderer(window, s, options, {}), 0);
  gfx::Device* device = GetDevice();

  Model m;
  LoadModel(m, engine_test::SmallModel());
  ASSERT_EQ(CreateBlankTexture(m.materials[0].texture, device, 4, 4), 0);
  const gfx::Matrix before = gfx::TranslationMatrix(1, 2, 3);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, before);
  SetModelPosition(m, 0, 0, 9);
  ASSERT_EQ(device->BeginScene(), 0);
  // Cleared after BeginScene and the test's own SetTransform, so the log holds only DrawModel's
  // calls: save the world, set the model's world, one texture and one draw per group, then
  // restore.
  backend->ClearCalls();
  DrawModel(m, device);
  EXPECT_EQ(backend->names(),
            (std::vector<std::string>{"GetTransform", "SetTransform", "SetTexture", "DrawPrimitive",
                                      "SetTexture", "DrawPrimitive", "SetTransform"}));
  const auto textures = backend->CallsNamed("SetTexture");
  EXPECT_EQ(textures[0].arg(1), double(m.materials[0].texture->serial()));
  EXPECT_EQ(textures[1].arg(1), 0.0);  // material -1: no texture
  const auto draws = backend->CallsNamed("DrawPrimitive");
  EXPECT_EQ(draws[0].arg(0), gfx::D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].arg(1), gfx::D3DFVF_VERTEX);
  // Group 0's two triangles expand to 6 vertices of 32 bytes each.
  EXPECT_EQ(draws[0].arg(2), 6);
  EXPECT_EQ(draws[0].data.size(), 6u * 32u);
  gfx::Matrix after;
  device->GetTransform(gfx::D3DTRANSFORMSTATE_WORLD, &after);
  // The world set before drawing is back afterwards, while the model keeps its own matrix with
  // position z 9 at _43.
  EXPECT_EQ(after, before);
  EXPECT_EQ(m.world._43, 9.0f);

  // Untextured models bind nothing.
  m.textured = false;
  backend->ClearCalls();
  DrawModel(m, device);
  EXPECT_TRUE(backend->CallsNamed("SetTexture").empty());
  device->EndScene();
  m.materials[0].texture.reset();
  StopRenderer();
}

}  // namespace
