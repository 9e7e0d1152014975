/*
 * Checks that a build linked without any resource table reports zero resources and finds nothing.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

TEST(ResourcesWithoutTable, EverythingIsMissing) {
  EXPECT_EQ(platform::resources::ResourceCount(), 0u);
  EXPECT_FALSE(platform::resources::FindResource("TEXTURES", 380).has_value());
}
