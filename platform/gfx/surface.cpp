/*
 * Implements DirectDraw surfaces. Memory surfaces keep their pixels in pixels_, each row width
 * times bytes per pixel, while the primary and back-buffer surfaces hand presentation to the
 * parent's backend. Most public methods first log themselves through Trace on the parent's sink
 * and return early when that fails, then check kind, lost and locked state. Every pixel write ends
 * in MarkChanged so version_ and ChainVersion rise. DropPixels frees pixels the backend holds, and
 * HoldPixels, called before each access, reads them back. The mip chain and the attached surface
 * are owned through Ref members.
 */
#include "platform/gfx/surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/gfx/ddraw.h"

namespace platform::gfx {
namespace {

// Shared by all surfaces and atomic, so serials stay unique across threads. Starting at 1 keeps 0
// free, which Blt logs for a null source.
std::atomic<std::uint64_t> g_next_serial{1};

// Tests only the mip bit, so in GetAttachedSurface a mip request wins over any back-buffer or
// z-buffer bit in the same caps.
bool IsMipRequest(const SurfaceCaps& caps) {
  return (caps.caps & DDSCAPS_MIPMAP) != 0;
}

// The whole surface, or the given rectangle clipped to it; false when empty.
bool ResolveRect(const Rect* r, std::uint32_t w, std::uint32_t h, Rect* out) {
  Rect whole{0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
  *out = r ? *r : whole;
  // A rectangle is rejected when right is not beyond left or bottom is not beyond top; for example
  // {5, 5, 5, 10} is empty. Callers check bounds themselves.
  return out->right > out->left && out->bottom > out->top;
}

}  // namespace

Surface::Surface(DirectDraw* parent, SurfaceKind kind, const SurfaceDesc& desc)
    : parent_(Ref<DirectDraw>::Share(parent)), kind_(kind), desc_(desc),
      serial_(g_next_serial++) {
  // Callers never get a pointer to the buffer through desc_; Lock fills bits only in the copy it
  // hands out.
  desc_.bits = nullptr;
  if (kind_ == SurfaceKind::Memory) {
    const std::uint32_t bpp = desc_.format.bit_count / 8;
    // Rows are packed with no padding: a 640-wide 16-bit surface gets a pitch of 1280 bytes and
    // 1280 * height zeroed bytes.
    desc_.pitch = static_cast<std::int32_t>(desc_.width * bpp);
    pixels_.assign(static_cast<std::size_t>(desc_.pitch) * desc_.height, 0);
  }
  desc_.flags |= DDSD_PITCH;
  // Called last, once desc_ and the pixels are set up.
  if (parent_) parent_->SurfaceCreated(this);
}

Surface::~Surface() {
  // The chained and attached surfaces are released while parent_ is still held. parent_ itself is
  // released only after this body, so the parent is alive during SurfaceDestroyed.
  next_level_.reset();
  attached_.reset();
  if (parent_) parent_->SurfaceDestroyed(this);
}

CallSink* Surface::sink() const { return parent_ ? parent_->sink() : nullptr; }

void Surface::DropPixels() {
  // Refuses non-memory surfaces, surfaces already dropped or once read back, a locked surface
  // whose pointer is still out, and any surface with a next mip level.
  if (kind_ != SurfaceKind::Memory || dropped_ || read_back_ || locked_ || next_level_) return;
  // Swapping with an empty vector frees the capacity, which clear would keep.
  std::vector<std::uint8_t>().swap(pixels_);
  dropped_ = true;
}

bool Surface::HoldPixels() const {
  if (!dropped_) return true;
  // Allocates the full pitch * height before asking the backend. On failure pixels_ stays empty
  // and dropped_ stays true, so a later access tries again.
  std::vector<std::uint8_t> back(static_cast<std::size_t>(desc_.pitch) * desc_.height);
  if (!parent_ || !parent_->backend().ReadBackPixels(*this, back.data())) return false;
  pixels_ = std::move(back);
  dropped_ = false;
  // Setting read_back_ makes DropPixels refuse from now on, so a texture changed after its upload
  // keeps its pixels.
  read_back_ = true;
  return true;
}

HRESULT Surface::GetSurfaceDesc(SurfaceDesc* out) {
  if (HRESULT hr = Trace(sink(), "GetSurfaceDesc", this); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = desc_;
  out->bits = nullptr;
  return DD_OK;
}

HRESULT Surface::Lock(const Rect* rect, SurfaceDesc* out, std::uint32_t flags) {
  if (HRESULT hr = Trace(sink(), "Lock", this, {double(flags)}); FAILED(hr)) return hr;
  // Only whole-surface locks are taken; any rectangle is rejected.
  if (!out || rect) return DDERR_INVALIDPARAMS;
  if (kind_ != SurfaceKind::Memory) return DDERR_UNSUPPORTED;
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  // A failed readback is reported as a lost surface. The pointer given out stays valid until
  // Unlock, because DropPixels refuses a locked surface.
  if (!HoldPixels()) return DDERR_SURFACELOST;
  locked_ = true;
  *out = desc_;
  out->bits = pixels_.data();
  return DD_OK;
}

HRESULT Surface::Unlock(const Rect*) {
  if (HRESULT hr = Trace(sink(), "Unlock", this); FAILED(hr)) return hr;
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // The version rises even if nothing was written, so the backend treats the surface as changed.
  MarkChanged();
  return DD_OK;
}

std::uint32_t Surface::RawPixel(std::uint32_t x, std::uint32_t y) const {
  // There are no bounds checks: x and y must lie inside the surface and the pixels must be held.
  // Any bit count other than 16 is read as four bytes, and memcpy avoids alignment assumptions.
  const std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(y) * desc_.pitch;
  if (desc_.format.bit_count == 16) {
    std::uint16_t v;
    std::memcpy(&v, p + x * 2, 2);
    return v;
  }
  std::uint32_t v;
  std::memcpy(&v, p + x * 4, 4);
  return v;
}

void Surface::WritePixel(std::uint32_t x, std::uint32_t y, std::uint32_t raw) {
  std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(y) * desc_.pitch;
  if (desc_.format.bit_count == 16) {
    const auto v = static_cast<std::uint16_t>(raw);
    std::memcpy(p + x * 2, &v, 2);
  } else {
    std::memcpy(p + x * 4, &raw, 4);
  }
}

std::uint32_t Surface::ReadRgb(std::uint32_t x, std::uint32_t y) const {
  // Returns 0, the same as black, when dropped pixels cannot be read back.
  if (!HoldPixels()) return 0;
  const std::uint32_t raw = RawPixel(x, y);
  if (desc_.format.bit_count == 16) {
    // Each channel is scaled up to 0..255 with truncation. For example, raw 0xF800 gives r = 31
    // and so 0xFF0000, while green 32 gives 32 * 255 / 63 = 129.
    const std::uint32_t r = (raw >> 11) & 31, g = (raw >> 5) & 63, b = raw & 31;
    return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
  }
  // The top byte is the unused X byte and is masked off.
  return raw & 0x00FFFFFFu;
}

std::uint32_t Surface::PackRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
  if (desc_.format.bit_count == 16) {
    // The low bits of each channel are dropped: (255, 128, 0) packs to 31 << 11 | 32 << 5 =
    // 0xFC00.
    return (static_cast<std::uint32_t>(r >> 3) << 11) | (static_cast<std::uint32_t>(g >> 2) << 5) |
           static_cast<std::uint32_t>(b >> 3);
  }
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

HRESULT Surface::Blt(const Rect* dst_rect, Surface* src, const Rect* src_rect,
                     std::uint32_t flags) {
  // Logs the source's serial, or 0 when src is null, together with the flags, before any argument
  // is checked.
  if (HRESULT hr = Trace(sink(), "Blt", this,
                         {double(src ? src->serial() : 0), double(flags)});
      FAILED(hr)) {
    return hr;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  if (lost_ || src->lost_) return DDERR_SURFACELOST;
  if (kind_ == SurfaceKind::Primary) {
    // Windowed presentation of the back buffer.
    if (src->kind_ != SurfaceKind::BackBuffer || !parent_) return DDERR_UNSUPPORTED;
    // Rectangles and flags are ignored here; the result is the backend's Present result.
    return parent_->backend().Present();
  }
  if (kind_ != SurfaceKind::Memory || src->kind_ != SurfaceKind::Memory) return DDERR_UNSUPPORTED;
  if (locked_ || src->locked_) return DDERR_SURFACEBUSY;
  if (!HoldPixels() || !src->HoldPixels()) return DDERR_SURFACELOST;
  Rect d, s;
  if (!ResolveRect(dst_rect, width(), height(), &d) ||
      !ResolveRect(src_rect, src->width(), src->height(), &s)) {
    return DDERR_INVALIDPARAMS;
  }
  // The source rectangle must lie inside src. The destination may extend past this surface and is
  // clipped by the loop bounds below.
  if (s.left < 0 || s.top < 0 || s.right > static_cast<std::int32_t>(src->width()) ||
      s.bottom > static_cast<std::int32_t>(src->height())) {
    return DDERR_INVALIDPARAMS;
  }
  const bool keyed = (flags & DDBLT_KEYSRC) != 0;
  if (keyed && !src->has_color_key_) return DDERR_INVALIDPARAMS;
  const bool same_format = src->desc_.format.bit_count == desc_.format.bit_count;
  for (std::int32_t y = std::max(d.top, 0); y < std::min<std::int32_t>(d.bottom, height()); ++y) {
    // Nearest sampling uses 64-bit products so large sizes do not overflow. For example, a 100-row
    // source stretched onto 200 rows reads source row 75 for destination row 150.
    const auto sy = static_cast<std::uint32_t>(
        s.top + static_cast<std::int64_t>(y - d.top) * s.height() / d.height());
    for (std::int32_t x = std::max(d.left, 0); x < std::min<std::int32_t>(d.right, width());
         ++x) {
      const auto sx = static_cast<std::uint32_t>(
          s.left + static_cast<std::int64_t>(x - d.left) * s.width() / d.width());
      const std::uint32_t raw = src->RawPixel(sx, sy);
      // The colour key is an inclusive range of raw source values, compared before any format
      // conversion.
      if (keyed && raw >= src->color_key_.low && raw <= src->color_key_.high) continue;
      std::uint32_t out = raw;
      if (!same_format) {
        // Copies between 16 and 32 bits go through 0x00RRGGBB, so 32 to 16 bits loses the low bits
        // of each channel.
        const std::uint32_t rgb = src->ReadRgb(sx, sy);
        out = PackRgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                      static_cast<std::uint8_t>(rgb));
      }
      WritePixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), out);
    }
  }
  MarkChanged();
  return DD_OK;
}

HRESULT Surface::ColorFill(const Rect* dst_rect, std::uint32_t pixel) {
  if (HRESULT hr = Trace(sink(), "ColorFill", this, {double(pixel)}); FAILED(hr)) return hr;
  if (kind_ != SurfaceKind::Memory) return DDERR_UNSUPPORTED;
  if (lost_ || !HoldPixels()) return DDERR_SURFACELOST;
  Rect d;
  if (!ResolveRect(dst_rect, width(), height(), &d)) return DDERR_INVALIDPARAMS;
  // The raw value is written with no format conversion; a 16-bit surface keeps only its low 16
  // bits.
  for (std::int32_t y = std::max(d.top, 0); y < std::min<std::int32_t>(d.bottom, height()); ++y)
    for (std::int32_t x = std::max(d.left, 0); x < std::min<std::int32_t>(d.right, width()); ++x)
      WritePixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), pixel);
  MarkChanged();
  return DD_OK;
}

HRESULT Surface::Flip(Surface*, std::uint32_t flags) {
  if (HRESULT hr = Trace(sink(), "Flip", this, {double(flags)}); FAILED(hr)) return hr;
  // The target override is ignored; the only case that presents is a primary with an attached back
  // buffer.
  if (kind_ != SurfaceKind::Primary || !attached_ || !parent_) return DDERR_UNSUPPORTED;
  if (lost_ || attached_->lost_) return DDERR_SURFACELOST;
  return parent_->backend().Present();
}

HRESULT Surface::GetAttachedSurface(const SurfaceCaps& caps, Surface** out) {
  if (HRESULT hr = Trace(sink(), "GetAttachedSurface", this, {double(caps.caps)}); FAILED(hr))
    return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // out was cleared first, so every failure leaves it null.
  Surface* found = nullptr;
  if (IsMipRequest(caps)) {
    found = next_level_.get();
  } else if ((caps.caps & DDSCAPS_BACKBUFFER) && kind_ == SurfaceKind::Primary) {
    found = attached_.get();
  } else if ((caps.caps & DDSCAPS_ZBUFFER) && kind_ == SurfaceKind::BackBuffer) {
    found = attached_.get();
  }
  if (!found) return DDERR_NOTFOUND;
  // The added reference belongs to the caller, who must release it.
  found->AddRef();
  *out = found;
  return DD_OK;
}

HRESULT Surface::AddAttachedSurface(Surface* surface) {
  if (HRESULT hr = Trace(sink(), "AddAttachedSurface", this); FAILED(hr)) return hr;
  if (!surface || kind_ != SurfaceKind::BackBuffer || surface->kind_ != SurfaceKind::ZBuffer)
    return DDERR_INVALIDPARAMS;
  // Replaces any earlier z-buffer; the Ref assignment releases the old one.
  attached_ = Ref<Surface>::Share(surface);
  return DD_OK;
}

HRESULT Surface::SetColorKey(std::uint32_t flags, const ColorKey* key) {
  if (HRESULT hr = Trace(sink(), "SetColorKey", this, {double(flags)}); FAILED(hr)) return hr;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  // A null key removes the colour key; the old range stays in color_key_ but is ignored.
  has_color_key_ = key != nullptr;
  if (key) color_key_ = *key;
  return DD_OK;
}

HRESULT Surface::GetColorKey(std::uint32_t flags, ColorKey* key) {
  // Not traced, so it never appears in a recorded call log.
  if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
  if (!has_color_key_) return DDERR_NOTFOUND;
  *key = color_key_;
  return DD_OK;
}

HRESULT Surface::SetClipper(Clipper* clipper) {
  if (HRESULT hr = Trace(sink(), "SetClipper", this); FAILED(hr)) return hr;
  // Holds a reference of its own; null detaches the current clipper.
  clipper_ = Ref<Clipper>::Share(clipper);
  return DD_OK;
}

HRESULT Surface::IsLost() { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT Surface::Restore() {
  // Clears the flag only; pixel contents are left as they are.
  lost_ = false;
  return DD_OK;
}

HRESULT Surface::GetDDInterface(DirectDraw** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = parent_.get();
  if (*out) (*out)->AddRef();
  // Fails only when the surface has no parent.
  return *out ? DD_OK : DDERR_GENERIC;
}

HRESULT Surface::CopyFromImage(const ImageView& image, std::int32_t x0, std::int32_t y0) {
  if (HRESULT hr = Trace(sink(), "CopyFromImage", this, {double(image.width), double(image.height)});
      FAILED(hr)) {
    return hr;
  }
  if (kind_ != SurfaceKind::Memory || !image.bgra) return DDERR_INVALIDPARAMS;
  if (lost_ || !HoldPixels()) return DDERR_SURFACELOST;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Each pixel is clipped to the surface, using 64-bit positions so offsets near the int32 range
    // do not overflow. An image placed at x = -2 skips its first two columns.
    const std::int64_t ty = y0 + static_cast<std::int64_t>(y);
    if (ty < 0 || ty >= static_cast<std::int64_t>(height())) continue;
    const std::uint8_t* row = image.bgra + static_cast<std::size_t>(y) * image.pitch;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::int64_t tx = x0 + static_cast<std::int64_t>(x);
      if (tx < 0 || tx >= static_cast<std::int64_t>(width())) continue;
      const std::uint8_t* p = row + x * 4;
      // Bytes come as B, G, R, so p[2] is red.
      WritePixel(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty),
                 PackRgb(p[2], p[1], p[0]));
    }
  }
  MarkChanged();
  return DD_OK;
}

std::uint64_t Surface::ChainVersion() const {
  // Versions only grow, so a change to any level raises the sum; for example, levels at versions 3
  // and 1 give 4.
  std::uint64_t sum = 0;
  for (const Surface* s = this; s; s = s->next_level_.get()) sum += s->version_;
  return sum;
}

}  // namespace platform::gfx
