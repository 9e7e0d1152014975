// Lamp billboards cut to where their glow shows: how far a glow texture
// reaches, and that the cut shape keeps every pixel that reach asks for.
#include "saver/world/glow_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/recording_backend.h"
#include "platform/gfx/surface.h"

namespace {

namespace gfx = platform::gfx;
using saver::world::AppendGlowBillboard;
using saver::world::GlowReach;
using saver::world::GlowReaches;

class GlowTexture : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(gfx::DirectDrawCreateEx(std::nullopt, dd_.put()), 0); }

  // A size x size texture with value(dx, dy) in every channel, dx and dy
  // measured from the centre in texels.
  template <typename Value>
  gfx::Ref<gfx::Surface> Make(std::uint32_t size, Value value) {
    gfx::SurfaceDesc d;
    d.flags = gfx::DDSD_CAPS | gfx::DDSD_WIDTH | gfx::DDSD_HEIGHT | gfx::DDSD_PIXELFORMAT;
    d.caps.caps = gfx::DDSCAPS_TEXTURE;
    d.width = d.height = size;
    d.format = gfx::FormatX8R8G8B8();
    gfx::Ref<gfx::Surface> s;
    EXPECT_EQ(dd_->CreateSurface(d, s.put()), 0);
    gfx::SurfaceDesc locked;
    EXPECT_EQ(s->Lock(nullptr, &locked, gfx::DDLOCK_WAIT), 0);
    for (std::uint32_t y = 0; y < size; ++y) {
      for (std::uint32_t x = 0; x < size; ++x) {
        const float half = static_cast<float>(size) / 2.0f;
        const auto v = static_cast<std::uint32_t>(value(x + 0.5f - half, y + 0.5f - half));
        static_cast<std::uint32_t*>(locked.bits)[y * locked.pitch / 4 + x] = v * 0x010101u;
      }
    }
    EXPECT_EQ(s->Unlock(nullptr), 0);
    return s;
  }

  gfx::ScopedRecordingBackend backend_;
  gfx::Ref<gfx::DirectDraw> dd_;
};

TEST_F(GlowTexture, ReachCountsTexelsThatAddHalfAGreyLevelAtTheLight) {
  const float dim = 60.0f / 255.0f;  // the lamps' light
  // A disc of radius 8 texels in a 32 x 32 texture, faint texels outside.
  auto disc = [](std::uint32_t faint) {
    return [faint](float dx, float dy) { return std::hypot(dx, dy) < 8.0f ? 255u : faint; };
  };
  const auto clean = Make(32, disc(0));
  const float reach = GlowReach(*clean, dim);
  // The disc's texels reach |dx| + |dy| of up to 8 * sqrt(2), plus margin.
  EXPECT_GT(reach, 8.0f * std::sqrt(2.0f) * 2.0f / 32.0f);
  EXPECT_LT(reach, 1.2f);
  // 2 of 255 at that light adds under half a level; 3 adds more.
  EXPECT_FLOAT_EQ(GlowReach(*Make(32, disc(2)), dim), reach);
  EXPECT_FLOAT_EQ(GlowReach(*Make(32, disc(3)), dim), 2.0f);
  EXPECT_FLOAT_EQ(GlowReach(*Make(32, disc(2)), 1.0f), 2.0f);  // full light shows it
  EXPECT_FLOAT_EQ(GlowReach(*Make(32, [](float, float) { return 0u; }), 1.0f), 0.0f);

  // Remembered until the pixels change.
  GlowReaches reaches;
  auto texture = Make(32, disc(0));
  EXPECT_FLOAT_EQ(reaches.Reach(texture.get(), dim), reach);
  gfx::SurfaceDesc locked;
  ASSERT_EQ(texture->Lock(nullptr, &locked, gfx::DDLOCK_WAIT), 0);
  static_cast<std::uint32_t*>(locked.bits)[0] = 0xFFFFFFu;  // a corner lights up
  ASSERT_EQ(texture->Unlock(nullptr), 0);
  EXPECT_FLOAT_EQ(reaches.Reach(texture.get(), dim), 2.0f);
  EXPECT_FLOAT_EQ(reaches.Reach(nullptr, dim), 2.0f);
}

// Whether (u, v) lies in one of the triangles (in the billboard's plane,
// here the view's x-y plane).
bool Covered(const std::vector<gfx::Vertex>& tris, float u, float v) {
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const gfx::Vertex &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
    auto side = [&](const gfx::Vertex& p, const gfx::Vertex& q) {
      return (q.x - p.x) * (v - p.y) - (q.y - p.y) * (u - p.x);
    };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    const float eps = 1e-5f;
    if ((s0 >= -eps && s1 >= -eps && s2 >= -eps) || (s0 <= eps && s1 <= eps && s2 <= eps)) {
      if (std::fabs(s0) + std::fabs(s1) + std::fabs(s2) > eps) return true;
    }
  }
  return false;
}

TEST(GlowBillboard, CoversTheGlowAndNothingOutsideItsSquare) {
  const gfx::Matrix view = gfx::IdentityMatrix();  // right = x, up = y
  for (float reach : {2.0f, 1.7f, 1.35f, 1.0f, 0.6f}) {
    SCOPED_TRACE(reach);
    std::vector<gfx::Vertex> tris;
    AppendGlowBillboard(tris, view, {0, 0, 5}, 2.0f, reach);  // size 2: u, v = x, y
    ASSERT_EQ(tris.size() % 3, 0u);
    EXPECT_LE(tris.size(), 18u);
    for (const gfx::Vertex& p : tris) {
      EXPECT_LE(std::fabs(p.x), 1.0f + 1e-5f);
      EXPECT_LE(std::fabs(p.y), 1.0f + 1e-5f);
      EXPECT_FLOAT_EQ(p.z, 5.0f);
      // The texture lies as on the whole square.
      EXPECT_NEAR(p.tu, (p.x + 1.0f) / 2.0f, 1e-5f);
      EXPECT_NEAR(p.tv, (1.0f - p.y) / 2.0f, 1e-5f);
      EXPECT_FLOAT_EQ(p.nz, -1.0f);  // facing the camera
    }
    for (float u = -0.99f; u < 1.0f; u += 0.045f) {
      for (float v = -0.99f; v < 1.0f; v += 0.045f) {
        const float d = std::fabs(u) + std::fabs(v);
        if (d <= reach) {
          EXPECT_TRUE(Covered(tris, u, v)) << u << " " << v;
        } else if (d > reach + 0.01f) {
          EXPECT_FALSE(Covered(tris, u, v)) << u << " " << v;
        }
      }
    }
  }
}

}  // namespace
