#pragma once
// DirectDraw surfaces. Textures and off-screen plain surfaces live in main
// memory in one of two layouts, 16-bit R5G6B5 or 32-bit X8R8G8B8 (little-
// endian, so bytes B, G, R, X), rows top first. Callers change them through
// Lock/Unlock, Blt and CopyFromImage; each change bumps a version so that
// the GL backend uploads a texture only when it changed. Once uploaded, a
// texture's main-memory pixels may be dropped (the backend keeps its own
// copy); any later access reads them back from the backend first.
//
// The primary surface, the back buffer and the z-buffer stand for the
// backend's window and render target: they hold no pixels (Lock fails);
// Flip and Blt onto the primary present the back buffer.

#include <cstdint>
#include <vector>

#include "platform/gfx/ref.h"
#include "platform/gfx/trace.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

class DirectDraw;
class Clipper;

enum class SurfaceKind {
  Memory,      // texture or off-screen plain surface with pixels
  Primary,     // the window
  BackBuffer,  // the render target (full-screen flip chain or windowed off-screen 3D surface)
  ZBuffer,
};

// A decoded picture handed to CopyFromImage: 32-bit pixels, bytes B, G, R, A
// (alpha ignored), rows top first.
struct ImageView {
  const std::uint8_t* bgra = nullptr;
  std::uint32_t width = 0, height = 0;
  std::uint32_t pitch = 0;  // bytes per row
};

class Surface : public Unknown {
 public:
  // Layer-internal construction (DirectDraw::CreateSurface is the API).
  Surface(DirectDraw* parent, SurfaceKind kind, const SurfaceDesc& desc);

  HRESULT GetSurfaceDesc(SurfaceDesc* out);
  // Gives the pixels: out->bits and out->pitch. The rectangle must be null
  // (the whole surface). Memory surfaces only; a second Lock before Unlock
  // fails with DDERR_SURFACEBUSY.
  HRESULT Lock(const Rect* rect, SurfaceDesc* out, std::uint32_t flags);
  HRESULT Unlock(const Rect* rect);
  // Copies src's rectangle (whole surface when null) onto this surface's
  // rectangle (whole surface when null), stretching with nearest sampling.
  // DDBLT_KEYSRC skips source pixels that match src's source colour key.
  // Onto the primary surface from the back buffer: presents (windowed).
  HRESULT Blt(const Rect* dst_rect, Surface* src, const Rect* src_rect, std::uint32_t flags);
  // Fills the rectangle (whole surface when null) with a raw pixel value.
  HRESULT ColorFill(const Rect* dst_rect, std::uint32_t pixel);
  // Full-screen presentation: called on the primary surface.
  HRESULT Flip(Surface* target_override, std::uint32_t flags);
  // Primary: DDSCAPS_BACKBUFFER gives the back buffer. Mip-mapped texture:
  // DDSCAPS_TEXTURE | DDSCAPS_MIPMAP gives the next smaller level.
  // Back buffer: DDSCAPS_ZBUFFER gives the attached z-buffer.
  // The surface returned carries a new reference.
  HRESULT GetAttachedSurface(const SurfaceCaps& caps, Surface** out);
  // Attaches a z-buffer to a back buffer.
  HRESULT AddAttachedSurface(Surface* surface);
  HRESULT SetColorKey(std::uint32_t flags, const ColorKey* key);
  HRESULT GetColorKey(std::uint32_t flags, ColorKey* key);
  HRESULT SetClipper(Clipper* clipper);
  HRESULT IsLost();
  HRESULT Restore();
  HRESULT GetDDInterface(DirectDraw** out);
  // Device-context-like copy of a decoded picture to (x, y), converting
  // into this surface's format and clipping to its size (the GDI BitBlt the
  // loaders used).
  HRESULT CopyFromImage(const ImageView& image, std::int32_t x, std::int32_t y);

  // ---- layer-internal ----
  SurfaceKind kind() const { return kind_; }
  const SurfaceDesc& desc() const { return desc_; }
  std::uint32_t width() const { return desc_.width; }
  std::uint32_t height() const { return desc_.height; }
  std::uint32_t bytes_per_pixel() const { return desc_.format.bit_count / 8; }
  // The pixels, read back from the backend first when they were dropped
  // (null when that fails).
  const std::uint8_t* pixels() const { return HoldPixels() ? pixels_.data() : nullptr; }
  std::uint8_t* mutable_pixels() { return HoldPixels() ? pixels_.data() : nullptr; }
  // Frees the main-memory pixels of a texture whose backend holds a copy.
  // Only for a texture without mip levels whose pixels were never read back
  // before: one that is changed again after its upload (the code texture,
  // glyphs painted from) keeps them from then on.
  void DropPixels();
  // Whether the pixels are in main memory now.
  bool holds_pixels() const { return !dropped_; }
  std::int32_t pitch() const { return desc_.pitch; }
  // Version of this level's pixels; bumps on every change.
  std::uint64_t version() const { return version_; }
  // Sum of the versions of every level of a mip chain (this one first).
  std::uint64_t ChainVersion() const;
  Surface* next_level() const { return next_level_.get(); }
  Surface* attached() const { return attached_.get(); }
  bool has_color_key() const { return has_color_key_; }
  DirectDraw* parent() const { return parent_.get(); }
  void MarkChanged() { ++version_; }
  void SetLost(bool lost) { lost_ = lost; }
  // A stable number for this surface, unique in the process.
  std::uint64_t serial() const { return serial_; }
  // Reads pixel (x, y) as 0x00RRGGBB whatever the format.
  std::uint32_t ReadRgb(std::uint32_t x, std::uint32_t y) const;
  // Converts 8-bit channels into this surface's raw pixel value.
  std::uint32_t PackRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;
  void SetNextLevel(Ref<Surface> next) { next_level_ = std::move(next); }
  void SetAttached(Ref<Surface> s) { attached_ = std::move(s); }

 protected:
  ~Surface() override;

 private:
  // Reads dropped pixels back from the backend; false when it cannot.
  bool HoldPixels() const;
  std::uint32_t RawPixel(std::uint32_t x, std::uint32_t y) const;
  void WritePixel(std::uint32_t x, std::uint32_t y, std::uint32_t raw);
  CallSink* sink() const;

  Ref<DirectDraw> parent_;
  SurfaceKind kind_;
  SurfaceDesc desc_;
  // Mutable: a const read brings dropped pixels back.
  mutable std::vector<std::uint8_t> pixels_;
  mutable bool dropped_ = false;
  mutable bool read_back_ = false;
  std::uint64_t version_ = 1;
  std::uint64_t serial_;
  bool locked_ = false;
  bool lost_ = false;
  bool has_color_key_ = false;
  ColorKey color_key_;
  Ref<Surface> next_level_;  // mip chain
  Ref<Surface> attached_;    // primary -> back buffer, back buffer -> z-buffer
  Ref<Clipper> clipper_;
};

}  // namespace platform::gfx
