// Memory surfaces: formats, locking, blits with stretching and colour keys,
// mip chains and reference counts.
#include "platform/gfx/surface.h"

#include <gtest/gtest.h>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/recording_backend.h"

namespace {
using namespace platform::gfx;

struct SurfaceTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(DirectDrawCreateEx(std::nullopt, dd.put()), 0); }

  Ref<Surface> Make(std::uint32_t w, std::uint32_t h, PixelFormat format = FormatX8R8G8B8(),
                    std::uint32_t levels = 0) {
    SurfaceDesc d;
    d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.caps.caps = DDSCAPS_TEXTURE;
    if (levels) {
      d.flags |= DDSD_MIPMAPCOUNT;
      d.caps.caps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
      d.mipmap_count = levels;
    }
    d.width = w;
    d.height = h;
    d.format = format;
    Ref<Surface> s;
    EXPECT_EQ(dd->CreateSurface(d, s.put()), 0);
    return s;
  }

  ScopedRecordingBackend backend;
  Ref<DirectDraw> dd;
};

TEST_F(SurfaceTest, OnlyTheTwoMemoryLayouts) {
  SurfaceDesc d;
  d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.caps.caps = DDSCAPS_TEXTURE;
  d.width = d.height = 4;
  d.format = FormatX8R8G8B8();
  d.format.flags |= DDPF_ALPHAPIXELS;
  Ref<Surface> s;
  EXPECT_EQ(dd->CreateSurface(d, s.put()), DDERR_INVALIDPARAMS);
  d.width = 0;
  d.format = FormatR5G6B5();
  EXPECT_EQ(dd->CreateSurface(d, s.put()), DDERR_INVALIDPARAMS);
  d.width = 3;
  ASSERT_EQ(dd->CreateSurface(d, s.put()), 0);
  SurfaceDesc got;
  ASSERT_EQ(s->GetSurfaceDesc(&got), 0);
  EXPECT_EQ(got.pitch, 6);
  EXPECT_EQ(got.format, FormatR5G6B5());
}

TEST_F(SurfaceTest, LockUnlockAndVersions) {
  auto s = Make(4, 2);
  SurfaceDesc d;
  const auto v0 = s->version();
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT), 0);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT), DDERR_SURFACEBUSY);
  static_cast<std::uint32_t*>(d.bits)[5] = 0x00123456u;  // pixel (1, 1)
  EXPECT_EQ(s->version(), v0);
  ASSERT_EQ(s->Unlock(nullptr), 0);
  EXPECT_GT(s->version(), v0);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(s->ReadRgb(1, 1), 0x123456u);
  const Rect part{0, 0, 1, 1};
  EXPECT_EQ(s->Lock(&part, &d, 0), DDERR_INVALIDPARAMS);
}

TEST_F(SurfaceTest, BltStretchesConvertsAndKeys) {
  // 2 x 2 source: red, white / white, blue; white is the key.
  auto src = Make(2, 2);
  const ImageView pattern{
      reinterpret_cast<const std::uint8_t*>("\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"
                                            "\xFF\xFF\xFF\xFF\xFF\x00\x00\xFF"),
      2, 2, 8};
  ASSERT_EQ(src->CopyFromImage(pattern, 0, 0), 0);
  EXPECT_EQ(src->ReadRgb(0, 0), 0xFF0000u);
  EXPECT_EQ(src->ReadRgb(1, 1), 0x0000FFu);

  // Stretch into a 16-bit 4 x 4 surface.
  auto dst = Make(4, 4, FormatR5G6B5());
  ASSERT_EQ(dst->Blt(nullptr, src.get(), nullptr, DDBLT_WAIT), 0);
  EXPECT_EQ(dst->ReadRgb(1, 1), 0xFF0000u);
  EXPECT_EQ(dst->ReadRgb(3, 0), 0xFFFFFFu);
  EXPECT_EQ(dst->ReadRgb(2, 3), 0x0000FFu);

  // Keyed copy over green: white pixels leave the green showing.
  auto keyed = Make(2, 2);
  ASSERT_EQ(keyed->ColorFill(nullptr, keyed->PackRgb(0, 255, 0)), 0);
  EXPECT_EQ(keyed->Blt(nullptr, src.get(), nullptr, DDBLT_KEYSRC), DDERR_INVALIDPARAMS);  // no key yet
  const ColorKey white{0x00FFFFFFu, 0x00FFFFFFu};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &white), 0);
  ASSERT_EQ(keyed->Blt(nullptr, src.get(), nullptr, DDBLT_KEYSRC), 0);
  EXPECT_EQ(keyed->ReadRgb(0, 0), 0xFF0000u);
  EXPECT_EQ(keyed->ReadRgb(1, 0), 0x00FF00u);
  EXPECT_EQ(keyed->ReadRgb(0, 1), 0x00FF00u);

  // Source rectangles outside the source are refused; a destination partly
  // outside is clipped.
  const Rect outside{1, 1, 3, 3};
  EXPECT_EQ(dst->Blt(nullptr, src.get(), &outside, 0), DDERR_INVALIDPARAMS);
  const Rect overhang{2, 2, 6, 6};
  EXPECT_EQ(dst->Blt(&overhang, src.get(), nullptr, 0), 0);
}

TEST_F(SurfaceTest, CopyFromImageClipsAtTheEdges) {
  auto s = Make(2, 2);
  const std::uint8_t px[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  ASSERT_EQ(s->CopyFromImage({px, 2, 2, 8}, 1, 1), 0);
  EXPECT_EQ(s->ReadRgb(1, 1), 0x030201u);
  EXPECT_EQ(s->ReadRgb(0, 0), 0u);
  ASSERT_EQ(s->CopyFromImage({px, 2, 2, 8}, -1, -1), 0);
  EXPECT_EQ(s->ReadRgb(0, 0), 0x0C0B0Au);
}

TEST_F(SurfaceTest, MipChainAndReferences) {
  auto top = Make(8, 4, FormatX8R8G8B8(), 4);
  std::vector<std::uint32_t> widths;
  Ref<Surface> level = top;
  while (level) {
    widths.push_back(level->width());
    Ref<Surface> next;
    if (level->GetAttachedSurface({DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0}, next.put()) != 0) break;
    level = next;
  }
  EXPECT_EQ(widths, (std::vector<std::uint32_t>{8, 4, 2, 1}));
  // Each surface holds its DirectDraw object.
  const auto before = dd->references();
  auto extra = Make(1, 1);
  EXPECT_EQ(dd->references(), before + 1);
  extra.reset();
  EXPECT_EQ(dd->references(), before);
}

TEST(Matrices, RowVectorConventions) {
  // A quarter turn about Y takes +x to -z... in row-vector form:
  // (1,0,0) * RotY(90) = (cos, 0, -sin) = (0, 0, -1).
  const Vector3 p = TransformCoord({1, 0, 0}, RotationY(90 * kDegreesToRadians));
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.z, -1, 1e-6);
  // Leftmost applies first: scale then translate.
  const Matrix m = Multiply(ScalingMatrix(2, 2, 2), TranslationMatrix(1, 0, 0));
  EXPECT_EQ(TransformCoord({1, 1, 1}, m), (Vector3{3, 2, 2}));
  // Looking from the origin along +x puts a point ahead at positive view z.
  const Matrix view = LookAtLH({0, 0, 0}, {10, 0, 0}, {0, 1, 0});
  const Vector3 ahead = TransformCoord({5, 0, 0}, view);
  EXPECT_NEAR(ahead.z, 5, 1e-5);
  const Vector3 left = TransformCoord({0, 0, 1}, view);
  EXPECT_NEAR(left.x, -1, 1e-5);  // +z is to the left when facing +x (left-handed)
}

}  // namespace
