// The whole wall face that stands in for a panel with a shut door.
#include "saver/world/solid_wall.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace gfx = platform::gfx;
using saver::world::CorridorFaceZ;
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

}  // namespace
