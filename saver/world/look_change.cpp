/*
 * Switches the corridor between the plain and coded looks, changing the textures at the peak of a
 * fade so the switch is hidden under full colour.
 */
#include "saver/world/look_change.h"

#include "saver/world/coded_look.h"
#include "saver/world/fade.h"

namespace saver::world {

void ToggleLook(CorridorScene& scene) {
  scene.coded_look = !scene.coded_look;
  const SceneMeshes& m = scene.meshes;
  for (engine::Model* model :
       {m.wall, m.wall_alt, m.end_surround, m.side_surround, m.strip_left, m.strip_right,
        m.white_plane, m.door_plain, m.door_mirror, m.door_coded, m.door_coded_back}) {
    if (model) model->textured = !scene.coded_look;
  }
  scene.coded_world = scene.coded_look;
  if (scene.coded_look) EnsureCodeStreams(scene);
}

void StepLookChange(CorridorScene& scene, float dt) {
  if (!scene.alternate_looks) return;
  scene.look_change_timer -= dt;
  if (scene.look_change_timer > 0.0f) return;
  scene.look_change_timer = 0.0f;
  FadeOverlay& fade = scene.fade;
  StepFade(fade, dt * 100.0f);
  // At full colour the look changes and the fade starts falling. Once it has cleared, rising is
  // set again for the next flash and the timer restarts.
  if (fade.rising && fade.alpha >= 255.0f) {
    fade.rising = 0;
    ToggleLook(scene);
  } else if (!fade.rising && fade.alpha <= 0.0f) {
    fade.rising = 1;
    scene.look_change_timer = scene.coded_look ? 80.0f : 70.0f;
  }
}

}  // namespace saver::world
