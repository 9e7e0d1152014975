/*
 * Draws the corridor in its coded look in a fixed order: the closed ends, the wall panels and
 * doors of each visible segment, glowing strips at joints and door openings, the floor and ceiling
 * in two layers, and last the glints. DrawCodedCorridor sets the shared device state first (stage
 * 1 off, depth on, black fog, code texture bound) and afterwards puts back stage 1 and switches
 * fog off. Each helper that turns on blending or turns off depth or culling restores those before
 * returning. The strip and glint passes leave the lamp texture bound, so the floor pass binds the
 * code texture again.
 */
#include "saver/world/coded_corridor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gfx/matrix.h"
#include "saver/world/corridor.h"
#include "saver/world/corridor_render.h"
#include "saver/world/render_blocks.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

// Door-frame strips run from the floor up to this height, and the lintel strip lies along it.
constexpr float kDoorHeight = 8.4f;
// Each billboard quad is this long whatever its line's length, so on short lines the quads
// overlap: a door upright of 8.4 spaces its ten centres about 0.93 apart, so neighbours overlap by
// about 0.57 and the row reaches 0.75 past each end.
constexpr float kStripLength = 1.5f;
constexpr float kJointStripWidth = 0.05f;
constexpr float kDoorStripWidth = 0.12f;
constexpr float kStripInset = 0.05f;  // in front of the wall
constexpr float kGlintSize = 0.3f;


// A null model is skipped; otherwise the model is placed and turned about y only, so each call
// sets the whole pose before drawing.
void DrawAt(engine::Model* model, gfx::Device* device, float x, float y, float z, float yaw) {
  if (!model) return;
  engine::SetModelPosition(*model, x, y, z);
  engine::SetModelRotation(*model, 0.0f, yaw, 0.0f);
  engine::DrawModel(*model, device);
}

// Draws one closed end: its wall panel, the surround pushed 0.1 inward along end.toward, and the
// door. The door is drawn at ambient 235, and the ambient goes back to 255 afterwards.
void DrawClosedEnd(const CorridorScene& scene, gfx::Device* device, const ClosedEnd& end,
                   DoorPlace place) {
  const SceneMeshes& m = scene.meshes;
  DrawAt(m.wall_alt, device, end.x, kPanelCentreY, 0.0f, end.turn);
  DrawAt(m.end_surround, device, end.x + end.toward * 0.1f, kSurroundCentreY, 0.0f, end.turn);
  const DoorInUse in_use = CurrentDoor(scene);
  // Only the end where the door in use is opens by the scene's door angle; any other end door is
  // drawn shut at angle 0.
  const DoorPlacement door = EndDoorPlacement(end, in_use.place == place ? in_use.angle : 0.0f);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(235));
  DrawAt(m.door_coded, device, door.centre.x, door.centre.y, door.centre.z, door.yaw);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(255));
}

// The closed end the camera looks at, if the visible range reaches it,
// and the start wall when a visit comes in through it.
void DrawEnd(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  if (LooksTowardsPlusX(view.yaw)) {
    if (view.visible_last == scene.segment_count)
      DrawClosedEnd(scene, device, EndEnd(scene), DoorPlace::EndWall);
  } else if (view.visible_first == 0) {
    DrawClosedEnd(scene, device, StartEnd(scene), DoorPlace::StartWall);
  }
  // The start wall is behind a camera looking to +x, yet it is drawn while a visit uses its door;
  // the first branch draws only the end wall in that direction, so the start wall is never drawn
  // twice.
  if (CurrentDoor(scene).place == DoorPlace::StartWall && LooksTowardsPlusX(view.yaw))
    DrawClosedEnd(scene, device, StartEnd(scene), DoorPlace::StartWall);
}

// Both panels face inward (yaw 0 at +z, 180 at -z). Only the leaf on the open side in the world
// segment swings by door_angle. When there is no open side (0), every leaf stays shut, because
// side is only ever 1 or -1.
void DrawWallsAndDoors(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  const SceneMeshes& m = scene.meshes;
  const float w = scene.half_width;
  const int open_side = OpenDoorSide(scene);
  for (int i = view.visible_first; i < view.visible_last; ++i) {
    const float x = SegmentCentre(scene, i);
    device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(255));
    DrawAt(m.wall_alt, device, x, kPanelCentreY, w, 0.0f);
    DrawAt(m.wall_alt, device, x, kPanelCentreY, -w, 180.0f);
    device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(235));
    for (int side : {1, -1}) {
      if (side == open_side && i == scene.world_segment) {
        const DoorPlacement door = SideDoorPlacement(scene, i, side, scene.door_angle);
        DrawAt(m.door_coded, device, door.centre.x, door.centre.y, door.centre.z, door.yaw);
      } else {
        DrawAt(m.door_coded, device, x, kDoorCentreY, static_cast<float>(side) * w, 0.0f);
      }
    }
  }
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(255));
}

// The row's quads in one draw: each strip of four as the two triangles a
// strip makes, in the same order, so the picture is the same as quad by quad.
void DrawRow(gfx::Device* device, const Vector3& from, const Vector3& to, float width,
             const Vector3& eye) {
  const auto row = BillboardRow(from, to, width, eye);
  // Six vertices per quad for ten quads, so sixty vertices go out in one draw.
  std::array<gfx::Vertex, 6 * std::tuple_size_v<decltype(row)>> triangles;
  std::size_t n = 0;
  for (const auto& quad : row)
    for (std::size_t k : {0, 1, 2, 2, 1, 3}) triangles[n++] = quad[k];
  device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, triangles.data(),
                        static_cast<std::uint32_t>(triangles.size()), 0);
}

// Glowing strips at each joint and round each door opening, brightest near
// the camera.
void DrawStrips(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  // Lamp texture added onto the frame (ONE/ONE) with no depth test, so the strips show over the
  // walls they lie on; culling is off so either face draws.
  device->SetTexture(0, scene.textures.lamp.get());
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  const Vector3 eye = scene.position;
  const float top = kWallHeight - 0.9f;
  for (int i = view.visible_first; i < view.visible_last; ++i) {
    const float centre = SegmentCentre(scene, i);
    // Each segment lights the joint at its +x end. The glow depends on that joint's x distance
    // from the eye, and the segment's door-frame strips share it; segments whose joint is more
    // than 40 away are skipped.
    const float joint = centre + scene.segment_half_length;
    const float f = JointGlow(std::fabs(joint - eye.x));
    if (f <= 0.0f) continue;
    // At full glow each channel is half of (119, 244, 175); at distance 35 the glow is 0.5, so
    // each channel is a quarter, red 29.75.
    device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT,
                           RgbColour(119.0f * 0.5f * f, 244.0f * 0.5f * f, 175.0f * 0.5f * f));
    for (float side : {1.0f, -1.0f}) {
      // On each wall: a joint strip from 1.5 up to 0.9 below the wall top, then a door frame of
      // two uprights and a lintel at kDoorHeight, all inset toward the corridor's middle.
      const float z = side * (scene.half_width - kStripInset);
      DrawRow(device, {joint, 1.5f, z}, {joint, top, z}, kJointStripWidth, eye);
      const float left = centre - kDoorHalfWidth, right = centre + kDoorHalfWidth;
      DrawRow(device, {left, 0.0f, z}, {left, kDoorHeight, z}, kDoorStripWidth, eye);
      DrawRow(device, {right, 0.0f, z}, {right, kDoorHeight, z}, kDoorStripWidth, eye);
      DrawRow(device, {left, kDoorHeight, z}, {right, kDoorHeight, z}, kDoorStripWidth, eye);
    }
  }
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
}

// The template turned half round in texture space, so that the added
// layer's glyphs run the other way.
template <std::size_t N>
std::array<gfx::Vertex, N> TurnedTexture(const std::array<gfx::Vertex, N>& quad) {
  // The largest u and v, taken from a start of 0, give the span, and each coordinate is mirrored
  // within it. For the floor template (u 0..2, v 0..1) a corner at (2, 0) moves to (0, 1).
  float max_u = 0, max_v = 0;
  for (const gfx::Vertex& v : quad) max_u = std::max(max_u, v.tu), max_v = std::max(max_v, v.tv);
  std::array<gfx::Vertex, N> turned = quad;
  for (gfx::Vertex& v : turned) v.tu = max_u - v.tu, v.tv = max_v - v.tv;
  return turned;
}

template <std::size_t N>
void DrawInSegments(const CorridorScene& scene, gfx::Device* device, const FrameView& view,
                    const std::array<gfx::Vertex, N>& quad) {
  // The world matrix is left at the last segment's translation; DrawFloorAndCeiling resets it.
  for (int i = view.visible_first; i < view.visible_last; ++i) {
    device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD,
                         gfx::TranslationMatrix(SegmentCentre(scene, i), 0.0f, 0.0f));
    device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, quad.data(),
                          static_cast<std::uint32_t>(N), 0);
  }
}

void DrawFloorAndCeiling(const CorridorScene& scene, gfx::Device* device, const FrameView& view,
                         gfx::Surface* code) {
  // The opaque layer is drawn first with depth writes. The turned copy is then added on top
  // (ONE/ONE) with depth writes off, at the brightness CodedFloorLevelsFor gives for the yaw.
  const CodedFloorLevels levels = CodedFloorLevelsFor(view.yaw);
  device->SetTexture(0, code);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(levels.opaque));
  DrawInSegments(scene, device, view, scene.templates.floor);
  DrawInSegments(scene, device, view, scene.templates.ceiling);

  auto floor = TurnedTexture(scene.templates.floor);
  auto ceiling = TurnedTexture(scene.templates.ceiling);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(levels.added));
  DrawInSegments(scene, device, view, floor);
  DrawInSegments(scene, device, view, ceiling);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
}

void DrawGlints(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  // Additive lamp billboards drawn with no depth test; inactive glints are skipped, and each
  // colour is scaled by the glint's brightness.
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  device->SetTexture(0, scene.textures.lamp.get());
  for (const Glint& glint : scene.glints) {
    if (!glint.active) continue;
    const float b = glint.brightness;
    device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, RgbColour(145.0f * b, 240.0f * b, 190.0f * b));
    auto quad = Billboard(scene, view.view, glint.position, kGlintSize);
    // Billboard's four corners form one two-triangle strip.
    device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_VERTEX, quad.data(), 4, 0);
  }
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
}

}  // namespace

CodedFloorLevels CodedFloorLevelsFor(float yaw) {
  // Yaw is folded into 0..360. Below 180, opaque is 255 - yaw and added is 75 + yaw. From 180 on,
  // opaque is yaw - 105 and added is 435 - yaw. The two always sum to 330 and meet at 165 at yaw
  // 90 and 270; yaw 45 gives 210 and 120.
  yaw = std::fmod(yaw, 360.0f);
  if (yaw < 0.0f) yaw += 360.0f;
  if (yaw >= 180.0f) return {255.0f - (180.0f - (yaw - 180.0f)), 255.0f - (yaw - 180.0f)};
  return {255.0f - yaw, 255.0f - (180.0f - yaw)};
}

// Between 30 and 40 the glow falls linearly; a distance of 32 gives 0.8.
float JointGlow(float distance) {
  if (distance < 30.0f) return 1.0f;
  if (distance > 40.0f) return 0.0f;
  return (40.0f - distance) / 10.0f;
}

std::array<std::array<gfx::Vertex, 4>, 10> BillboardRow(const Vector3& from, const Vector3& to,
                                                        float width, const Vector3& eye) {
  std::array<std::array<gfx::Vertex, 4>, 10> row{};
  const Vector3 line = to - from;
  const float length = std::sqrt(line.x * line.x + line.y * line.y + line.z * line.z);
  // A zero-length line falls back to +y as its direction.
  const Vector3 along = length > 0 ? line * (1.0f / length) : Vector3{0, 1, 0};
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Centres lie at i/9 of the line, so quad 0 sits on from and quad 9 sits on to.
    const Vector3 centre = from + line * (static_cast<float>(i) / 9.0f);
    const Vector3 to_eye = eye - centre;
    // Across the line and facing the eye as well as a line can.
    Vector3 across{along.y * to_eye.z - along.z * to_eye.y, along.z * to_eye.x - along.x * to_eye.z,
                   along.x * to_eye.y - along.y * to_eye.x};
    const float n = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
    // across is along × to_eye scaled to half the width. When the eye lies on the line this
    // product is zero, and the quad spreads along x instead.
    across = n > 0 ? across * (0.5f * width / n) : Vector3{0.5f * width, 0, 0};
    const Vector3 half = along * (0.5f * kStripLength);
    const Vector3 corners[4] = {centre - half - across, centre + half - across,
                                centre - half + across, centre + half + across};
    // v runs from 1 at the from end to 0 at the to end, and u from 0 on the -across side to 1 on
    // the +across side. The normal points at the eye, or along +z when the eye is at the centre.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    const float nl = std::sqrt(to_eye.x * to_eye.x + to_eye.y * to_eye.y + to_eye.z * to_eye.z);
    const Vector3 normal = nl > 0 ? to_eye * (1.0f / nl) : Vector3{0, 0, 1};
    for (std::size_t k = 0; k < 4; ++k)
      row[i][k] = {corners[k].x, corners[k].y, corners[k].z, normal.x, normal.y, normal.z,
                   uv[k][0], uv[k][1]};
  }
  return row;
}

void DrawCodedCorridor(const CorridorScene& scene, gfx::Device* device, const FrameView& view,
                       gfx::Surface* code_texture) {
  if (!device) return;
  std::uint32_t second_stage = gfx::D3DTOP_MODULATE;
  device->GetTextureStageState(1, gfx::D3DTSS_COLOROP, &second_stage);
  device->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGCOLOR, 0xFF000000u);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(255));
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  // The models draw untextured in this look, so this binding stays.
  device->SetTexture(0, code_texture);

  // Glints come last and skip the depth test, so nothing drawn after them can cover them.
  DrawEnd(scene, device, view);
  DrawWallsAndDoors(scene, device, view);
  DrawStrips(scene, device, view);
  DrawFloorAndCeiling(scene, device, view, code_texture);
  DrawGlints(scene, device, view);

  // Only fog and stage 1 are put back; the cull, depth and blend states stay as the last pass left
  // them.
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  device->SetTextureStageState(1, gfx::D3DTSS_COLOROP, second_stage);
}

}  // namespace saver::world
