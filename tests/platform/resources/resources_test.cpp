/*
 * Tests the embedded resource table: lookup by type name and numeric id, the zero byte kept after
 * each file's data, empty files, and listing entries by index in the order the resource script
 * gives them.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace res = platform::resources;

TEST(Resources, FindsEmbeddedFilesByTypeAndId) {
  auto hello = res::FindResource(res::kCustomData, 445);
  ASSERT_TRUE(hello.has_value());
  EXPECT_EQ(std::string(hello->begin(), hello->end()), "hello");
  // The byte after the data is a zero terminator outside the size.
  EXPECT_EQ(hello->data()[hello->size()], 0);

  // The expected size is 4 bytes, and the first and last bytes are checked so that both ends of
  // the span are covered.
  auto bytes = res::FindResource("TEXTURES", 380);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size(), 4u);
  EXPECT_EQ((*bytes)[0], 0x00);
  EXPECT_EQ((*bytes)[3], 0xff);
}

// The type name is compared without regard to case but must match in full, so "CustomDat" fails;
// the id must match exactly, so 446 fails where 445 succeeds.
TEST(Resources, TypeNamesIgnoreCaseButIdsMustMatch) {
  EXPECT_TRUE(res::FindResource("customdata", 445).has_value());
  EXPECT_FALSE(res::FindResource("CustomData", 446).has_value());
  EXPECT_FALSE(res::FindResource("MESHES", 445).has_value());
  EXPECT_FALSE(res::FindResource("CustomDat", 445).has_value());
}

TEST(Resources, EmptyFileIsPresentWithSizeZero) {
  // A file of zero bytes still has an entry, so it is found with size 0 rather than reported as
  // missing.
  auto empty = res::FindResource("TEXTURES", 381);
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size(), 0u);
}

TEST(Resources, ListsEveryResourceInScriptOrder) {
  // Three entries are expected: index 0 is the CustomData file, index 1 is TEXTURES 380, and index
  // 2 is the empty TEXTURES 381.
  ASSERT_EQ(res::ResourceCount(), 3u);
  EXPECT_EQ(res::ResourceAt(0).type, "CustomData");
  EXPECT_EQ(res::ResourceAt(1).id, 380);
  EXPECT_EQ(res::ResourceAt(2).bytes.size(), 0u);
}
