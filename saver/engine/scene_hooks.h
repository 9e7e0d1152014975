#pragma once
// How the renderer calls into the scene without linking it: the host fills
// these in with the scene's functions before StartRenderer. An empty hook
// does nothing (and scene_init counts as success).

#include <functional>

#include "platform/gfx/types.h"

namespace platform::gfx {
class Device;
}

namespace saver::engine {

struct SceneHooks {
  // The scene's one-time initialisation (it loads the models), run first in
  // StartRenderer before any device exists. A negative result aborts the
  // start (StartRenderer returns E_FAIL).
  std::function<platform::gfx::HRESULT()> scene_init;
  // Creates the scene's generated glyph (code) texture on the new device.
  // Called twice while the textures load: right after the glyph font was
  // cut, and again after the last texture.
  std::function<void(platform::gfx::Device*)> init_effect_object;
  // Releases every device object the scene holds (textures it took from
  // the table, its code texture). Called before the device goes away, in
  // StopRenderer and after a failed device set-up.
  std::function<void()> release_device_objects;
  // The scene's final clean-up, in StopRenderer after the release.
  std::function<void()> final_cleanup;
  // Called by RestoreAllSurfaces after the surfaces came back.
  std::function<void()> restore_surfaces;
  // Run once the textures are loaded (not in preview): draws what the
  // scene will draw, out of sight, so that first uses do not stall frames.
  std::function<void(platform::gfx::Device*)> warm_up;
};

}  // namespace saver::engine
