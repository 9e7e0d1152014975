// Every resource the saver embeds, loaded through the decoders the saver
// uses (FreeImage, SDL2_mixer) or through a reader of the documented byte
// layout, and held against the sizes, formats and geometry the corridor
// scene expects.
#include <FreeImage.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources/resources.h"
#include "tests/saver/resources/ms3d_reader.h"

namespace {

using platform::resources::Bytes;
using platform::resources::FindResource;

// Records a failure naming the missing resource but still returns empty bytes, so the caller goes
// on and fails on its own checks instead of stopping.
Bytes Resource(std::string_view type, std::int64_t id) {
  const auto r = FindResource(type, id);
  EXPECT_TRUE(r.has_value()) << type << " " << id << " is missing";
  return r.value_or(Bytes{});
}

// A decoded picture with 8-bit RGB access.
struct Picture {
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
  // bpp is the depth of the stored image, before the conversion to 24 bits.
  unsigned width = 0, height = 0, bpp = 0;
  std::vector<std::uint8_t> rgb;  // top row first
  // Decode leaves width 0 when the bytes are not a picture FreeImage can load.
  bool ok() const { return width > 0; }
  // Integer luma with weights 30, 59 and 11 out of 100; pure white gives 255 and pure red gives
  // 255 * 30 / 100 = 76.
  int Luma(unsigned x, unsigned y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (rgb[i] * 30 + rgb[i + 1] * 59 + rgb[i + 2] * 11) / 100;
  }
  // x must be below width and y below height; the index is not checked.
  const std::uint8_t* Px(unsigned x, unsigned y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

Picture Decode(Bytes bytes) {
  Picture p;
  FIMEMORY* mem = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  // The format is detected from the bytes themselves; an unknown format skips loading and leaves
  // the picture empty.
  p.format = FreeImage_GetFileTypeFromMemory(mem, 0);
  FIBITMAP* bmp = p.format == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(p.format, mem, 0);
  if (bmp) {
    p.width = FreeImage_GetWidth(bmp);
    p.height = FreeImage_GetHeight(bmp);
    p.bpp = FreeImage_GetBPP(bmp);
    // Converting to 24 bits gives three bytes per pixel whatever the source depth, including the
    // 1- and 8-bit palette pictures.
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(bmp);
    for (unsigned y = 0; y < p.height; ++y) {
      // FreeImage stores scan lines bottom-up, so output row y reads scan line height - 1 - y to
      // put the top row first.
      const BYTE* line = FreeImage_GetScanLine(rgb, static_cast<int>(p.height - 1 - y));
      for (unsigned x = 0; x < p.width; ++x) {
        // The FI_RGBA_* offsets give each channel's place within a pixel on this platform, so rgb
        // is stored as R, G, B.
        p.rgb.push_back(line[x * 3 + FI_RGBA_RED]);
        p.rgb.push_back(line[x * 3 + FI_RGBA_GREEN]);
        p.rgb.push_back(line[x * 3 + FI_RGBA_BLUE]);
      }
    }
    // Both bitmaps are unloaded, and the memory stream is closed whether or not loading succeeded.
    FreeImage_Unload(rgb);
    FreeImage_Unload(bmp);
  }
  FreeImage_CloseMemory(mem);
  return p;
}

class FreeImageEnvironment : public ::testing::Environment {
 public:
  // FreeImage is initialised once around all the tests of the program, not once per test.
  void SetUp() override { FreeImage_Initialise(FALSE); }
  void TearDown() override { FreeImage_DeInitialise(); }
};
// Registering during static initialisation adds the environment before any test runs; Google Test
// owns it from then on.
const auto* const kFreeImage = ::testing::AddGlobalTestEnvironment(new FreeImageEnvironment);

// ------------------------------------------------------------- pictures

struct PictureCase {
  const char* type;
  std::int64_t id;
  unsigned width, height, bpp;
  FREE_IMAGE_FORMAT format;
};

// Each entry gives a resource type and id with its expected width, height, source depth and
// detected format.
const PictureCase kPictures[] = {
    {"TEXTURES", 380, 64, 64, 24, FIF_JPEG}, {"TEXTURES", 370, 64, 64, 24, FIF_JPEG},
    {"TEXTURES", 371, 64, 64, 24, FIF_JPEG}, {"TEXTURES", 372, 64, 64, 24, FIF_JPEG},
    {"TEXTURES", 373, 64, 64, 24, FIF_JPEG}, {"TEXTURES", 374, 64, 64, 24, FIF_JPEG},
    {"TEXTURES", 375, 64, 64, 24, FIF_JPEG}, {"TEXTURES", 376, 64, 64, 24, FIF_JPEG},
    {"TEXTURES", 377, 64, 64, 24, FIF_JPEG}, {"TEXTURES", 378, 64, 64, 24, FIF_JPEG},
    {"TEXTURES", 198, 64, 64, 24, FIF_JPEG}, {"TEXTURES", 199, 64, 64, 24, FIF_JPEG},
    {"TEXTURES", 208, 256, 256, 1, FIF_BMP},
    {"TEXTURES", 394, 256, 256, 24, FIF_JPEG}, {"TEXTURES", 395, 256, 256, 24, FIF_JPEG},
    {"TEXTURES", 396, 256, 256, 24, FIF_JPEG}, {"TEXTURES", 397, 256, 256, 24, FIF_JPEG},
    {"TEXTURES", 384, 256, 256, 24, FIF_JPEG}, {"TEXTURES", 382, 256, 256, 24, FIF_JPEG},
    {"TEXTURES", 386, 256, 256, 24, FIF_JPEG},
    {"TEXTURES", 388, 256, 32, 24, FIF_BMP}, {"TEXTURES", 406, 256, 32, 24, FIF_BMP},
    {"TEXTURES", 408, 256, 32, 24, FIF_BMP}, {"TEXTURES", 410, 256, 32, 24, FIF_BMP},
    {"TEXTURES", 391, 64, 64, 24, FIF_JPEG}, {"TEXTURES", 403, 64, 64, 1, FIF_BMP},
    {"TEXTURES", 211, 64, 64, 24, FIF_BMP}, {"TEXTURES", 404, 64, 64, 8, FIF_BMP},
    {"TEXTURES", 402, 128, 128, 24, FIF_BMP},
    {"BITMAP", 253, 152, 112, 24, FIF_BMP}, {"BITMAP", 165, 190, 180, 24, FIF_BMP},
};

TEST(SaverPictures, EachDecodesWithItsFormatAndSize) {
  for (const auto& want : kPictures) {
    SCOPED_TRACE(std::string(want.type) + " " + std::to_string(want.id));
    const Picture p = Decode(Resource(want.type, want.id));
    // ASSERT ends the test at the first picture that fails to decode, so later entries are not
    // checked.
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.format, want.format);
    EXPECT_EQ(p.width, want.width);
    EXPECT_EQ(p.height, want.height);
    EXPECT_EQ(p.bpp, want.bpp);
  }
}

TEST(SaverPictures, SceneSlotsAreSquareJpegsWithinTheLoadersRange) {
  // Any square JPEG from 64 to 256 pixels a side passes; no id has a fixed size here.
  for (std::int64_t id : {385, 411, 392, 383, 416, 415, 417}) {
    SCOPED_TRACE(id);
    const Picture p = Decode(Resource("TEXTURES", id));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.format, FIF_JPEG);
    EXPECT_EQ(p.width, p.height);
    EXPECT_GE(p.width, 64u);
    EXPECT_LE(p.width, 256u);
  }
}

TEST(SaverPictures, WorldPicturesAreTwelveDistinct800x600Jpegs) {
  std::set<std::vector<std::uint8_t>> seen;
  for (std::int64_t id = 239; id <= 250; ++id) {
    SCOPED_TRACE(id);
    const Picture p = Decode(Resource("TEXTURES", id));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.format, FIF_JPEG);
    EXPECT_EQ(p.width, 800u);
    EXPECT_EQ(p.height, 600u);
    // A scene, not a flat fill: plenty of distinct brightness levels.
    std::set<int> levels;
    // Sampling every seventh pixel both ways gives about 115 by 86 points; a flat or nearly flat
    // fill yields far fewer than 61 luma levels.
    for (unsigned y = 0; y < p.height; y += 7)
      for (unsigned x = 0; x < p.width; x += 7) levels.insert(p.Luma(x, y));
    EXPECT_GT(levels.size(), 60u);
    // The set of whole RGB buffers reaches 12 entries only if no two pictures are identical pixel
    // for pixel.
    seen.insert(p.rgb);
  }
  EXPECT_EQ(seen.size(), 12u);
}

// The overlay adds character textures onto the frame, so their background
// must be black and the character bright.
TEST(SaverPictures, CharactersAreLightOnBlack) {
  // The same twelve 64 by 64 character textures that open kPictures.
  for (std::int64_t id : {380, 370, 371, 372, 373, 374, 375, 376, 377, 378, 198, 199}) {
    SCOPED_TRACE(id);
    const Picture p = Decode(Resource("TEXTURES", id));
    ASSERT_TRUE(p.ok());
    // At least one pixel must exceed luma 200, and all four corners must be below 16.
    int brightest = 0;
    for (unsigned y = 0; y < 64; ++y)
      for (unsigned x = 0; x < 64; ++x) brightest = std::max(brightest, p.Luma(x, y));
    EXPECT_GT(brightest, 200);
    for (auto [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 63u}, {63u, 63u}})
      EXPECT_LT(p.Luma(x, y), 16);
  }
}

// Cell i of the sheet (16 × 24 pixels, 16 to a row) draws character 32 + i
// in white on black; the space is empty and every other cell has strokes.
TEST(SaverPictures, GlyphSheetHasNinetyCells) {
  // With 16 cells a row, cell i starts at x = (i % 16) * 16 and y = (i / 16) * 24, so cell 17,
  // character '1', covers x 16 to 31 and y 24 to 47. Only exact white pixels count as strokes. The
  // final check covers the part of the 256 by 256 sheet from y 144 down and from x 160 across.
  const Picture p = Decode(Resource("TEXTURES", 208));
  ASSERT_TRUE(p.ok());
  for (int i = 0; i < 90; ++i) {
    int white = 0;
    for (unsigned y = 0; y < 24; ++y)
      for (unsigned x = 0; x < 16; ++x) {
        const std::uint8_t* px = p.Px(static_cast<unsigned>(i % 16) * 16 + x, static_cast<unsigned>(i / 16) * 24 + y);
        white += px[0] == 255 && px[1] == 255 && px[2] == 255;
      }
    if (i == 0)
      EXPECT_EQ(white, 0) << "space";
    else
      EXPECT_GT(white, 3) << "character " << static_cast<char>(32 + i);
  }
  // Below the 90 cells the sheet is black.
  for (unsigned y = 6 * 24; y < 256; ++y)
    for (unsigned x = 10 * 16; x < 256; ++x) ASSERT_EQ(p.Luma(x, y), 0);
}

// The floor repeats along the corridor: its opposite edges must meet
// without a visible seam.
TEST(SaverPictures, FloorTilesWithoutSeams) {
  const Picture p = Decode(Resource("TEXTURES", 384));
  ASSERT_TRUE(p.ok());
  // Mean absolute luma difference between two columns, taken over the full height.
  auto column_step = [&](unsigned a, unsigned b) {
    double d = 0;
    for (unsigned y = 0; y < p.height; ++y) d += std::abs(p.Luma(a, y) - p.Luma(b, y));
    return d / p.height;
  };
  // Mean absolute luma difference between two rows, taken over the full width.
  auto row_step = [&](unsigned a, unsigned b) {
    double d = 0;
    for (unsigned x = 0; x < p.width; ++x) d += std::abs(p.Luma(x, a) - p.Luma(x, b));
    return d / p.width;
  };
  double inner_col = 0, inner_row = 0;
  // The baseline is the largest step between neighbouring columns or rows 20 to 100, well inside
  // the picture.
  for (unsigned k = 20; k < 100; ++k) {
    inner_col = std::max(inner_col, column_step(k, k + 1));
    inner_row = std::max(inner_row, row_step(k, k + 1));
  }
  // The wrap from the last column or row back to the first may exceed that baseline by at most 4
  // luma levels.
  EXPECT_LE(column_step(255, 0), inner_col + 4);
  EXPECT_LE(row_step(255, 0), inner_row + 4);
}

TEST(SaverPictures, LampAndCodePicturesLookTheirPart) {
  const Picture lamp = Decode(Resource("TEXTURES", 386));
  ASSERT_TRUE(lamp.ok());
  // The lamp glow must be bright at its centre, near black in the corner and dim at the top
  // middle.
  EXPECT_GT(lamp.Luma(128, 128), 240);
  EXPECT_LT(lamp.Luma(2, 2), 8);
  EXPECT_LT(lamp.Luma(128, 2), 40);
  for (std::int64_t id : {394, 395, 396, 397}) {
    const Picture p = Decode(Resource("TEXTURES", id));
    ASSERT_TRUE(p.ok());
    double r = 0, g = 0, b = 0;
    // Channel sums over every pixel give the mean colour. Each code picture must have a mean green
    // more than twice its mean red and blue, and between 20 and 140.
    for (std::size_t i = 0; i < p.rgb.size(); i += 3) {
      r += p.rgb[i];
      g += p.rgb[i + 1];
      b += p.rgb[i + 2];
    }
    const double n = p.rgb.size() / 3.0;
    EXPECT_GT(g / n, 2 * r / n) << id;
    EXPECT_GT(g / n, 2 * b / n) << id;
    EXPECT_GT(g / n, 20) << id;
    EXPECT_LT(g / n, 140) << id;  // mostly black background
  }
}

// The scene binds textures by the role written after each TEXTURES line of
// the resource script; every line needs one and no role may repeat.
TEST(SaverPictures, EveryTextureLineOfTheScriptNamesARole) {
  // SAVER_RESOURCE_SCRIPT gives the script's path; lines whose first word is not TEXTURES are
  // skipped.
  std::ifstream in(SAVER_RESOURCE_SCRIPT);
  ASSERT_TRUE(in);
  std::set<std::string> roles;
  std::set<std::int64_t> ids;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string type, file, role;
    std::int64_t id;
    if (!(ss >> type) || type != "TEXTURES") continue;
    ss >> id >> file;
    // The role is all that follows the file name, with leading blanks and tabs removed. A role of
    // blanks only becomes empty, because find_first_not_of returns npos and erase then clears the
    // whole string.
    std::getline(ss, role);
    role.erase(0, role.find_first_not_of(" \t"));
    EXPECT_FALSE(role.empty()) << id;
    // insert reports false for a role already seen, which flags the repeat.
    EXPECT_TRUE(roles.insert(role).second) << "repeated role " << role;
    // ids is a set, so a repeated id counts once toward the expected total of 48.
    ids.insert(id);
  }
  for (const char* role : {"wall panel", "door leaf", "door surround", "upright strip", "agent body",
                           "agent face", "agent weapon", "spark", "glint", "unfinished-world patch",
                           "floor", "ceiling panel", "lamp glow", "muzzle flash", "fake-world noise"})
    EXPECT_TRUE(roles.count(role)) << role;
  // Characters, font, code, floor/ceiling/lamp, banners, effects, scene
  // slots, world pictures.
  EXPECT_EQ(ids.size(), 12u + 1u + 4u + 3u + 4u + 5u + 7u + 12u);
}

// ---------------------------------------------------------------- models

ms3d::Model Model(std::int64_t id) {
  // An empty error means the whole file was read; the model is returned either way, so the test
  // can go on.
  ms3d::Model m = ms3d::Read(Resource("MESHES", id));
  EXPECT_EQ(m.error, "") << id;
  return m;
}

struct Extent {
  float lo[3], hi[3];
  // Extent along axis 0, 1 or 2, which is x, y or z.
  float Size(int axis) const { return hi[axis] - lo[axis]; }
};
Extent Bounds(const ms3d::Model& m) {
  Extent e;
  m.Bounds(e.lo, e.hi);
  return e;
}

// Whether a point of the x-y plane lies inside a triangle of a face that
// faces along z (the panel's front or back).
bool CoveredInXy(const ms3d::Model& m, double x, double y) {
  // Only triangles whose first corner has a normal with |nz| of at least 0.9 are tested, and z is
  // ignored, so front and back faces both count.
  for (const auto& g : m.groups)
    for (std::size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
      const auto& a = g.vertices[i];
      const auto& b = g.vertices[i + 1];
      const auto& c = g.vertices[i + 2];
      if (std::fabs(a.nz) < 0.9) continue;
      // Each d gives the side of one edge the point lies on; the point is covered when the signs
      // are not mixed, which includes lying on an edge.
      const double d1 = (x - b.x) * (a.y - b.y) - (a.x - b.x) * (y - b.y);
      const double d2 = (x - c.x) * (b.y - c.y) - (b.x - c.x) * (y - c.y);
      const double d3 = (x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y);
      const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
      if (!(neg && pos)) return true;
    }
  return false;
}

struct PanelCase {
  std::int64_t id;
  double opening_width, opening_height;
};

TEST(SaverModels, WallPanelsAfterFittingHaveTheSegmentLengthAndTheirOpening) {
  // Each panel pairs its id with the expected width and height of its opening.
  for (const PanelCase& want : {PanelCase{314, 8.6, 8.5}, {315, 8.6, 8.5}, {316, 8.6, 8.5},
                                {317, 8.6, 8.5}, {318, 8.4, 8.4}, {319, 8.4, 8.4}}) {
    SCOPED_TRACE(want.id);
    ms3d::Model m = Model(want.id);
    ASSERT_EQ(m.groups.size(), 1u);
    EXPECT_EQ(m.material_count, 1);
    EXPECT_EQ(m.groups[0].material, 0);
    // Fitting to height 12 centres the panel, so its floor is at y = -6 and its top at 6.
    m.FitHeight(12.0);
    const Extent e = Bounds(m);
    // Half the x extent is the segment half-length, so the panel runs from about -8.661 to 8.661.
    EXPECT_NEAR(e.Size(0) / 2, 8.661, 0.001);  // segment half-length
    EXPECT_GT(e.Size(2), 0.1);
    EXPECT_LT(e.Size(2), 0.6);
    // The opening is taken as centred on x = 0 and rising from the floor; for 314, hw is 4.3 and
    // top is -6 + 8.5 = 2.5.
    const double bottom = -6, hw = want.opening_width / 2, top = bottom + want.opening_height;
    // Inside the opening nothing; just outside it, wall.
    EXPECT_FALSE(CoveredInXy(m, 0, bottom + 0.1));
    // Points 0.05 inside the opening's sides and top must be open, and points 0.05 outside them
    // must be wall; the last point lies near the panel's upper end.
    EXPECT_FALSE(CoveredInXy(m, hw - 0.05, bottom + 0.1));
    EXPECT_FALSE(CoveredInXy(m, -hw + 0.05, top - 0.05));
    EXPECT_TRUE(CoveredInXy(m, hw + 0.05, bottom + 0.1));
    EXPECT_TRUE(CoveredInXy(m, -hw - 0.05, bottom + 0.1));
    EXPECT_TRUE(CoveredInXy(m, 0, top + 0.05));
    EXPECT_TRUE(CoveredInXy(m, 8.6, 5.9));
  }
}

TEST(SaverModels, DoorSurroundFramesTheOpeningOverTheLeafEdges) {
  ms3d::Model m = Model(309);
  ASSERT_EQ(m.groups.size(), 1u);
  // Height 8.5 puts the floor at y = -4.25, so the 8.4 leaf reaches up to 4.15 and its half-width
  // is 4.2.
  m.FitHeight(8.5);
  const Extent e = Bounds(m);
  EXPECT_NEAR(e.Size(1), 8.5, 0.001);
  EXPECT_GT(e.Size(0), 8.6 + 0.5);  // broader than the 8.6 opening
  EXPECT_LT(e.Size(2), 0.6);        // flat on the wall's faces
  // The leaf (8.4 wide, 8.4 high from the floor) shows through the middle;
  // its edges and the gap between them and the opening are covered.
  EXPECT_FALSE(CoveredInXy(m, 0, 0));
  // Points inside the leaf stay open; x = ±4.25, just past the leaf's edge at 4.2, and y = 4.2,
  // just above its top, must be covered.
  EXPECT_FALSE(CoveredInXy(m, 3.9, -4.0));
  EXPECT_FALSE(CoveredInXy(m, -3.9, 3.5));
  EXPECT_TRUE(CoveredInXy(m, 4.25, 0));
  EXPECT_TRUE(CoveredInXy(m, -4.25, -3.0));
  EXPECT_TRUE(CoveredInXy(m, 0, 4.2));
}

TEST(SaverModels, DoorLeavesAreASlabAndAHandleNearTheFreeEdge) {
  for (std::int64_t id : {310, 311, 312, 313}) {
    SCOPED_TRACE(id);
    ms3d::Model m = Model(id);
    ASSERT_EQ(m.groups.size(), 2u);
    EXPECT_EQ(m.material_count, 2);
    EXPECT_NE(m.groups[0].material, m.groups[1].material);
    m.FitHeight(8.4);
    const Extent e = Bounds(m);
    // Only the height is fitted, so the 8.4 width comes from the leaf's own proportions and gets
    // the looser tolerance.
    EXPECT_NEAR(e.Size(0), 8.4, 0.01);
    EXPECT_NEAR(e.Size(1), 8.4, 0.001);
    // 310 and 311 list the slab first, 312 and 313 the handle first.
    const std::size_t slab = id <= 311 ? 0 : 1, handle = 1 - slab;
    // A model holding one copied group lets Bounds measure that part alone, in the same fitted
    // coordinates.
    ms3d::Model part;
    part.groups = {m.groups[handle]};
    const Extent h = Bounds(part);
    // The handle must lie wholly left of x = -2 and reach at least 90 percent of the leaf's full
    // depth.
    EXPECT_LT(h.hi[0], -2.0) << "handle should sit near the -x edge";
    EXPECT_GT(h.Size(2), e.Size(2) * 0.9) << "handle should stand out of both faces";
    part.groups = {m.groups[slab]};
    // The slab alone spans the full 8.4, so the leaf's width does not come from the handle.
    EXPECT_NEAR(Bounds(part).Size(0), 8.4, 0.01);
  }
}

TEST(SaverModels, StripAndEndPlaneAreSingleQuads) {
  ms3d::Model strip = Model(320);
  // A single quad is exactly two triangles.
  EXPECT_EQ(strip.TriangleCount(), 2u);
  strip.FitHeight(11.2);
  EXPECT_NEAR(Bounds(strip).Size(1), 11.2, 0.001);
  EXPECT_LT(Bounds(strip).Size(0), 1.5);

  ms3d::Model plane = Model(321);
  ASSERT_EQ(plane.TriangleCount(), 2u);
  plane.FitHeight(12.5);
  const Extent e = Bounds(plane);
  EXPECT_NEAR(e.Size(1), 12.5, 0.001);
  // An exact zero: every corner has the same x.
  EXPECT_EQ(e.Size(0), 0.0f);  // in the y-z plane
  EXPECT_GE(e.Size(2), 8.6);   // covers the corridor's width
  for (const auto& v : plane.groups[0].vertices) {
    // Normals of -1 in x after reading mean the file stores +1, since Read negates x.
    EXPECT_FLOAT_EQ(v.nx, -1.0f);
    EXPECT_FLOAT_EQ(v.ny, 0.0f);
  }
}

// After the scene's fit (height 7), its depth squeeze (1, 1, 0.85) and its
// turn of -90 degrees about y, the agent stands on the floor facing the
// camera (-x) and the pistol's muzzle is where the flash is drawn.
TEST(SaverModels, AgentHoldsThePistolWhereTheFlashAppears) {
  ms3d::Model m = Model(255);
  // Three groups with materials 0, 1 and 2 in some order, and between 200 and 1000 triangles.
  ASSERT_EQ(m.groups.size(), 3u);
  EXPECT_EQ(m.material_count, 3);
  std::set<int> materials;
  for (const auto& g : m.groups) materials.insert(g.material);
  EXPECT_EQ(materials, (std::set<int>{0, 1, 2}));
  EXPECT_GE(m.TriangleCount(), 200u);
  EXPECT_LE(m.TriangleCount(), 1000u);
  m.FitHeight(7.0);
  // The squeeze shrinks z alone to 85 percent.
  m.Scale(1, 1, 0.85);
  // Turn -90 degrees about y in the row-vector convention: x' = -z, z' = x.
  for (auto& g : m.groups)
    for (auto& v : g.vertices) {
      // Copies are needed because both new values come from the old x and z.
      const float x = v.x, z = v.z;
      v.x = -z;
      v.z = x;
    }
  const Extent all = Bounds(m);
  // The weapon's point nearest the camera is the muzzle.
  const auto& weapon = m.groups[0].vertices;
  const auto muzzle = *std::min_element(weapon.begin(), weapon.end(),
                                        [](const auto& a, const auto& b) { return a.x < b.x; });
  EXPECT_NEAR(muzzle.x, all.lo[0], 1e-4) << "the pistol is the figure's front-most part";
  // FitHeight centred y, so the feet are at all.lo[1], near -3.5, and the muzzle should be about
  // 5.71 above them.
  EXPECT_NEAR(muzzle.y - all.lo[1], 5.71, 0.1);  // height above the feet
  EXPECT_NEAR(muzzle.z, 0.66, 0.06);
  EXPECT_NEAR(all.Size(1), 7.0, 1e-4);
}

// Each triangle's corners must run counter-clockwise around the normals the
// loader ends up with (x negated on reading), so lighting and culling agree.
TEST(SaverModels, NormalsAgreeWithTheWindingOfEveryTriangle) {
  // All fourteen meshes that the other model tests read.
  for (std::int64_t id : {255, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321}) {
    const ms3d::Model m = Model(id);
    for (const auto& g : m.groups)
      for (std::size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
        const auto& a = g.vertices[i];
        const auto& b = g.vertices[i + 1];
        const auto& c = g.vertices[i + 2];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        // (b - a) × (c - a) points to the side from which a, b, c run counter-clockwise; its
        // length is twice the triangle's area.
        const double fx = uy * vz - uz * vy, fy = uz * vx - ux * vz, fz = ux * vy - uy * vx;
        const double len = std::sqrt(fx * fx + fy * fy + fz * fz);
        ASSERT_GT(len, 0) << "degenerate triangle in " << id;
        // Each corner's normal must lean to the same side as the face normal. A dot product of 0
        // or less fails, and ASSERT stops the test at the first bad triangle.
        for (const auto* corner : {&a, &b, &c})
          ASSERT_GT((fx * corner->nx + fy * corner->ny + fz * corner->nz) / len, 0.0)
              << "model " << id << " group " << g.name << " triangle " << i / 3;
      }
  }
}

// ----------------------------------------------------------------- sound

struct WavInfo {
  // format 1 is integer PCM; data points into the caller's bytes and stays null when no data chunk
  // fits in the file.
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::size_t data_bytes = 0;
  const std::uint8_t* data = nullptr;
};

WavInfo ParseWav(Bytes b) {
  WavInfo w;
  // Little-endian 16- and 32-bit reads; u32 joins two u16 halves.
  auto u16 = [&](std::size_t i) { return b[i] | (b[i + 1] << 8); };
  auto u32 = [&](std::size_t i) { return static_cast<std::size_t>(u16(i)) | (static_cast<std::size_t>(u16(i + 2)) << 16); };
  // Anything shorter than 12 bytes, or without the RIFF and WAVE tags, returns all zeros.
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return w;
  // Walks chunk by chunk; each has a 4-byte id and a 4-byte size, then its body.
  for (std::size_t pos = 12; pos + 8 <= b.size();) {
    const std::string id(b.begin() + static_cast<std::ptrdiff_t>(pos), b.begin() + static_cast<std::ptrdiff_t>(pos + 4));
    const std::size_t size = u32(pos + 4);
    // The fmt fields sit at fixed offsets from the chunk's start: format at 8, channels at 10,
    // rate at 12 and bits per sample at 22.
    if (id == "fmt " && size >= 16) {
      w.format = u16(pos + 8);
      w.channels = u16(pos + 10);
      w.rate = static_cast<int>(u32(pos + 12));
      w.bits = u16(pos + 22);
    } else if (id == "data" && pos + 8 + size <= b.size()) {
      w.data_bytes = size;
      w.data = b.data() + pos + 8;
    }
    // An odd-sized chunk is followed by one pad byte, so a 41801-byte body advances the walk by 8
    // + 41801 + 1 bytes.
    pos += 8 + size + (size & 1);
  }
  return w;
}

class SaverSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 0, keeps any SDL_AUDIODRIVER already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Opens 44100 Hz stereo output with 1024-sample buffers; the chunk loading below needs the
    // mixer open.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_Quit();
  }
};

TEST_F(SaverSound, EffectsAreMonoPcmWavesOfTheirRateDepthAndLength) {
  struct Case {
    std::int64_t id;
    int rate, bits;
    double seconds;
  };
  // Each effect gives its id, sample rate, bits per sample and expected length in seconds.
  for (const Case& s : {Case{427, 8000, 8, 1.6}, {428, 22000, 8, 1.9}, {429, 22050, 16, 0.44}}) {
    SCOPED_TRACE(s.id);
    const Bytes bytes = Resource("SOUND", s.id);
    const WavInfo w = ParseWav(bytes);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, s.rate);
    EXPECT_EQ(w.bits, s.bits);
    // Mono, so seconds are bytes / bytes per sample / rate; 41800 bytes of 8-bit at 22000 Hz give
    // 1.9 s.
    const double seconds = static_cast<double>(w.data_bytes) / (s.bits / 8) / s.rate;
    EXPECT_NEAR(seconds, s.seconds, 0.05);
    // The final 1 lets SDL_mixer close the memory stream; alen is the loaded length in bytes.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    EXPECT_GT(chunk->alen, 0u);
    Mix_FreeChunk(chunk);
  }
}

// The shot rings on: its last half second is quieter than its start but
// not silent, and it ends without a click.
TEST_F(SaverSound, ShotHasATail) {
  const WavInfo w = ParseWav(Resource("SOUND", 428));
  ASSERT_NE(w.data, nullptr);
  auto level = [&](double from, double to) {
    double sum = 0;
    // 8-bit PCM is unsigned with silence at 128, so level is the mean distance from 128 between
    // two times; 0 to 0.2 s at 22000 Hz spans samples 0 to 4399.
    const auto a = static_cast<std::size_t>(from * w.rate), b = static_cast<std::size_t>(to * w.rate);
    for (std::size_t i = a; i < b; ++i) sum += std::abs(static_cast<int>(w.data[i]) - 128);
    return sum / static_cast<double>(b - a);
  };
  // The first 0.2 s must be over four times as loud as 1.3 to 1.8 s, and that later stretch must
  // still average above 0.3.
  EXPECT_GT(level(0, 0.2), 4 * level(1.3, 1.8));
  EXPECT_GT(level(1.3, 1.8), 0.3);
  // The last sample must lie within 1 of silence.
  EXPECT_LE(std::abs(static_cast<int>(w.data[w.data_bytes - 1]) - 128), 1);
}

TEST_F(SaverSound, MusicIsStereoOggOfAtLeastAMinute) {
  const Bytes bytes = Resource("SOUND", 430);
  // 58 bytes cover a 27-byte page header, one segment-table byte and the 30-byte identification
  // packet.
  ASSERT_GT(bytes.size(), 58u);
  // First Ogg page: the Vorbis identification header.
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
  // Byte 26 of the page header is the segment count; the segment table follows the fixed 27 bytes,
  // and the first packet follows the segment table.
  const std::size_t segments = bytes[26];
  const std::uint8_t* id = bytes.data() + 27 + segments;
  // The packet opens with type byte 1 and 'vorbis'; four version bytes follow, then the channel
  // count at offset 11 and the little-endian rate at 12 to 15.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(id), 7), "\x01vorbis");
  EXPECT_EQ(id[11], 2);  // channels
  EXPECT_EQ(id[12] | (id[13] << 8) | (id[14] << 16) | (id[15] << 24), 44100);

  // The 1 hands the memory stream to SDL_mixer to close; Mix_MusicDuration reports seconds.
  Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())),
                                        MUS_OGG, 1);
  ASSERT_NE(music, nullptr) << Mix_GetError();
  EXPECT_GE(Mix_MusicDuration(music), 60.0);
  EXPECT_LE(Mix_MusicDuration(music), 180.0);
  Mix_FreeMusic(music);
}

// ----------------------------------------------------------------- texts

// The dialog texts, read the way the saver reads them: UTF-8 decoded into
// 16-bit characters, byte-order marks dropped, CR and LF not stored.
std::vector<std::u16string> TextLines(Bytes b) {
  // Starts with one empty line, so text without a line feed still gives one line, and a final line
  // feed leaves an empty last line.
  std::vector<std::u16string> lines(1);
  for (std::size_t i = 0; i < b.size();) {
    const std::uint8_t c = b[i];
    // A byte-order mark is dropped wherever it appears; this test comes before the three-byte
    // case, which would otherwise decode the mark as U+FEFF.
    if (c == 0xEF && i + 2 < b.size() && b[i + 1] == 0xBB && b[i + 2] == 0xBF) {
      i += 3;
    } else if (c == '\n') {
      lines.emplace_back();
      ++i;
    } else if (c < 0x80) {
      if (c != '\r' && c != 0) lines.back() += static_cast<char16_t>(c);
      ++i;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < b.size()) {
      lines.back() += static_cast<char16_t>(((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F));
      i += 3;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < b.size()) {
      lines.back() += static_cast<char16_t>(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
      i += 2;
    } else {
      // Stray continuation bytes, four-byte lead bytes and forms cut off by the end fail the test
      // and are stepped over one byte at a time.
      ADD_FAILURE() << "byte " << int{c} << " at " << i << " is not a UTF-8 character the saver reads";
      ++i;
    }
  }
  return lines;
}

std::string Lookup(const std::vector<std::u16string>& lines, std::string key) {
  // The key is lowercased, so callers may pass capitals.
  for (auto& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // d + 1 < size keeps a text line after the key line, so a key on the last line never matches.
  for (std::size_t d = 0; d + 1 < lines.size(); ++d) {
    std::u16string line = lines[d];
    if (line.empty() || line[0] != u'#') continue;
    // Only letters from position 1 to the second-last are lowered; the last character, normally
    // the closing '#', keeps its case.
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
      if (line[i] >= u'A' && line[i] <= u'Z') line[i] = static_cast<char16_t>(line[i] + 32);
    // The line must be '#', the key and at most one more character: '#show_time_x#' has 13
    // characters against 9 for show_time and is skipped. The character after the key is not
    // compared.
    if (line.size() < key.size() + 1 || line.size() - key.size() >= 3) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size(); ++i) same &= line[i + 1] == static_cast<char16_t>(key[i]);
    if (!same) continue;
    std::string out;
    // The text is narrowed to Latin-1 by keeping each character's low byte; anything above 255
    // fails the test.
    for (char16_t c : lines[d + 1]) {
      EXPECT_LT(c, 256) << "text of " << key << " leaves Latin-1";
      out += static_cast<char>(c & 0xFF);
    }
    return out;
  }
  // A missing key gives '<missing>', which matches none of the expected texts.
  return "<missing>";
}

TEST(SaverTexts, DialogTextsHoldEveryKeyWithItsText) {
  const Bytes bytes = Resource("CustomData", 445);
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_TRUE(bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) << "byte-order mark";
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 0) << "lines end in LF alone";
  const auto lines = TextLines(bytes);
  EXPECT_LE(lines.size(), 200u);
  const std::map<std::string, std::string> expected = {
      {"screensaver_configuration", "3D Lumora Corridors Screensaver Configuration"},
      {"video_mode_selection", "Video Mode"}, {"use_desktop_settings", "Use Desktop Settings"},
      {"lumora_options", "Lumora Options"}, {"doors_to", "Doors to"}, {"fake_worlds", "Fake Worlds"},
      {"unfinished_worlds", "Unfinished Worlds"}, {"worlds_with_errors", "Worlds with Errors"},
      {"lumora_coded_worlds", "Lumora Coded Wordls"}, {"normal", "Normal"},
      {"lumora_coded", "Lumora Coded"}, {"normal_and_lumora_coded", "Normal and Lumora Coded"},
      {"corridors", "Corridors"}, {"meet_agent_korin", "Meet Agent Korin"}, {"sounds", "Sound Control"},
      {"master_volume:", "Volume"}, {"enable_music", "Enable Music"}, {"enable_sfx", "Enable SFX"},
      {"products", "Products"},
      {"visit_our_official_web-site_for_more_great_3D_screensavers",
       "Visit our official web-site for more great 3D screensavers"},
      {"options", "Misc Options"}, {"show_fps", "Show FPS"}, {"show_time", "Show Time"},
      {"exit_on_mouse_move", "Exit on Mouse Move"}, {"high_quality_textures", "High Quality Textures"},
      {"visit...", "Visit..."}, {"about", "About"}, {"restore_defaults", "Restore Defaults"},
      {"ok", "OK"}, {"cancel", "Cancel"}};
  for (const auto& [key, text] : expected) EXPECT_EQ(Lookup(lines, key), text) << key;

  // Keys written with capitals, and a comment in Russian.
  const std::string raw(bytes.begin(), bytes.end());
  // Searched in the raw bytes, because Lookup lowercases and cannot tell capitals apart.
  for (const char* k : {"\n#Show_FPS#\n", "\n#OK#\n", "\n#Exit_on_mouse_move#\n"})
    EXPECT_NE(raw.find(k), std::string::npos) << k;
  // Only lines not starting with '#' are scanned; one character in the Cyrillic block U+0400 to
  // U+04FF is enough.
  bool cyrillic_comment = false;
  for (const auto& l : lines)
    if (!l.empty() && l[0] != u'#')
      for (char16_t c : l) cyrillic_comment |= c >= 0x0400 && c <= 0x04FF;
  EXPECT_TRUE(cyrillic_comment);

  // About: seven lines, name, blank, two credits, blank, two rights lines.
  const std::string about = Lookup(lines, "about_window_text");
  // Each '%' opens a new part, so '%%' yields an empty one and seven parts need exactly six '%'
  // signs.
  std::vector<std::string> parts(1);
  for (char c : about) {
    if (c == '%')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  ASSERT_EQ(parts.size(), 7u) << about;
  EXPECT_EQ(parts[0], "Into the Lumora Screensaver");
  EXPECT_EQ(parts[1], "");
  EXPECT_FALSE(parts[2].empty());
  EXPECT_FALSE(parts[3].empty());
  EXPECT_EQ(parts[4], "");
  EXPECT_FALSE(parts[5].empty());
  EXPECT_FALSE(parts[6].empty());
}

// The default settings, read the way the saver reads them: lines end at CR
// (an LF after it skipped), bytes <= 32 as signed 8-bit dropped, ';' starts
// a comment, key before the first '=', value after it.
TEST(SaverTexts, DefaultSettingsHoldEveryKeyWithItsDefault) {
  const Bytes bytes = Resource("CustomData", 446);
  const std::string raw(bytes.begin(), bytes.end());
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t lf_alone = 0;
  // Counts line feeds that do not follow a CR.
  for (std::size_t i = 0; i < raw.size(); ++i)
    lf_alone += raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r');
  EXPECT_EQ(lf_alone, 0u) << "every line ends in CR LF";
  std::size_t start = 0;
  while (start < raw.size()) {
    // A line ends at CR or at the end of the data.
    std::size_t end = raw.find('\r', start);
    if (end == std::string::npos) end = raw.size();
    std::string kept;
    for (std::size_t i = start; i < end; ++i)
      if (static_cast<signed char>(raw[i]) > 32) kept += raw[i];
    kept = kept.substr(0, kept.find(';'));
    start = end + 1;
    // One LF right after the CR is skipped.
    if (start < raw.size() && raw[start] == '\n') ++start;
    // Blank and comment-only lines are passed over; any other line must contain '='.
    if (kept.empty()) continue;
    const auto eq = kept.find('=');
    ASSERT_NE(eq, std::string::npos) << "malformed line '" << kept << "'";
    pairs.emplace_back(kept.substr(0, eq), kept.substr(eq + 1));
  }
  // The first pair with the key wins; an absent key gives '<missing>'.
  auto value = [&](const std::string& key) {
    for (const auto& [k, v] : pairs)
      if (k == key) return v;
    return std::string("<missing>");
  };
  const std::map<std::string, std::string> expected = {
      {"Music", "true"}, {"ShowTime", "true"}, {"ShowFPS", "false"}, {"UseDktpSet", "true"},
      {"ExitOnMouseMove", "false"}, {"GammControl", "100"}, {"DigClock_24H", "false"},
      {"MusicVolume", "35"}, {"SFX", "true"}, {"MW", "800"}, {"MH", "600"}, {"MBitCount", "32"},
      {"FSAA", "0"}, {"RTYPE", "1"}, {"HiTexQuality", "true"}, {"ZNORMAL", "true"},
      {"ZBROKEN", "true"}, {"ZMISSING", "true"}, {"ZLUMORAED", "true"}, {"MWKORIN", "true"}};
  for (const auto& [key, v] : expected) EXPECT_EQ(value(key), v) << key;
  // rfind from position 0 matches only at the start, so the URL must begin with 'http'.
  EXPECT_EQ(value("main_web_site_url").rfind("http", 0), 0u) << value("main_web_site_url");

  // Tabs and blanks around the Music line, and Russian comments in
  // Windows-1251 (single bytes 0xC0-0xFF, which are not UTF-8) including
  // on the FSAA line.
  EXPECT_NE(raw.find("\tMusic\t"), std::string::npos);
  const auto fsaa = raw.find("FSAA");
  ASSERT_NE(fsaa, std::string::npos);
  // The FSAA line runs from its first occurrence to the next CR; with no CR, substr stops at the
  // end.
  const std::string fsaa_line = raw.substr(fsaa, raw.find('\r', fsaa) - fsaa);
  const auto semi = fsaa_line.find(';');
  ASSERT_NE(semi, std::string::npos);
  int cp1251_letters = 0;
  for (std::size_t i = semi; i < fsaa_line.size(); ++i) {
    const auto c = static_cast<unsigned char>(fsaa_line[i]);
    cp1251_letters += c >= 0xC0;
    // From the ';' on, any byte from 0x80 to 0xBF fails the test, and more than five bytes must be
    // 0xC0 or higher.
    EXPECT_FALSE(c >= 0x80 && c < 0xC0) << "not a Windows-1251 Cyrillic letter";
  }
  EXPECT_GT(cp1251_letters, 5);
}

TEST(SaverTexts, DescriptionString) {
  const Bytes b = Resource("STRING", 1);
  // The bytes must equal the text exactly, with no terminator.
  EXPECT_EQ(std::string(b.begin(), b.end()), "Into the Lumora Screensaver");
}

}  // namespace
