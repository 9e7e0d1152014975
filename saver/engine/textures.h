#pragma once
// Texture surfaces for the saver: creation in the device's texture format,
// loading from the program's TEXTURES resources through FreeImage, blank and
// mip-mapped textures for content the saver draws itself.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gfx/device.h"
#include "platform/gfx/ref.h"
#include "platform/gfx/surface.h"

namespace saver::engine {

using platform::gfx::HRESULT;
using platform::gfx::S_OK;

// A reference to one texture, or empty. Every user accepts an empty slot.
// Copying a slot shares the texture (one more reference).
using TextureSlot = platform::gfx::Ref<platform::gfx::Surface>;

// Creates a texture of at least width x height in the device's format: the
// first plain 32-bit RGB texture format the device offers, else the first
// plain 16-bit one (never alpha, luminance, bump or FourCC formats).
// Raised to powers of two / made square when the device's texture caps ask
// for it. levels > 0 makes a mip chain of that many levels. Hardware devices
// get managed textures, the others system-memory ones.
HRESULT CreateTexture(platform::gfx::Device* device, std::uint32_t width, std::uint32_t height,
                      std::uint32_t levels, TextureSlot& out);

// Loads resource TEXTURES/id into the slot. The decoder name is a file name
// whose extension picks the image decoder ("x.jpg", "x.bmp"). A missing
// resource leaves the slot untouched; any later failure leaves it empty.
// A picture smaller than a power-of-two texture sits in its top-left corner.
HRESULT LoadTexture(TextureSlot& slot, platform::gfx::Device* device, std::int64_t resource_id,
                    std::string_view decoder_name);
// The same from bytes already at hand (tests, fixtures).
HRESULT LoadTextureFromBytes(TextureSlot& slot, platform::gfx::Device* device,
                             std::span<const std::uint8_t> bytes, std::string_view decoder_name);
// Loads and stretches the whole picture into an edge x edge texture.
HRESULT LoadTextureFitted(TextureSlot& slot, platform::gfx::Device* device,
                          std::int64_t resource_id, std::string_view decoder_name,
                          std::uint32_t edge);
HRESULT LoadTextureFittedFromBytes(TextureSlot& slot, platform::gfx::Device* device,
                                   std::span<const std::uint8_t> bytes,
                                   std::string_view decoder_name, std::uint32_t edge);
// A new texture holding a decoded picture (the GDI copy).
HRESULT CreateTextureFromImage(platform::gfx::Device* device, const platform::gfx::ImageView& image,
                               TextureSlot& out);
// An empty texture (pixels 0) of the device format.
HRESULT CreateBlankTexture(TextureSlot& slot, platform::gfx::Device* device, std::uint32_t width,
                           std::uint32_t height);
// A mip-mapped texture with every level cleared to 0.
HRESULT CreateMipTexture(TextureSlot& slot, platform::gfx::Device* device, std::uint32_t width,
                         std::uint32_t height, std::uint32_t levels);
// Fills the surface's memory (pitch x height bytes) with 0.
HRESULT ClearSurface(platform::gfx::Surface* surface);

}  // namespace saver::engine
