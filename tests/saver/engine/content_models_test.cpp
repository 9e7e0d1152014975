// The saver's own MESHES resources load, fit and draw as the scene uses them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/resources/resources.h"
#include "saver/engine/model.h"

namespace {
using namespace saver::engine;

// One row per model the scene loads: its MESHES resource id, the group count to check, and the
// height the test fits it to.
struct ModelFacts {
  std::int64_t id;
  std::size_t groups;  // 0: any number
  float fitted_height;
};

// The models the scene loads, with the heights it fits them to.
constexpr ModelFacts kModels[] = {
    {255, 3, 7.0f},  {314, 0, 12.0f}, {315, 0, 12.0f}, {316, 0, 12.0f}, {317, 0, 12.0f},
    {318, 0, 12.0f}, {319, 0, 12.0f}, {309, 0, 8.5f},  {320, 0, 11.2f}, {321, 0, 12.5f},
    {310, 0, 8.4f},  {311, 0, 8.4f},  {312, 0, 8.4f},  {313, 0, 8.4f},
};

TEST(ContentModels, EveryMeshLoadsAndFits) {
  for (const ModelFacts& facts : kModels) {
    SCOPED_TRACE(facts.id);
    Model m;
    // Loading must be silent; any text the loader writes to stderr while reading this resource
    // fails the case.
    testing::internal::CaptureStderr();
    LoadModelResource(m, facts.id);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(m.groups.empty());
    // A zero count skips the exact check, so only model 255 has its group count pinned, at three.
    if (facts.groups) {
      EXPECT_EQ(m.groups.size(), facts.groups);
    }
    for (const ModelGroup& g : m.groups) {
      EXPECT_FALSE(g.vertices.empty());
      EXPECT_GE(g.material_index, 0);
      // Each group's material index must fall inside the model's own materials list, so drawing
      // can index it directly.
      EXPECT_LT(static_cast<std::size_t>(g.material_index), m.materials.size());
      for (const ModelVertex& v : g.vertices) {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        ASSERT_TRUE(std::isfinite(v.nx) && std::isfinite(v.tu) && std::isfinite(v.tv));
      }
    }
    EXPECT_GT(FitModelHeight(m, facts.fitted_height), 0.0f);
    // After fitting, the height equals the target and the model is centred on y = 0: for 7.0 the
    // bounds run from -3.5 to 3.5, so max minus min is 7 and max plus min is 0.
    EXPECT_NEAR(m.bounds_max.y - m.bounds_min.y, facts.fitted_height, 1e-3);
    EXPECT_NEAR(m.bounds_max.y + m.bounds_min.y, 0.0f, 1e-3);
  }
}

// The three materials are the slots ContentAgentDrawsWithItsTextures fills with three textures, so
// a different count would break that test too.
TEST(ContentModels, AgentHasItsThreeMaterials) {
  Model agent;
  LoadModelResource(agent, 255);
  EXPECT_EQ(agent.materials.size(), 3u);
}

}  // namespace
