// Hostile inputs to corridor-saver's parsers: models, the text and defaults
// tables, and bitmaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "manager/core/dib_image.h"
#include "platform/scrnsave/bitmap_decode.h"
#include "saver/engine/model.h"
#include "saver/host/default_table.h"
#include "saver/host/text_table.h"
#include "tests/hostile/hostile_case.h"

namespace hostile {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters as raw bytes with no terminator.
Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Little-endian 16-bit writer; Put32 below does the same for 32 bits, lowest byte first.
void Put16(Bytes& b, std::uint16_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// The defaults describe an honest model: version 4, three vertices, one triangle using vertices 0,
// 1 and 2, and one group holding triangle 0. Each row overrides one field by designated
// initializer.
struct Ms3dCounts {
  std::int32_t version = 4;
  std::uint16_t vertices = 3, triangles = 1, groups = 1, materials = 0;
  std::uint16_t corner = 2;  // the last corner's vertex index
  std::uint16_t group_triangle = 0;
};

// A one-triangle model whose counts and indices may lie.
Bytes Ms3d(const Ms3dCounts& c) {
  // The ten-byte MS3D magic.
  Bytes b = ToBytes("MS3D000000");
  Put32(b, static_cast<std::uint32_t>(c.version));
  Put16(b, c.vertices);
  // Only three vertex records are ever written, whatever count was claimed; vertex v gets 1.0f
  // (0x3f800000) on axis v and zero on the others.
  for (int v = 0; v < 3; ++v) {
    b.push_back(0);
    for (int axis = 0; axis < 3; ++axis) Put32(b, v == axis ? 0x3f800000u : 0);
    // Two trailing bytes close each vertex record.
    b.insert(b.end(), {0xff, 0});
  }
  Put16(b, c.triangles);
  Put16(b, 0);
  // The first two corners stay honest; only the third takes the possibly out-of-range index.
  for (std::uint16_t index : {std::uint16_t{0}, std::uint16_t{1}, c.corner}) Put16(b, index);
  // Sixty zero bytes fill the rest of the triangle record, then two final triangle bytes follow.
  b.insert(b.end(), 15 * 4, 0);
  b.insert(b.end(), {1, 0});
  Put16(b, c.groups);
  // Group record: a flag byte, a 32-byte name, a triangle count of one, that one triangle's index,
  // and a material byte.
  b.push_back(0);
  b.insert(b.end(), 32, 'g');
  Put16(b, 1);
  Put16(b, c.group_triangle);
  b.push_back(0xff);
  // No material records follow, so any nonzero count claims data past the end.
  Put16(b, c.materials);
  return b;
}

void ExpectModelRefused(const Bytes& bytes, const std::string& message) {
  saver::engine::Model model;
  // Loading the honest model first leaves a group in place, so the empty checks below prove a
  // refused load clears earlier content and does not merely add nothing.
  saver::engine::LoadModel(model, Ms3d({}));
  ASSERT_EQ(model.groups.size(), 1u);  // the honest model loads
  ::testing::internal::CaptureStderr();
  saver::engine::LoadModel(model, bytes);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(model.groups.empty());
  EXPECT_TRUE(model.materials.empty());
  EXPECT_NE(said.find(message), std::string::npos) << said;
}

Row ModelRow(std::string name, std::string input, Ms3dCounts counts, std::string message) {
  return {std::move(name), std::move(input), "the model stays empty and standard error says: " + message,
          [counts, message](const Sandbox&) { ExpectModelRefused(Ms3d(counts), message); }};
}

// A bitmap header claiming width x height at 24 bits with only a few bytes of
// pixels behind it.
Bytes LyingBitmap(std::int32_t width, std::int32_t height, std::uint32_t pixel_offset) {
  Bytes b = ToBytes("BM");
  // File size 66: a 14-byte file header, a 40-byte info header and 12 pixel bytes.
  Put32(b, 14 + 40 + 12);
  Put32(b, 0);
  // Offset 54 (14 + 40) points just past the headers; rows pass other values to point elsewhere.
  Put32(b, pixel_offset);
  // Info header: size 40, the signed width and height, one plane, 24 bits per pixel.
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  // Compression, image size, both resolutions and both colour counts, all zero.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  b.insert(b.end(), 12, 0x7f);
  return b;
}

Row BitmapRow(std::string name, std::string input, Bytes bytes) {
  return {std::move(name), std::move(input), "both bitmap readers give nothing",
          [bytes](const Sandbox&) {
            // Both decoders must refuse the same bytes.
            EXPECT_FALSE(platform::scrnsave::DecodeBitmap(bytes));
            EXPECT_FALSE(manager::DecodeBitmap(bytes));
          }};
}

}  // namespace

std::vector<Row> SaverRows() {
  std::vector<Row> rows;
  rows.push_back(ModelRow("Ms3dVertexCountLies", "an MS3D file claiming 65535 vertices with 3 present",
                          {.vertices = 65535}, "truncated"));
  rows.push_back(ModelRow("Ms3dGroupCountLies", "an MS3D file claiming 65535 groups with 1 present",
                          {.groups = 65535}, "truncated"));
  rows.push_back(ModelRow("Ms3dTriangleCountLies", "an MS3D file claiming 40000 triangles with 1 present",
                          {.triangles = 40000}, "truncated"));
  rows.push_back(ModelRow("Ms3dMaterialCountLies", "an MS3D file claiming 9 materials with none present",
                          {.materials = 9}, "truncated"));
  rows.push_back(ModelRow("Ms3dIndexPastVertices", "a triangle naming vertex 7 of 3", {.corner = 7},
                          "missing vertex"));
  rows.push_back(ModelRow("Ms3dIndexPastTriangles", "a group naming triangle 5 of 1", {.group_triangle = 5},
                          "missing triangle"));
  rows.push_back(ModelRow("Ms3dOldVersion", "an MS3D file of version 1", {.version = 1}, "MS3D v1.2"));

  rows.push_back({"TextTableBadUtf8",
                  "a text table with stray continuation bytes, overlong and cut-off forms, a 4-byte form and "
                  "surrogates",
                  "the bad bytes are skipped one by one; every key and the About lines still read",
                  [](const Sandbox&) {
                    const Bytes bytes = ToBytes(
                        "#ok#\r\nO\x80K\xbf\r\n#about_window_text#\nLumora \xc2\xa9 \xc0\xaf\xed\xa0\x80\xf0\x9f\x98\x80%"
                        "second\xe2\x82\n#last#\n\xe2\x82");
                    // Keys sit between '#' marks; the stray 80 and BF around O and K are skipped,
                    // leaving OK.
                    const saver::TextTable table = saver::BuildTextTable(bytes);
                    EXPECT_EQ(saver::LookupText(table, "ok"), "OK");
                    EXPECT_EQ(table.about_lines[0].substr(0, 8), "Lumora \xa9");
                    // '%' starts a new About line; the cut-off E2 82 at the end of it is dropped.
                    EXPECT_EQ(table.about_lines[1], "second");
                    // The last key's value is nothing but a cut-off form, so it reads as empty.
                    EXPECT_EQ(saver::LookupText(table, "LAST"), "");
                  }});
  rows.push_back({"TextTableEndlessLines", "a text table of 100000 key lines",
                  "the first 200 lines are kept, lookups past them find nothing",
                  [](const Sandbox&) {
                    std::string text;
                    for (int i = 0; i < 50000; ++i) text += "#k" + std::to_string(i) + "#\nv" + std::to_string(i) + "\n";
                    const saver::TextTable table = saver::BuildTextTable(ToBytes(text));
                    EXPECT_EQ(table.lines.size(), saver::kMaxTextLines);
                    EXPECT_EQ(saver::LookupText(table, "k99"), "v99");
                    EXPECT_EQ(saver::LookupText(table, "k100"), "");
                  }});
  rows.push_back({"DefaultTableGarbage",
                  "a defaults table with a line without '=', bytes above 0x7F, a 30-digit number and a NUL",
                  "the bad line is reported once; the other keys keep their values; numbers saturate",
                  [](const Sandbox&) {
                    std::vector<std::string> messages;
                    const auto collect = [&](const std::string& text, const std::string&) { messages.push_back(text); };
                    using namespace std::string_literals;
                    // The literal is split so \xfe does not swallow the digits 024, and the s
                    // suffix keeps the embedded NUL; lines end with a bare CR.
                    const std::string text =
                        "Width=1\xff\xfe" "024\rgarbage line\rHeight=999999999999999999999999999999\rBit\0Count=16;x\r"s;
                    const saver::DefaultTable table =
                        saver::ParseDefaultTable(ToBytes(std::string_view(text.data(), text.size())), collect);
                    // Exactly one message: the line without '=' is reported, but the dropped
                    // bytes, the NUL, the saturated number and the lookups are not.
                    EXPECT_EQ(messages, std::vector<std::string>{std::string(saver::kBadTableLineText)});
                    // Dropping FF FE joins 1 and 024 into 1024.
                    EXPECT_EQ(saver::GetDefaultInt(table, "Width", collect), 1024);
                    // Thirty nines clamp to 2147483647, the largest 32-bit signed value.
                    EXPECT_EQ(saver::GetDefaultInt(table, "Height", collect), 2147483647);
                    // With the NUL dropped the key reads BitCount, and the trailing ;x does not
                    // change the value 16.
                    EXPECT_EQ(saver::GetDefaultInt(table, "BitCount", collect), 16);
                  }});

  rows.push_back(BitmapRow("BitmapHugeDimensions", "a bitmap header of 40000 x 40000 pixels with 12 bytes behind it",
                           LyingBitmap(40000, 40000, 54)));
  rows.push_back(BitmapRow("BitmapNegativeWidth", "a bitmap header with width -2",
                           LyingBitmap(-2, 2, 54)));
  // 0x7fffffff lies far past the 66-byte file.
  rows.push_back(BitmapRow("BitmapPixelsPastEnd", "a 2 x 2 bitmap whose pixel offset points past the file",
                           LyingBitmap(2, 2, 0x7fffffff)));
  rows.push_back(BitmapRow("BitmapShortRows", "a 2 x 2 bitmap of 24 bits with 12 of its 16 pixel bytes",
                           LyingBitmap(2, 2, 54)));
  return rows;
}

}  // namespace hostile
