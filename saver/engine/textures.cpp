/*
 * Creates texture surfaces that suit the current device and fills them with decoded pictures.
 * CreateTexture is the one place a surface is made: it reads the device caps, picks a plain RGB
 * format and asks the DirectDraw object behind the render target for the surface. Every other
 * function builds on it, whether it decodes resource bytes, copies pixels in, stretches through a
 * temporary texture with Blt or clears memory. A slot passed in is emptied before any step that
 * can fail, except when the resource itself is missing.
 */
#include "saver/engine/textures.h"

#include <cstring>

#include "platform/gfx/ddraw.h"
#include "platform/resources/resources.h"
#include "saver/engine/image_decoder.h"

namespace saver::engine {
namespace gfx = platform::gfx;

namespace {

std::uint32_t NextPowerOfTwo(std::uint32_t v) {
  std::uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

bool IsPlainRgb(const gfx::PixelFormat& f) {
  return (f.flags & gfx::DDPF_RGB) &&
         !(f.flags & (gfx::DDPF_LUMINANCE | gfx::DDPF_BUMPDUDV | gfx::DDPF_FOURCC |
                      gfx::DDPF_ALPHAPIXELS)) &&
         f.fourcc == 0;
}

}  // namespace

HRESULT CreateTexture(gfx::Device* device, std::uint32_t width, std::uint32_t height,
                      std::uint32_t levels, TextureSlot& out) {
  // Emptied first, so any early return leaves the caller with no texture.
  out.reset();
  if (!device || width == 0 || height == 0) return gfx::E_INVALIDARG;
  gfx::DeviceDesc caps;
  if (HRESULT hr = device->GetCaps(&caps); gfx::FAILED(hr)) return hr;

  gfx::SurfaceDesc desc;
  // A mip chain needs the complex and mipmap caps plus a level count; a single-level texture asks
  // for a texture stage instead.
  if (levels > 0) {
    desc.flags = gfx::DDSD_CAPS | gfx::DDSD_HEIGHT | gfx::DDSD_WIDTH | gfx::DDSD_PIXELFORMAT |
                 gfx::DDSD_MIPMAPCOUNT;
    desc.caps.caps = gfx::DDSCAPS_TEXTURE | gfx::DDSCAPS_COMPLEX | gfx::DDSCAPS_MIPMAP;
    desc.mipmap_count = levels;
  } else {
    desc.flags = gfx::DDSD_CAPS | gfx::DDSD_HEIGHT | gfx::DDSD_WIDTH | gfx::DDSD_PIXELFORMAT |
                 gfx::DDSD_TEXTURESTAGE;
    desc.caps.caps = gfx::DDSCAPS_TEXTURE;
  }
  if (caps.id == gfx::DeviceId::HAL || caps.id == gfx::DeviceId::TnLHAL) {
    desc.caps.caps2 |= gfx::DDSCAPS2_TEXTUREMANAGE;
  } else {
    desc.caps.caps |= gfx::DDSCAPS_SYSTEMMEMORY;
  }
  desc.width = width;
  desc.height = height;
  // Power-of-two rounding comes before squaring: 300 x 200 becomes 512 x 256, then 512 x 512 on a
  // square-only device.
  if (caps.texture_caps & gfx::D3DPTEXTURECAPS_POW2) {
    desc.width = NextPowerOfTwo(desc.width);
    desc.height = NextPowerOfTwo(desc.height);
  }
  if (caps.texture_caps & gfx::D3DPTEXTURECAPS_SQUAREONLY) {
    desc.width = desc.height = std::max(desc.width, desc.height);
  }

  std::vector<gfx::PixelFormat> formats;
  if (HRESULT hr = device->EnumTextureFormats(&formats); gfx::FAILED(hr)) return hr;
  const gfx::PixelFormat* chosen = nullptr;
  // The whole format list is searched for 32 bits before 16 is tried, so a 16-bit format listed
  // first still loses to any plain 32-bit one.
  for (std::uint32_t bits : {32u, 16u}) {
    for (const auto& f : formats) {
      if (f.bit_count == bits && IsPlainRgb(f)) {
        chosen = &f;
        break;
      }
    }
    if (chosen) break;
  }
  if (!chosen) return gfx::E_FAIL;
  desc.format = *chosen;

  gfx::Ref<gfx::Surface> target;
  gfx::Ref<gfx::DirectDraw> dd;
  // The surface is created by the DirectDraw object behind the device's render target, so the
  // texture comes from the same DirectDraw object as the target.
  if (HRESULT hr = device->GetRenderTarget(target.put()); gfx::FAILED(hr) || !target)
    return gfx::E_FAIL;
  if (HRESULT hr = target->GetDDInterface(dd.put()); gfx::FAILED(hr)) return hr;
  return dd->CreateSurface(desc, out.put());
}

HRESULT CreateTextureFromImage(gfx::Device* device, const gfx::ImageView& image, TextureSlot& out) {
  if (HRESULT hr = CreateTexture(device, image.width, image.height, 0, out); gfx::FAILED(hr))
    return hr;
  // The picture is copied at 0,0, so in a texture rounded up past the picture's size it fills only
  // the top-left part.
  if (HRESULT hr = out->CopyFromImage(image, 0, 0); gfx::FAILED(hr)) {
    out.reset();
    return hr;
  }
  return S_OK;
}

HRESULT LoadTextureFromBytes(TextureSlot& slot, gfx::Device* device,
                             std::span<const std::uint8_t> bytes, std::string_view decoder_name) {
  slot.reset();
  const std::optional<DecodedImage> image = DecodeImage(bytes, decoder_name);
  if (!image) return gfx::E_FAIL;
  return CreateTextureFromImage(device, image->view(), slot);
}

HRESULT LoadTexture(TextureSlot& slot, gfx::Device* device, std::int64_t resource_id,
                    std::string_view decoder_name) {
  const auto bytes = platform::resources::FindResource(platform::resources::kTextures, resource_id);
  if (!bytes) return gfx::E_FAIL;  // the slot stays as it was
  return LoadTextureFromBytes(slot, device, *bytes, decoder_name);
}

HRESULT LoadTextureFittedFromBytes(TextureSlot& slot, gfx::Device* device,
                                   std::span<const std::uint8_t> bytes,
                                   std::string_view decoder_name, std::uint32_t edge) {
  slot.reset();
  const std::optional<DecodedImage> image = DecodeImage(bytes, decoder_name);
  if (!image) return gfx::E_FAIL;
  // The picture first goes into a texture of its own size, rounded as the device requires. Blt
  // then stretches only the picture's rectangle, leaving out any padding, onto the whole edge x
  // edge target, and the temporary is released on return.
  TextureSlot temporary;
  if (HRESULT hr = CreateTextureFromImage(device, image->view(), temporary); gfx::FAILED(hr))
    return hr;
  if (HRESULT hr = CreateBlankTexture(slot, device, edge, edge); gfx::FAILED(hr)) return hr;
  const gfx::Rect source{0, 0, static_cast<std::int32_t>(image->width),
                         static_cast<std::int32_t>(image->height)};
  const gfx::Rect target{0, 0, static_cast<std::int32_t>(edge), static_cast<std::int32_t>(edge)};
  if (HRESULT hr = slot->Blt(&target, temporary.get(), &source, gfx::DDBLT_WAIT); gfx::FAILED(hr)) {
    slot.reset();
    return hr;
  }
  return S_OK;
}

HRESULT LoadTextureFitted(TextureSlot& slot, gfx::Device* device, std::int64_t resource_id,
                          std::string_view decoder_name, std::uint32_t edge) {
  const auto bytes = platform::resources::FindResource(platform::resources::kTextures, resource_id);
  if (!bytes) return gfx::E_FAIL;
  return LoadTextureFittedFromBytes(slot, device, *bytes, decoder_name, edge);
}

HRESULT CreateBlankTexture(TextureSlot& slot, gfx::Device* device, std::uint32_t width,
                           std::uint32_t height) {
  return CreateTexture(device, width, height, 0, slot);
}

HRESULT CreateMipTexture(TextureSlot& slot, gfx::Device* device, std::uint32_t width,
                         std::uint32_t height, std::uint32_t levels) {
  if (HRESULT hr = CreateTexture(device, width, height, levels, slot); gfx::FAILED(hr)) return hr;
  gfx::Ref<gfx::Surface> level = slot;
  // Follows the chain through the attached mipmap surfaces, stopping after levels surfaces or at
  // the first level that has no further attachment.
  for (std::uint32_t i = 0; i < levels && level; ++i) {
    ClearSurface(level.get());
    gfx::Ref<gfx::Surface> next;
    const gfx::SurfaceCaps caps{gfx::DDSCAPS_TEXTURE | gfx::DDSCAPS_MIPMAP, 0};
    if (gfx::FAILED(level->GetAttachedSurface(caps, next.put()))) break;
    level = next;
  }
  return S_OK;
}

HRESULT ClearSurface(gfx::Surface* surface) {
  if (!surface) return gfx::E_INVALIDARG;
  gfx::SurfaceDesc desc;
  if (HRESULT hr = surface->Lock(nullptr, &desc, gfx::DDLOCK_WAIT); gfx::FAILED(hr)) return hr;
  // Uses the pitch rather than width times pixel size because rows may be padded; the lock covers
  // the whole surface.
  std::memset(desc.bits, 0, static_cast<std::size_t>(desc.pitch) * desc.height);
  return surface->Unlock(nullptr);
}

}  // namespace saver::engine
