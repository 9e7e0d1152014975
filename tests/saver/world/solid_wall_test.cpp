// The whole wall face that stands in for a panel with a shut door.
#include "saver/world/solid_wall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace gfx = platform::gfx;
using saver::world::CorridorFaceZ;
using saver::world::ShutLeaf;
using saver::world::SolidPanelFace;

// A panel 4 wide and 2 high, 0.2 thick, with an opening in the middle of
// its -z face: the face is two side pieces; the +z face is whole.
saver::engine::Model Panel(bool bent_texture) {
  saver::engine::Model m;
  m.groups.resize(1);
  m.groups[0].material_index = 3;
  auto& v = m.groups[0].vertices;
  auto uv = [&](float x, float y) -> std::pair<float, float> {
    const float u = (x + 2.0f) / 4.0f;
    return {bent_texture ? u * u : u, (1.0f - y) / 2.0f};
  };
  auto quad = [&](float x0, float x1, float z, float nz) {
    auto p = [&](float x, float y) {
      const auto [u, w] = uv(x, y);
      return gfx::Vertex{x, y, z, 0, 0, nz, u, w};
    };
    v.insert(v.end(), {p(x0, -1), p(x0, 1), p(x1, -1), p(x1, -1), p(x0, 1), p(x1, 1)});
  };
  quad(-2, -1, -0.1f, -1);
  quad(1, 2, -0.1f, -1);
  quad(-2, 2, 0.1f, 1);
  return m;
}

TEST(SolidWall, QuadOverTheWholeCorridorFaceTexturedAndWoundAsThePanel) {
  const saver::engine::Model panel = Panel(false);
  EXPECT_FLOAT_EQ(CorridorFaceZ(panel), -0.1f);
  const auto solid = SolidPanelFace(panel, -0.05f, 0.01f);
  ASSERT_TRUE(solid);
  ASSERT_EQ(solid->groups.size(), 1u);
  EXPECT_EQ(solid->groups[0].material_index, 3);
  const auto& q = solid->groups[0].vertices;
  ASSERT_EQ(q.size(), 6u);
  float min_x = 9, max_x = -9;
  for (const gfx::Vertex& p : q) {
    EXPECT_FLOAT_EQ(p.z, -0.05f);
    EXPECT_NEAR(p.tu, (p.x + 2.0f) / 4.0f, 1e-5f);  // the panel's own mapping, extended
    EXPECT_NEAR(p.tv, (1.0f - p.y) / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.nz, -1.0f);
    min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
  }
  EXPECT_FLOAT_EQ(min_x, -2.01f);  // over the opening and a hair past both ends
  EXPECT_FLOAT_EQ(max_x, 2.01f);
  // Both triangles turn the way the panel's face does.
  auto turn = [](const gfx::Vertex* t) {
    return (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x);
  };
  const float panel_turn = turn(panel.groups[0].vertices.data());
  EXPECT_GT(turn(q.data()) * panel_turn, 0.0f);
  EXPECT_GT(turn(q.data() + 3) * panel_turn, 0.0f);

  // A texture not laid on linearly cannot be stretched over the opening.
  EXPECT_FALSE(SolidPanelFace(Panel(true), -0.05f, 0.0f));
  EXPECT_FALSE(SolidPanelFace(saver::engine::Model{}, 0.0f, 0.0f));
}

// A leaf 4 x 4, 0.2 thick (faces at z = -0.1 and +0.1), with a "handle"
// group: one triangle standing out of each face.
saver::engine::Model Leaf() {
  saver::engine::Model m;
  m.groups.resize(2);
  m.groups[0].material_index = 0;
  m.groups[1].material_index = 1;
  for (float z : {-0.1f, 0.1f}) {
    auto p = [&](float x, float y) {
      return gfx::Vertex{x, y, z, 0, 0, z < 0 ? -1.0f : 1.0f, (x + 2) / 4, (2 - y) / 4};
    };
    m.groups[0].vertices.insert(m.groups[0].vertices.end(),
                                {p(-2, -2), p(-2, 2), p(2, -2), p(2, -2), p(-2, 2), p(2, 2)});
    const float out = z < 0 ? -0.4f : 0.4f;
    m.groups[1].vertices.insert(m.groups[1].vertices.end(),
                                {gfx::Vertex{-1.5f, 0, out, 0, 0, 1, 0, 0},
                                 gfx::Vertex{-1.0f, 0, out, 0, 0, 1, 0, 0},
                                 gfx::Vertex{-1.5f, 0.2f, out, 0, 0, 1, 0, 0}});
  }
  return m;
}

TEST(SolidWall, ShutLeafShowsItsCorridorFaceWithinTheCasingAndItsNearHandle) {
  const saver::engine::Model leaf = Leaf();
  for (bool minus_z : {true, false}) {
    SCOPED_TRACE(minus_z);
    EXPECT_FLOAT_EQ(CorridorFaceZ(leaf, minus_z), minus_z ? -0.1f : 0.1f);
    const auto shut = ShutLeaf(leaf, minus_z, 1.8f, 1.5f);
    ASSERT_TRUE(shut);
    ASSERT_EQ(shut->groups.size(), 2u);
    const auto& face = shut->groups[0].vertices;
    ASSERT_EQ(face.size(), 6u);  // one quad, no back or edges
    for (const gfx::Vertex& p : face) {
      EXPECT_FLOAT_EQ(p.z, minus_z ? -0.1f : 0.1f);
      EXPECT_LE(std::fabs(p.x), 1.8f + 1e-5f);
      EXPECT_GE(p.y, -2.0f - 1e-5f);
      EXPECT_LE(p.y, 1.5f + 1e-5f);
      EXPECT_NEAR(p.tu, (p.x + 2) / 4, 1e-5f);  // the leaf's picture, cut, not squeezed
      EXPECT_NEAR(p.tv, (2 - p.y) / 4, 1e-5f);
    }
    // Only the handle part standing out on the corridor side is kept.
    const auto& handle = shut->groups[1].vertices;
    ASSERT_EQ(handle.size(), 3u);
    EXPECT_FLOAT_EQ(handle[0].z, minus_z ? -0.4f : 0.4f);
    // Without details: the face alone.
    const auto plain = ShutLeaf(leaf, minus_z, 1.8f, 1.5f, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->groups[0].vertices.size(), 6u);
    EXPECT_TRUE(plain->groups[1].vertices.empty());
  }
}

}  // namespace
