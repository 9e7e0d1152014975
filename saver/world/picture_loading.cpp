#include "saver/world/picture_loading.h"

#include <chrono>

#include "platform/system/system.h"
#include "saver/engine/texture_table.h"
#include "saver/world/corridor_scene.h"

namespace saver::world {

void StartPictureLoad(CorridorScene& scene, int number) {
  // Pictures show only once the new one is in, so the last one can go now,
  // before the new one is decoded beside it.
  scene.picture_texture.reset();
  auto job = std::make_shared<PictureJob>();
  job->number = number;
  job->image = std::async(std::launch::async, [number] {
    // Needed only when the world shows, seconds later: the frames come first.
    platform::system::LowerThreadPriority();
    return engine::DecodeWorldPicture(number);
  });
  scene.picture_job = std::move(job);
}

void CollectPicture(CorridorScene& scene, platform::gfx::Device* device, bool wait) {
  const std::shared_ptr<PictureJob> job = scene.picture_job;
  if (!job || !device) return;
  if (!wait && job->image.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  scene.picture_job.reset();
  const std::optional<engine::DecodedImage> fitted = job->image.get();
  if (fitted) {
    engine::UploadWorldPicture(scene.picture_texture, device, *fitted);
  } else {
    scene.picture_texture.reset();
  }
}

}  // namespace saver::world
