// The plain corridor's drawing as the recording backend sees it: the two
// passes and the floor between them, the lamps, the closed ends, the fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/matrix.h"
#include "platform/gfx/recording_backend.h"
#include "platform/scrnsave/window.h"
#include "saver/engine/renderer.h"
#include "saver/world/camera.h"
#include "saver/world/corridor.h"
#include "saver/world/corridor_batches.h"
#include "saver/world/glow_shape.h"
#include "saver/world/solid_wall.h"
#include "saver/world/scene.h"
#include "saver/world/walk_decision.h"
#include "saver/world/picture_loading.h"
#include "saver/world/world_order.h"
#include "world_fixtures.h"

namespace {

namespace gfx = platform::gfx;
using namespace saver::world;

// One draw with the state it was made in and its vertices in world space.
struct Draw {
  std::uint32_t fvf = 0, count = 0, fog_colour = 0, ambient = 0;
  bool fog = false, z = true, blend = false;
  double texture = 0;
  std::vector<Vector3> points;
};

std::vector<Draw> Draws(const gfx::RecordingBackend& backend) {
  std::vector<Draw> draws;
  std::uint32_t states[gfx::kRenderStateCount] = {};
  states[gfx::D3DRENDERSTATE_ZENABLE] = 1;
  gfx::Matrix world = gfx::IdentityMatrix();
  for (const gfx::Call& call : backend.calls()) {
    const std::string name = call.name;
    if (name == "SetRenderState") {
      states[static_cast<std::size_t>(call.arg(0))] = static_cast<std::uint32_t>(call.arg(1));
    } else if (name == "SetTransform" && call.arg(0) == double(gfx::D3DTRANSFORMSTATE_WORLD)) {
      std::memcpy(&world, call.data.data(), sizeof world);
    } else if (name == "DrawPrimitive") {
      Draw d;
      d.fvf = static_cast<std::uint32_t>(call.arg(1));
      d.count = static_cast<std::uint32_t>(call.arg(2));
      d.texture = call.arg(4);
      d.fog = states[gfx::D3DRENDERSTATE_FOGENABLE];
      d.fog_colour = states[gfx::D3DRENDERSTATE_FOGCOLOR] & 0xFFFFFF;
      d.ambient = states[gfx::D3DRENDERSTATE_AMBIENT] & 0xFFFFFF;
      d.z = states[gfx::D3DRENDERSTATE_ZENABLE];
      d.blend = states[gfx::D3DRENDERSTATE_ALPHABLENDENABLE];
      if (d.fvf == gfx::D3DFVF_VERTEX) {
        for (std::uint32_t i = 0; i < d.count; ++i) {
          gfx::Vertex v;
          std::memcpy(&v, call.data.data() + i * sizeof v, sizeof v);
          d.points.push_back(gfx::TransformCoord({v.x, v.y, v.z}, world));
        }
      }
      draws.push_back(std::move(d));
    }
  }
  return draws;
}

constexpr std::uint32_t Grey(int v) { return static_cast<std::uint32_t>(v * 0x010101); }

class PlainCorridor : public testing::Test {
 protected:
  void SetUp() override {
    settings_ = world_test::Settings(2);
    platform::system::SetFixedRandomSeed(4);
    platform::scrnsave::SaverWindow window;
    window.width = 800;
    window.height = 600;
    ASSERT_EQ(saver::engine::StartRenderer(window, settings_, {}, MakeSceneHooks(settings_)), 0);
    device_ = saver::engine::GetDevice();
    ASSERT_EQ(device_->BeginScene(), 0);
  }
  void TearDown() override {
    device_->EndScene();
    saver::engine::StopRenderer();
  }
  // Puts the camera in a segment looking along the corridor and renders.
  std::vector<Draw> RenderAt(int segment, float yaw) {
    CorridorScene& scene = Scene();
    scene.position = {SegmentCentre(scene, segment) + 1.0f, scene.eye_height, 0.0f};
    scene.yaw = yaw;
    scene.pitch = 0.0f;
    device_->SetTransform(gfx::D3DTRANSFORMSTATE_VIEW, ViewMatrix(scene));
    backend_->ClearCalls();
    RenderScene(scene, device_);
    return Draws(*backend_);
  }

  gfx::ScopedRecordingBackend backend_;
  saver::SaverSettings settings_;
  gfx::Device* device_ = nullptr;
};

TEST_F(PlainCorridor, MirrorPassThenFloorThenCorridorWithLamps) {
  const auto draws = RenderAt(5, 0.0f);
  CorridorScene& scene = Scene();
  const FrameView frame = MakeFrameView(scene);
  ASSERT_EQ(frame.visible_first, 4);
  ASSERT_EQ(frame.visible_last, 16);
  const int segments = 12;
  gfx::Matrix view;
  device_->GetTransform(gfx::D3DTRANSFORMSTATE_VIEW, &view);
  const float fog_start = 30.0f, fog_end = 100.0f;
  // The reflection covers the segment behind the camera and kReflectedSegments
  // ahead; past the cut one flat plane under the floor stands in for it.
  const float reflected_end =
      StartWallX(scene) + 2.0f * scene.segment_half_length * (5 + kReflectedSegments);
  int stand_ins = 0;

  // The order of the parts, by their fog colour and light.
  enum Part { kMirror, kFloor, kCorridor, kLamps };
  std::vector<Part> parts;
  int lamps = 0, unfogged = 0;
  std::vector<std::pair<float, float>> floor_spans;
  // Past the fog's end everything is the fog's colour: a few large faces
  // stand in for the segments there, and they must lie wholly past it.
  std::uint32_t lost_in_fog = 0;
  float corridor_reach = 0.0f;
  for (const Draw& d : draws) {
    Part p;
    if (d.fog_colour == Grey(35) && d.ambient == Grey(25)) {
      p = kMirror;
      bool past_cut = false;
      for (const Vector3& v : d.points) {
        ASSERT_LE(v.y, 1e-3f) << d.count << " " << v.x << " " << v.z;  // all below the floor
        past_cut = past_cut || v.x > reflected_end + 0.01f;
      }
      if (past_cut) {
        ++stand_ins;
        EXPECT_EQ(d.count, 4u);
        for (const Vector3& v : d.points) EXPECT_NEAR(v.y, -0.05f, 1e-3f);
      }
    } else if (d.fog_colour == Grey(225) && d.ambient == Grey(240)) {
      p = kFloor;
      EXPECT_TRUE(d.blend);
      EXPECT_EQ(d.texture, double(scene.textures.floor->serial()));
      std::pair<float, float> span{1e9f, -1e9f};
      for (const Vector3& v : d.points) {
        EXPECT_NEAR(v.y, 0.0f, 1e-4f);
        span = {std::min(span.first, v.x), std::max(span.second, v.x)};
      }
      floor_spans.push_back(span);
    } else if (d.fog_colour == Grey(250) && d.ambient == Grey(255)) {
      p = kCorridor;
      float nearest = 1e9f;
      for (const Vector3& v : d.points) {
        ASSERT_GE(v.y, -1e-3f);  // all above it
        nearest = std::min(nearest, gfx::TransformCoord(v, view).z);
        corridor_reach = std::max(corridor_reach, v.x);
      }
      if (!d.points.empty() && nearest >= fog_end && !d.blend) {  // not the white plane
        EXPECT_TRUE(d.fog);
        lost_in_fog += d.count;
      }
    } else if (!d.fog && d.ambient == Grey(60)) {
      p = kLamps;
      ++lamps;
      EXPECT_FALSE(d.z);
      EXPECT_TRUE(d.blend);
      // All lamps in one draw, each at most an octagon of six triangles.
      EXPECT_EQ(d.count % 6, 0u);
      EXPECT_GE(d.count, 2u * segments * 6);
      EXPECT_LE(d.count, 2u * segments * 18);
      EXPECT_EQ(d.texture, double(scene.textures.lamp->serial()));
      for (const Vector3& v : d.points) EXPECT_NEAR(v.y, 11.5f, 1.5f * 1.4143f);
    } else {
      ADD_FAILURE() << "a draw outside the passes";
      continue;
    }
    // Geometry drawn without fog must lie where fog would not touch it.
    if (p != kLamps && !d.fog) {
      ++unfogged;
      for (const Vector3& v : d.points) ASSERT_LE(gfx::TransformCoord(v, view).z, fog_start + 1e-3f);
    }
    if (parts.empty() || parts.back() != p) parts.push_back(p);
  }
  EXPECT_EQ(parts, (std::vector<Part>{kMirror, kFloor, kCorridor, kLamps}));
  // The floor covers the visible segments end to end, whatever the draws.
  std::sort(floor_spans.begin(), floor_spans.end());
  const float two_l = 2.0f * scene.segment_half_length;
  float floor_end = StartWallX(scene) + two_l * frame.visible_first;
  for (const auto& [from, to] : floor_spans) {
    EXPECT_NEAR(from, floor_end, 1e-3f);
    // Pieces meet exactly: a crack would show the dark reflection.
    if (from != floor_spans.front().first) {
      EXPECT_EQ(from, floor_end);
    }
    floor_end = to;
  }
  EXPECT_NEAR(floor_end, StartWallX(scene) + two_l * frame.visible_last, 1e-3f);
  EXPECT_LT(floor_spans.size(), std::size_t{segments});
  EXPECT_GT(lost_in_fog, 0u);
  EXPECT_LE(lost_in_fog, 18u);  // three faces, not the segments' models
  EXPECT_NEAR(corridor_reach, StartWallX(scene) + two_l * frame.visible_last, 1e-3f);
  EXPECT_EQ(lamps, 1);
  // The shipped glow fades out before its square's corners, so they are cut.
  EXPECT_LT(GlowReach(*scene.textures.lamp, 60.0f / 255.0f), 1.6f);
  EXPECT_GT(unfogged, 0);  // the segments round the camera skip the fog
  EXPECT_EQ(stand_ins, 1);
}

TEST(StretchAlongX, MovesTheEndsAndCarriesTheTextureMapOn) {
  // A floor-like quad over x -1..1, u running 0..2 along x, v 0..1 along z.
  const gfx::Vertex a{-1, 0, -1, 0, 1, 0, 0, 0}, b{-1, 0, 1, 0, 1, 0, 0, 1};
  const gfx::Vertex c{1, 0, -1, 0, 1, 0, 2, 0}, d{1, 0, 1, 0, 1, 0, 2, 1};
  const gfx::Vertex quad[6] = {a, b, c, c, b, d};
  const auto run = StretchAlongX(quad, 3.0f, 9.0f);  // three copies on from x = 3
  for (int i = 0; i < 6; ++i) {
    const bool plus_end = quad[i].x > 0;
    EXPECT_FLOAT_EQ(run[static_cast<std::size_t>(i)].x, plus_end ? 9.0f : 3.0f);
    EXPECT_FLOAT_EQ(run[static_cast<std::size_t>(i)].tu, plus_end ? 10.0f : 4.0f);  // u = x + 1
    EXPECT_FLOAT_EQ(run[static_cast<std::size_t>(i)].tv, quad[i].tv);
    EXPECT_FLOAT_EQ(run[static_cast<std::size_t>(i)].z, quad[i].z);
  }
}

TEST_F(PlainCorridor, EndWallWhenTheRangeReachesItWhitePlaneBefore) {
  CorridorScene& scene = Scene();
  const float end_x = EndWallX(scene);
  struct Case {
    int segment;
    float yaw;
    bool closed;
    float x;  // the plane or the wall
  };
  const float two_l = 2.0f * scene.segment_half_length;
  const Case cases[] = {
      {3, 0.0f, false, StartWallX(scene) + two_l * 14 - 2.5f},
      {12, 0.0f, true, end_x},
      {12, 180.0f, false, StartWallX(scene) + two_l * 2 + 2.5f},
      {5, 180.0f, true, StartWallX(scene)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    const auto draws = RenderAt(c.segment, c.yaw);
    int plane = 0, at_end = 0;
    for (const Draw& d : draws) {
      if (d.points.empty() || d.ambient != Grey(255)) continue;
      bool all_at_x = true;
      for (const Vector3& v : d.points) all_at_x = all_at_x && std::fabs(v.x - c.x) < 0.7f;
      if (!all_at_x) continue;
      if (!d.blend) {
        ++at_end;
        continue;
      }
      ++plane;
      // Across the corridor's opening from wall to wall, no further: what
      // lies beyond the walls is hidden and only costs pixels.
      float widest = 0.0f;
      for (const Vector3& v : d.points) widest = std::max(widest, std::fabs(v.z));
      EXPECT_NEAR(widest, scene.half_width, 1e-3f);
    }
    if (c.closed) {
      EXPECT_EQ(plane, 0);
      EXPECT_GE(at_end, 3);  // wall, surround, door groups
    } else {
      EXPECT_EQ(plane, 1);
      EXPECT_EQ(at_end, 0);
    }
  }
}

TEST_F(PlainCorridor, OpenDoorSwingsInsteadOfItsClosedCopyInAnOpenDoorway) {
  CorridorScene& scene = Scene();
  const double door_texture = double(scene.meshes.door_plain->materials[0].texture->serial());
  const double wall_texture = double(scene.meshes.wall->materials[0].texture->serial());
  // In the corridor pass: leaf triangles lying shut in segment 8's +z
  // doorway, vertices beyond the +z wall, and whether a wall face covers
  // the middle of that doorway.
  const float shut_z = scene.half_width + CorridorFaceZ(*scene.meshes.door_plain);
  struct Seen {
    std::size_t shut_leaf = 0, beyond_wall = 0;
    bool doorway_walled = false;
    float wall_z = 0.0f;
  };
  auto look = [&] {
    Seen seen;
    const Vector3 doorway{SegmentCentre(scene, 8), 4.0f, scene.half_width};
    for (const Draw& d : RenderAt(5, 0.0f)) {
      if (!d.fog || d.blend || d.fog_colour != Grey(250)) continue;  // solid parts only
      if (d.texture == door_texture) {
        for (std::size_t i = 0; i + 2 < d.points.size(); i += 3) {
          bool shut_here = true;
          for (std::size_t k = i; k < i + 3; ++k)
            shut_here = shut_here && std::fabs(d.points[k].z - shut_z) < 0.01f &&
                        std::fabs(d.points[k].x - doorway.x) < kDoorHalfWidth + 0.01f;
          seen.shut_leaf += shut_here;
        }
      }
      for (const Vector3& v : d.points) seen.beyond_wall += v.z > scene.half_width + 1.0f;
      if (d.texture != wall_texture) continue;
      for (std::size_t i = 0; i + 2 < d.points.size(); i += 3) {
        const Vector3 &a = d.points[i], &b = d.points[i + 1], &c = d.points[i + 2];
        if (std::fabs(a.z - doorway.z) > 0.3f || std::fabs(b.z - doorway.z) > 0.3f ||
            std::fabs(c.z - doorway.z) > 0.3f)
          continue;
        auto side = [&](const Vector3& p, const Vector3& q) {
          return (q.x - p.x) * (doorway.y - p.y) - (q.y - p.y) * (doorway.x - p.x);
        };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0)) {
          seen.doorway_walled = true;
          seen.wall_z = a.z;
        }
      }
    }
    return seen;
  };
  const Seen closed = look();
  scene.world_segment = 8;
  scene.state = 1;  // a side door visit, its door opening
  scene.phase = 1;
  scene.door_angle = 60.0f;
  scene.look_target = {SegmentCentre(scene, 8), scene.eye_height, scene.half_width};
  const Seen open = look();
  scene.state = 0;
  scene.phase = 0;
  EXPECT_EQ(closed.beyond_wall, 0u);
  EXPECT_GT(open.beyond_wall, 0u);            // the leaf swings out of the corridor
  EXPECT_GT(closed.shut_leaf, 0u);
  EXPECT_EQ(open.shut_leaf, 0u);              // the swinging leaf, not its shut copy too
  EXPECT_TRUE(closed.doorway_walled);         // a shut door's wall is drawn whole
  EXPECT_FALSE(open.doorway_walled);          // the door in use has its opening
  // The whole wall lies behind the shut leaf's face, so the leaf shows.
  EXPECT_GT(closed.wall_z, shut_z + 0.01f);
  EXPECT_LT(closed.wall_z, scene.half_width);
}

TEST_F(PlainCorridor, PictureWorldDecisionLoadsItsPicture) {
  CorridorScene& scene = Scene();
  scene.ZBROKEN = scene.ZMISSING = scene.ZLUMORAED = scene.MWKORIN = 0;  // corridor and fake
  scene.ZNORMAL = 1;
  BuildWorldOrder(scene);
  scene.picture_texture.reset();
  bool loaded = false;
  for (int attempt = 0; attempt < 200 && !loaded; ++attempt) {
    scene.state = 0;
    scene.walk_direction = 0.0f;
    scene.position = {SegmentCentre(scene, 6) + 1.0f, scene.eye_height, 0.0f};
    TakeWalkDecision(scene, device_);
    if (scene.state != 4) continue;
    CollectPicture(scene, device_, true);
    loaded = true;
    ASSERT_TRUE(scene.picture_texture);
    EXPECT_EQ(scene.picture_texture->width(), 1024u);
    EXPECT_EQ(scene.picture_texture->height(), 1024u);
  }
  EXPECT_TRUE(loaded);
  scene.state = 0;
}

TEST_F(PlainCorridor, OutOfRangeStateDrawsNoWorld) {
  Scene().state = 12;
  const auto draws = RenderAt(5, 0.0f);
  EXPECT_TRUE(draws.empty());
  Scene().state = 0;
}

TEST_F(PlainCorridor, FadeBlendsTheFrameTowardsItsColour) {
  CorridorScene& scene = Scene();
  scene.fade.alpha = 51.0f;  // a = 0.2
  scene.fade.colour = {50, 240, 70};
  const auto draws = RenderAt(5, 0.0f);
  scene.fade.alpha = 0.0f;
  ASSERT_GE(draws.size(), 2u);
  const auto calls = backend_->CallsNamed("DrawPrimitive");
  const gfx::Call& darken = calls[calls.size() - 2];
  const gfx::Call& add = calls.back();
  ASSERT_EQ(darken.arg(1), double(gfx::D3DFVF_TLVERTEX));
  gfx::TLVertex v;
  std::memcpy(&v, darken.data.data(), sizeof v);
  EXPECT_EQ(v.color & 0xFFFFFF, Grey(51));
  std::memcpy(&v, add.data.data(), sizeof v);
  EXPECT_EQ(v.color & 0xFFFFFF, (10u << 16) | (48u << 8) | 14u);
  EXPECT_EQ(v.color >> 24, 0xFFu);  // opaque: the darkened frame is kept whole
  EXPECT_FALSE(draws.back().z);
  EXPECT_EQ(draws.back().texture, 0.0);
}

}  // namespace
