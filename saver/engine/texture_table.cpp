/*
 * Describes the 44-step texture load and fills a TextureTable from it. TextureSteps is the fixed
 * table of step, TEXTURES id and decoder name. LoadAllTextures walks that table in order on the
 * new device, lets one texture be shared between a step slot and a character or the font sheet,
 * and calls the scene's hook on steps that hold no resource. World pictures take their own path: a
 * picture number maps to an id, the picture is decoded and stretched to a square without the
 * device, and only then is it uploaded into a slot.
 */
#include "saver/engine/texture_table.h"

#include <algorithm>

#include "platform/resources/resources.h"

namespace saver::engine {
namespace gfx = platform::gfx;

namespace {

// Indexed by picture number 0..11; WorldPictureResource checks the bounds before reading it.
constexpr std::int64_t kWorldPictures[12] = {242, 239, 240, 249, 250, 241,
                                             243, 244, 245, 246, 247, 248};

constexpr int kCutGlyphsStep = 20;
constexpr int kFontSheetStep = 19;

}  // namespace

const std::array<TextureStep, kTextureSteps>& TextureSteps() {
  static const std::array<TextureStep, kTextureSteps> steps = {{
      {1, 380, "Texture/0.jpg"},       {2, 370, "Texture/1.jpg"},
      {3, 371, "Texture/2.jpg"},       {4, 372, "Texture/3.jpg"},
      {5, 373, "Texture/4.jpg"},       {6, 374, "Texture/5.jpg"},
      {7, 375, "Texture/6.jpg"},       {8, 376, "Texture/7.jpg"},
      {9, 377, "Texture/8.jpg"},       {10, 378, "Texture/9.jpg"},
      {11, 198, "Texture/dbl_pt.jpg"}, {12, 199, "Texture/pt.jpg"},
      {13, 394, "Texture/pt.jpg"},     {14, 396, "Texture/pt.jpg"},
      {15, 395, "Texture/pt.jpg"},     {16, 397, "Texture/pt.jpg"},
      {17, 394, "Texture/pt.jpg"},     {18, 397, "Texture/pt.jpg"},
      {19, 208, "Texture/font3.bmp"},  {20, -1, nullptr},
      {21, -1, nullptr},               {22, 384, "Texture/floor.jpg"},
      {23, 382, "Texture/Bottom.jpg"}, {24, 386, "Texture/Light.jpg"},
      {25, 388, "Texture/Light.bmp"},  {26, 406, "Texture/Light.bmp"},
      {27, 408, "Texture/Light.bmp"},  {28, 410, "Texture/Light.bmp"},
      {29, 391, "Texture/Light.jpg"},  {30, 403, "Texture/Light.bmp"},
      {31, 211, "Texture/Light.bmp"},  {32, 404, "Texture/Light.bmp"},
      {33, 402, "Texture/Light.bmp"},  {34, -1, "SS.jpg"},
      {35, 385, "Texture/Bottom.jpg"}, {36, 411, "Texture/Bottom.jpg"},
      {37, 392, "Texture/Bottom.jpg"}, {38, 391, "Texture/Bottom.jpg"},
      {39, 383, "Texture/Bottom.jpg"}, {40, 383, "Texture/Bottom.jpg"},
      {41, 416, "Texture/Bottom.jpg"}, {42, 415, "Texture/Bottom.jpg"},
      {43, 417, "Texture/Bottom.jpg"}, {44, -1, nullptr},
  }};
  return steps;
}

TextureSlot* TextureTable::ByStep(int step) {
  if (step < 1 || step > kTextureSteps) return nullptr;
  // The index equals the step number because index 0 of steps is never used.
  return &steps[static_cast<std::size_t>(step)];
}

TextureSlot* TextureTable::ByResource(std::int64_t resource_id) {
  // Ids repeat across steps (394 at steps 13 and 17, for instance), so the first match in step
  // order wins.
  for (const TextureStep& s : TextureSteps())
    if (s.resource_id == resource_id) return ByStep(s.step);
  return nullptr;
}

void TextureTable::ReleaseAll() {
  for (auto& c : characters) c.reset();
  for (auto& s : steps) s.reset();
  font.sheet.reset();
  for (auto& g : font.glyphs) g.reset();
}

std::int64_t WorldPictureResource(int picture_number) {
  if (picture_number < 0 || picture_number >= 12) return -1;
  return kWorldPictures[picture_number];
}

HRESULT LoadWorldPicture(TextureSlot& slot, gfx::Device* device, int picture_number) {
  if (WorldPictureResource(picture_number) < 0) return gfx::E_INVALIDARG;
  const std::optional<DecodedImage> fitted = DecodeWorldPicture(picture_number);
  if (!fitted) {
    slot.reset();
    return gfx::E_FAIL;
  }
  return UploadWorldPicture(slot, device, *fitted);
}

DecodedImage StretchImage(const DecodedImage& image, std::uint32_t width, std::uint32_t height) {
  DecodedImage out;
  out.width = width;
  out.height = height;
  out.bgra.resize(static_cast<std::size_t>(width) * height * 4);
  // An empty source gives a zero-filled picture of the requested size instead of dividing by zero
  // below.
  if (image.width == 0 || image.height == 0) return out;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Picks the nearest source row by integer scaling in 64 bits. Fitting 300 rows into 1024, row
    // 512 reads 512 * 300 / 1024 = 150 and the last row, 1023, reads 299, so every index stays
    // inside the source.
    const auto sy = static_cast<std::uint32_t>(static_cast<std::uint64_t>(y) * image.height / height);
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto sx = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) * image.width / width);
      const std::size_t from = (static_cast<std::size_t>(sy) * image.width + sx) * 4;
      const std::size_t to = (static_cast<std::size_t>(y) * width + x) * 4;
      std::copy_n(image.bgra.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  out.bgra.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return out;
}

std::optional<DecodedImage> DecodeWorldPicture(int picture_number) {
  const std::int64_t id = WorldPictureResource(picture_number);
  if (id < 0) return std::nullopt;
  const auto bytes = platform::resources::FindResource(platform::resources::kTextures, id);
  if (!bytes) return std::nullopt;
  // The name only picks the decoder by its .jpg extension; it refers to no file.
  std::optional<DecodedImage> image = DecodeImage(*bytes, "SS.jpg");
  if (!image) return std::nullopt;
  return StretchImage(*image, kWorldPictureEdge, kWorldPictureEdge);
}

HRESULT UploadWorldPicture(TextureSlot& slot, gfx::Device* device, const DecodedImage& fitted) {
  // Releases the previous picture before the new texture is created.
  slot.reset();
  return CreateTextureFromImage(device, fitted.view(), slot);
}

void LoadAllTextures(gfx::Device* device, TextureTable& table, const SceneHooks& hooks) {
  for (const TextureStep& s : TextureSteps()) {
    TextureSlot& slot = table.steps[static_cast<std::size_t>(s.step)];
    if (s.step <= 12) {
      // Steps 1-12 map to characters[0..11], and the step slot then refers to the same texture as
      // that character slot.
      TextureSlot& character = table.characters[static_cast<std::size_t>(s.step - 1)];
      LoadTexture(character, device, s.resource_id, s.decoder_name);
      slot = character;
    } else if (s.step == kFontSheetStep) {
      LoadTexture(table.font.sheet, device, s.resource_id, s.decoder_name);
      slot = table.font.sheet;
    } else if (s.step == kCutGlyphsStep) {
      // Step 20 cuts the font's glyphs; its table row carries no resource to load.
      CutGlyphFont(table.font, device);
    } else if (s.step == 21 || s.step == kTextureSteps) {
      // Steps 21 and 44 carry no resource and only call the scene's hook, so the scene's code
      // texture is built twice, the second time after every other texture exists.
      if (hooks.init_effect_object) hooks.init_effect_object(device);
    } else if (s.step == kWorldPictureStep) {
      // Left empty (see TextureTable::steps).
    } else {
      LoadTexture(slot, device, s.resource_id, s.decoder_name);
    }
  }
}

}  // namespace saver::engine
