#pragma once
// The fixed set of textures loaded once the device exists, and the world
// pictures loaded by picture number.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/gfx/device.h"
#include "saver/engine/image_decoder.h"
#include "saver/engine/overlay.h"
#include "saver/engine/scene_hooks.h"
#include "saver/engine/textures.h"

namespace saver::engine {

inline constexpr int kTextureSteps = 44;
inline constexpr int kWorldPictureStep = 34;
inline constexpr std::uint32_t kWorldPictureEdge = 1024;

struct TextureTable {
  // Characters of the overlay: digits 0-9, ':' (10), '.' (11). Steps 1-12.
  std::array<TextureSlot, 12> characters;
  // The glyph font (sheet of step 19, glyphs cut in step 20).
  GlyphFont font;
  // Every loading step's texture by its step number 1..44 (index 0 unused).
  // Steps 1-12 share the characters' textures, 19 the font sheet; steps
  // 20, 21 and 44 hold nothing, and neither does 34, the world picture's:
  // each visit to a picture world decodes the picture it shows, so one
  // loaded at start would be replaced before it ever showed.
  std::array<TextureSlot, kTextureSteps + 1> steps;

  // The slot of a step, or null outside 1..44.
  TextureSlot* ByStep(int step);
  // The slot of the first step that loads this TEXTURES id (null if none).
  TextureSlot* ByResource(std::int64_t resource_id);
  // Releases every texture (the table stays usable).
  void ReleaseAll();
};

struct TextureStep {
  int step;
  std::int64_t resource_id;  // -1: not a resource
  const char* decoder_name;
};
// The 44 steps: resource and decoder name of each (-1 for step 34, whose
// picture each visit chooses).
const std::array<TextureStep, kTextureSteps>& TextureSteps();

// TEXTURES id of a world picture (0..11), or -1.
std::int64_t WorldPictureResource(int picture_number);
// Loads world picture number n fitted into 1024 x 1024; other numbers load
// nothing and leave the slot as it was.
HRESULT LoadWorldPicture(TextureSlot& slot, platform::gfx::Device* device, int picture_number);
// The same in two halves. Decoding and fitting needs no device and may run
// on any thread (nullopt for an unknown number or a failed decode); the
// upload puts the fitted picture on a texture.
std::optional<DecodedImage> DecodeWorldPicture(int picture_number);
HRESULT UploadWorldPicture(TextureSlot& slot, platform::gfx::Device* device,
                           const DecodedImage& fitted);
// The image stretched to width x height, each pixel taken from the nearest
// source pixel (as a stretching Blt takes it).
DecodedImage StretchImage(const DecodedImage& image, std::uint32_t width, std::uint32_t height);

// Loads the 44 steps in order; the scene's init_effect_object hook runs at
// steps 21 and 44. Failures leave slots empty and loading goes on.
void LoadAllTextures(platform::gfx::Device* device, TextureTable& table, const SceneHooks& hooks);

}  // namespace saver::engine
