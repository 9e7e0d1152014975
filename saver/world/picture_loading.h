#pragma once
// The picture a walk decision chooses is decoded on a worker thread, so
// the frame it is chosen in does not stall; the frame thread only puts the
// finished picture on the texture, as soon as it is ready and at the
// latest when the world first shows it.

#include <future>
#include <memory>
#include <optional>

#include "platform/gfx/device.h"
#include "saver/engine/image_decoder.h"

namespace saver::world {

struct CorridorScene;

struct PictureJob {
  int number = -1;
  std::future<std::optional<engine::DecodedImage>> image;
};

// Starts decoding picture number in the background (replacing any job not
// yet collected).
void StartPictureLoad(CorridorScene& scene, int number);
// Puts a finished picture on the scene's picture texture. With wait the
// frame waits for a picture still being decoded.
void CollectPicture(CorridorScene& scene, platform::gfx::Device* device, bool wait);

}  // namespace saver::world
