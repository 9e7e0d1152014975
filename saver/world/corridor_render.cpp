#include "saver/world/corridor_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/matrix.h"
#include "saver/world/corridor.h"
#include "saver/world/corridor_batches.h"
#include "saver/world/flat_colours.h"
#include "saver/world/render_blocks.h"

namespace saver::world {

namespace gfx = platform::gfx;

namespace {

constexpr float kWhitePlaneCentreY = 12.5f / 2.0f;  // standing on the floor
constexpr float kLampY = 11.5f;
constexpr float kLampZ = 2.3f;
constexpr float kLampSize = 3.0f;

// One pass's settings: the real corridor or its reflection in the floor,
// and the segments it draws.
struct Pass {
  const FrameView& frame;
  bool mirror;
  std::uint32_t fog_colour;
  std::uint32_t ambient;
  SegmentRange range;
  const TextureBinder& binder;
};

// The reflection shows at a tenth of the light through the floor, where a
// texture's grain comes to a grey level or two: it is drawn untextured,
// each part lit in its texture's mean colour, which keeps the shapes and
// colours of walls, doors and ceiling at a fraction of the cost.
class MeanColourBinder : public TextureBinder {
 public:
  MeanColourBinder(FlatColours& colours, const gfx::Material& base)
      : colours_(colours), base_(base) {}
  void Bind(gfx::Device* device, gfx::Surface* texture) const override {
    gfx::Material material = base_;
    material.ambient = colours_.Mean(texture);
    device->SetMaterial(material);
  }

 private:
  FlatColours& colours_;
  gfx::Material base_;
};

// The world transform of geometry laid out in world coordinates: as it is,
// or reflected in the floor plane (y -> -y).
gfx::Matrix PassWorld(const Pass& pass) {
  return pass.mirror ? gfx::ScalingMatrix(1.0f, -1.0f, 1.0f) : gfx::IdentityMatrix();
}

// Segments so far away that fog paints every part of them in its colour,
// leaving out the one whose door swings open (and any beyond it in view):
// its doorway must stay open.
SegmentRange FullyFoggedSegments(const CorridorScene& scene, const FrameView& view, bool mirrored,
                                 SegmentRange range) {
  SegmentRange fogged = SegmentsBeyondDepth(scene, view, view.fog_end, mirrored, range);
  const int open = scene.world_segment;
  if (OpenDoorSide(scene) != 0 && fogged.Contains(open)) {
    if (LooksTowardsPlusX(view.yaw)) {
      fogged.first = open + 1;
    } else {
      fogged.last = open;
    }
  }
  return fogged;
}

// range without the run cut off at one of its ends.
SegmentRange WithoutEnd(SegmentRange range, SegmentRange end) {
  if (end.first >= end.last) return range;
  if (end.first <= range.first) range.first = std::min(end.last, range.last);
  else range.last = std::max(end.first, range.first);
  return range;
}

// Segments close enough that fog would leave them as they are: drawing
// them with fog off gives the same picture for less work per pixel.
SegmentRange UnfoggedSegments(const CorridorScene& scene, const FrameView& view, bool mirrored,
                              SegmentRange range) {
  return SegmentsWithinDepth(scene, view.view, view.fog_start, mirrored, range);
}

// Calls draw for range in runs over which linear fog is exact when drawn
// as one stretched piece (stretch true): segments wholly nearer than its
// start, wholly within it, or wholly past its end. A segment that fog
// starts or ends inside goes on its own (stretch false), so the fog keeps
// as many corners there as the segment has.
template <typename Draw>
void ForFogRuns(const CorridorScene& scene, const FrameView& view, bool mirrored, SegmentRange range,
                Draw draw) {
  const float start = view.fog_start, end = view.fog_end;
  auto kind = [&](int i) {
    const DepthSpan d = SegmentDepthSpan(scene, view.view, i, mirrored);
    if (d.deepest <= start) return 0;
    if (d.shallowest >= start && d.deepest <= end) return 1;
    if (d.shallowest >= end) return 2;
    return -1;  // fog clamps inside
  };
  int i = range.first;
  while (i < range.last) {
    const int k = kind(i);
    int j = i + 1;
    if (k >= 0)
      while (j < range.last && kind(j) == k) ++j;
    draw(SegmentRange{i, j}, k >= 0);
    i = j;
  }
}

// Draws a model at its position and rotation, first shaped by local (in
// the model's own axes); in the mirror pass the whole placed model is
// reflected in the floor plane (y -> -y).
void DrawPlaced(engine::Model* model, gfx::Device* device, const Pass& pass, float x, float y,
                float z, float yaw, const gfx::Matrix& local = gfx::IdentityMatrix()) {
  if (!model) return;
  engine::SetModelPosition(*model, x, y, z);
  engine::SetModelRotation(*model, 0.0f, yaw, 0.0f);
  gfx::Matrix saved;
  device->GetTransform(gfx::D3DTRANSFORMSTATE_WORLD, &saved);
  model->world =
      gfx::Multiply(gfx::Multiply(local, engine::BuildWorldMatrix(*model)), PassWorld(pass));
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, model->world);
  for (engine::ModelGroup& group : model->groups) {
    if (model->textured) BindMaterialTexture(*model, group.material_index, device, pass.binder);
    device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, group.vertices.data(),
                          static_cast<std::uint32_t>(group.vertices.size()), 0);
  }
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, saved);
}

engine::Model* DoorModel(const CorridorScene& scene, const Pass& pass) {
  return pass.mirror ? scene.meshes.door_mirror : scene.meshes.door_plain;
}

// The wall, surround and door closing the corridor, the door opened by
// door_angle.
void DrawClosedEnd(const CorridorScene& scene, gfx::Device* device, const Pass& pass,
                   const ClosedEnd& end, float door_angle) {
  DrawPlaced(scene.meshes.wall, device, pass, end.x, kPanelCentreY, 0.0f, end.turn);
  DrawPlaced(scene.meshes.end_surround, device, pass, end.x + end.toward * 0.1f, kSurroundCentreY,
             0.0f, end.turn);
  const DoorPlacement door = EndDoorPlacement(end, door_angle);
  DrawPlaced(DoorModel(scene, pass), device, pass, door.centre.x, door.centre.y, door.centre.z,
             door.yaw);
}

// The angle of the door in a closed end (0 unless the visit opens it).
float EndDoorAngle(const CorridorScene& scene, DoorPlace place) {
  const DoorInUse door = CurrentDoor(scene);
  return door.place == place ? door.angle : 0.0f;
}

void DrawWhitePlane(const CorridorScene& scene, gfx::Device* device, const Pass& pass, float x,
                    float yaw) {
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE);
  // Trimmed to the corridor's width: the rest lies behind the walls, where
  // it would be shaded for nothing (in the mirror pass, drawn before them,
  // all of it).
  engine::Model* plane = scene.meshes.white_plane;
  gfx::Matrix trim = gfx::IdentityMatrix();
  if (plane) {
    const float half_extent = (plane->bounds_max.z - plane->bounds_min.z) / 2.0f;
    if (half_extent > scene.half_width)
      trim = gfx::ScalingMatrix(1.0f, 1.0f, scene.half_width / half_extent);
  }
  DrawPlaced(plane, device, pass, x, kWhitePlaneCentreY, 0.0f, yaw, trim);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
}

// With the white plane across the cut, stands in for the reflection of the
// segments past the mirror pass's cut: a plain plane just under the floor
// from the cut to the far end of the view, lit and fogged like the
// reflection it replaces, so the far floor keeps the same dim glow through
// it. Untextured: at that depth the reflection is mostly fog.
void DrawFarReflection(const CorridorScene& scene, gfx::Device* device, const Pass& pass, float from_x,
                       float to_x) {
  const float z = scene.half_width;
  constexpr float y = -0.05f;
  const std::array<gfx::Vertex, 4> quad = {{{from_x, y, -z, 0, 1, 0, 0, 0},
                                            {from_x, y, z, 0, 1, 0, 0, 1},
                                            {to_x, y, -z, 0, 1, 0, 1, 0},
                                            {to_x, y, z, 0, 1, 0, 1, 1}}};
  std::uint32_t cull = gfx::D3DCULL_CW;
  device->GetRenderState(gfx::D3DRENDERSTATE_CULLMODE, &cull);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  pass.binder.Bind(device, nullptr);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  device->DrawPrimitive(gfx::D3DPT_TRIANGLESTRIP, gfx::D3DFVF_VERTEX, quad.data(), 4, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, cull);
}

void DrawEnd(const CorridorScene& scene, gfx::Device* device, const Pass& pass) {
  const float two_l = 2.0f * scene.segment_half_length;
  auto wall_x = [&](int segment) { return StartWallX(scene) + two_l * static_cast<float>(segment); };
  const FrameView& view = pass.frame;
  if (LooksTowardsPlusX(view.yaw)) {
    if (pass.range.last == scene.segment_count) {
      DrawClosedEnd(scene, device, pass, EndEnd(scene), EndDoorAngle(scene, DoorPlace::EndWall));
    } else {
      DrawWhitePlane(scene, device, pass, wall_x(pass.range.last) - 2.5f, 0.0f);
    }
    if (pass.range.last < view.visible_last)
      DrawFarReflection(scene, device, pass, wall_x(pass.range.last), wall_x(view.visible_last));
  } else {
    if (pass.range.first == 0) {
      DrawClosedEnd(scene, device, pass, StartEnd(scene), 0.0f);
    } else {
      DrawWhitePlane(scene, device, pass, wall_x(pass.range.first) + 2.5f, 180.0f);
    }
    if (pass.range.first > view.visible_first)
      DrawFarReflection(scene, device, pass, wall_x(view.visible_first), wall_x(pass.range.first));
  }
  // Coming in from outside the start wall, its door opens in front.
  if (CurrentDoor(scene).place == DoorPlace::StartWall)
    DrawClosedEnd(scene, device, pass, StartEnd(scene), EndDoorAngle(scene, DoorPlace::StartWall));
}

// Draws parts over [first, last) except at segment skip, where other is
// drawn instead (none when skip lies outside the range).
void DrawBatchExcept(const std::vector<BatchPart>& parts, const std::vector<BatchPart>* other,
                     int skip, gfx::Device* device, int first, int last,
                     const TextureBinder& binder, bool stretch) {
  if (skip < first || skip >= last) {
    DrawBatch(parts, device, first, last, binder, stretch);
    return;
  }
  DrawBatch(parts, device, first, skip, binder, stretch);
  if (other) DrawBatch(*other, device, skip, skip + 1, binder);
  DrawBatch(parts, device, skip + 1, last, binder, stretch);
}

// The doors of segments [first, last): the shut ones of each wall in one
// call; the door in use swings on its own in its wall panel's opening,
// framed by its surround. Drawn before the walls, so the wall pixels the
// leaves hide fail the depth test before any texture is read.
void DrawDoors(const CorridorScene& scene, gfx::Device* device, const Pass& pass, int first, int last) {
  if (!scene.batches || first >= last) return;
  const CorridorBatches& b = *scene.batches;
  const gfx::Matrix world = PassWorld(pass);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, world);
  const int open_side = OpenDoorSide(scene);
  const int open = scene.world_segment;
  const bool open_here = open_side != 0 && open >= first && open < last;
  if (!open_here) {
    DrawBatch(pass.mirror ? b.mirror_doors : b.doors, device, first, last, pass.binder);
    device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
    return;
  }
  for (int side : {1, -1}) {
    const auto& doors = side > 0 ? (pass.mirror ? b.mirror_doors_plus : b.doors_plus)
                                 : (pass.mirror ? b.mirror_doors_minus : b.doors_minus);
    DrawBatchExcept(doors, nullptr, side == open_side ? open : -1, device, first, last, pass.binder, false);
    if (side == open_side && open >= first && open < last) {
      const DoorPlacement door = SideDoorPlacement(scene, open, side, scene.door_angle);
      DrawPlaced(DoorModel(scene, pass), device, pass, door.centre.x, door.centre.y, door.centre.z,
                 door.yaw);
      // Its casing covers the gap round the leaf in the open panel; shut
      // doors have theirs painted on the wall behind them.
      DrawPlaced(scene.meshes.side_surround, device, pass, SegmentCentre(scene, open),
                 kSurroundCentreY, static_cast<float>(side) * scene.half_width,
                 side > 0 ? 0.0f : 180.0f);
      device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, world);
    }
  }
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
}

// The walls and ceilings of segments [first, last), each kind in one call
// (one stretched quad when stretch allows): whole faces behind the shut
// doors, the panel with its opening at the door in use.
void DrawShell(const CorridorScene& scene, gfx::Device* device, const Pass& pass, int first, int last,
               bool stretch) {
  if (!scene.batches || first >= last) return;
  const CorridorBatches& b = *scene.batches;
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, PassWorld(pass));
  const int open_side = OpenDoorSide(scene);
  const int open = scene.world_segment;
  if (open_side == 0 || open < first || open >= last) {
    DrawBatch(b.solid_walls, device, first, last, pass.binder, stretch);
  } else {
    for (int side : {1, -1}) {
      const auto& solid = side > 0 ? b.solid_walls_plus : b.solid_walls_minus;
      const auto& panels = side > 0 ? b.walls_plus : b.walls_minus;
      DrawBatchExcept(solid, &panels, side == open_side ? open : -1, device, first, last,
                      pass.binder, stretch);
    }
  }
  pass.binder.Bind(device, scene.textures.ceiling.get());
  DrawBatchPart(b.ceiling, device, first, last, kBindTexture, stretch);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
}

void DrawLamps(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_FALSE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_DESTALPHA);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  device->SetTexture(0, scene.textures.lamp.get());
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(60));
  // Every lamp in one draw, each cut to where its glow still shows at the
  // light it is drawn in.
  gfx::Material material;
  device->GetMaterial(&material);
  const float light = std::max({material.emissive.r + material.ambient.r * 60.0f / 255.0f,
                                material.emissive.g + material.ambient.g * 60.0f / 255.0f,
                                material.emissive.b + material.ambient.b * 60.0f / 255.0f});
  const float reach = scene.glow_reaches.Reach(scene.textures.lamp.get(), std::min(light, 1.0f));
  std::vector<gfx::Vertex> lamps;
  lamps.reserve(static_cast<std::size_t>(view.visible_last - view.visible_first) * 2 * 18);
  for (int i = view.visible_first; i < view.visible_last; ++i) {
    const float x = SegmentCentre(scene, i);
    for (float z : {kLampZ, -kLampZ})
      AppendGlowBillboard(lamps, view.view, {x, kLampY, z}, kLampSize, reach);
  }
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  if (!lamps.empty())
    device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, lamps.data(),
                          static_cast<std::uint32_t>(lamps.size()), 0);
}

// Stands in for segments that fog paints whole: walls and ceiling as three
// long faces over their run. Every corner lies as deep as the segments
// did, so fog paints the faces the same colour over the same pixels, for
// six triangles instead of hundreds of small ones.
void DrawFoggedStandIn(const CorridorScene& scene, gfx::Device* device, const Pass& pass,
                       SegmentRange run) {
  if (run.first >= run.last) return;
  const float x0 = SegmentCentre(scene, run.first) - scene.segment_half_length;
  const float x1 = SegmentCentre(scene, run.last - 1) + scene.segment_half_length;
  // Inside the wall panels' thickness, so the faces overlap the floor and
  // ceiling instead of meeting their edges.
  const float w = scene.half_width - 0.1f;
  const float h = kWallHeight;
  auto quad = [](gfx::Vertex a, gfx::Vertex b, gfx::Vertex c, gfx::Vertex d) {
    return std::array<gfx::Vertex, 6>{a, b, c, c, b, d};
  };
  const auto left = quad({x0, 0, -w, 0, 0, 1, 0, 1}, {x0, h, -w, 0, 0, 1, 0, 0},
                         {x1, 0, -w, 0, 0, 1, 1, 1}, {x1, h, -w, 0, 0, 1, 1, 0});
  const auto right = quad({x0, 0, w, 0, 0, -1, 0, 1}, {x0, h, w, 0, 0, -1, 0, 0},
                          {x1, 0, w, 0, 0, -1, 1, 1}, {x1, h, w, 0, 0, -1, 1, 0});
  const auto top = quad({x0, h, -w, 0, -1, 0, 0, 0}, {x0, h, w, 0, -1, 0, 0, 1},
                        {x1, h, -w, 0, -1, 0, 1, 0}, {x1, h, w, 0, -1, 0, 1, 1});
  std::array<gfx::Vertex, 18> faces{};
  std::copy(left.begin(), left.end(), faces.begin());
  std::copy(right.begin(), right.end(), faces.begin() + 6);
  std::copy(top.begin(), top.end(), faces.begin() + 12);

  std::uint32_t cull = gfx::D3DCULL_CW;
  device->GetRenderState(gfx::D3DRENDERSTATE_CULLMODE, &cull);
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_NONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  pass.binder.Bind(device, scene.textures.ceiling.get());
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, PassWorld(pass));
  device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, faces.data(),
                        static_cast<std::uint32_t>(faces.size()), 0);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, cull);
}

void DrawPass(const CorridorScene& scene, gfx::Device* device, const Pass& pass) {
  // Faces turn clockwise seen from their front; the reflection turns that
  // round. Culling the backs halves the work on the two-sided wall panels
  // and door leaves.
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE,
                         pass.mirror ? gfx::D3DCULL_CW : gfx::D3DCULL_CCW);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGCOLOR, pass.fog_colour);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, pass.ambient);
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());

  DrawEnd(scene, device, pass);
  // The segments around the camera without fog, then the rest with it
  // (near first, so the depth test spares the far ones' hidden pixels),
  // and a plain stand-in for those lost in the fog.
  const SegmentRange fogged = FullyFoggedSegments(scene, pass.frame, pass.mirror, pass.range);
  const SegmentRange drawn = WithoutEnd(pass.range, fogged);
  const SegmentRange near = UnfoggedSegments(scene, pass.frame, pass.mirror, drawn);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  DrawDoors(scene, device, pass, near.first, near.last);
  DrawShell(scene, device, pass, near.first, near.last, true);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  const bool has_near = near.first < near.last;
  const SegmentRange before{drawn.first, has_near ? near.first : drawn.last};
  const SegmentRange after{has_near ? near.last : drawn.last, drawn.last};
  auto shell = [&](SegmentRange run, bool stretch) {
    DrawShell(scene, device, pass, run.first, run.last, stretch);
  };
  DrawDoors(scene, device, pass, before.first, before.last);
  DrawDoors(scene, device, pass, after.first, after.last);
  ForFogRuns(scene, pass.frame, pass.mirror, before, shell);
  ForFogRuns(scene, pass.frame, pass.mirror, after, shell);
  DrawFoggedStandIn(scene, device, pass, fogged);

  device->SetRenderState(gfx::D3DRENDERSTATE_ZWRITEENABLE, 1);
  if (!pass.mirror) DrawLamps(scene, device, pass.frame);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device->SetRenderState(gfx::D3DRENDERSTATE_ZENABLE, gfx::D3DZB_TRUE);
}

// The corridor mirrored in the floor, untextured in its parts' mean
// colours.
void DrawReflection(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  std::uint32_t stage_op = gfx::D3DTOP_MODULATE;
  device->GetTextureStageState(0, gfx::D3DTSS_COLOROP, &stage_op);
  gfx::Material material;
  device->GetMaterial(&material);
  device->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
  const MeanColourBinder binder(scene.flat_colours, material);
  DrawPass(scene, device, {view, true, GreyColour(35), GreyColour(25), ReflectedRange(scene, view), binder});
  device->SetTextureStageState(0, gfx::D3DTSS_COLOROP, stage_op);
  device->SetMaterial(material);
}

// The floor over the reflection: added to it, so the mirrored corridor
// shows through.
void DrawFloor(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(gfx::D3DRENDERSTATE_SRCBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_DESTBLEND, gfx::D3DBLEND_ONE);
  device->SetRenderState(gfx::D3DRENDERSTATE_AMBIENT, GreyColour(240));
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGCOLOR, GreyColour(225));
  device->SetTexture(0, scene.textures.floor.get());
  // The segments round the camera without fog, those before and after
  // them with it, runs as one quad where fog allows (the pattern still
  // repeating per segment) so no seams between segments are shaded twice.
  const SegmentRange visible{view.visible_first, view.visible_last};
  const SegmentRange near = UnfoggedSegments(scene, view, false, visible);
  const float two_l = 2.0f * scene.segment_half_length;
  // One quad per run, or one per segment where fog clamps inside. Every
  // piece's ends come from the same boundary positions, so neighbouring
  // pieces meet exactly: a crack would show the dark reflection through.
  auto boundary = [&](int k) { return StartWallX(scene) + two_l * static_cast<float>(k); };
  auto draw = [&](SegmentRange run, bool stretch) {
    if (scene.templates.floor.size() != 6) return;
    const int step = stretch ? run.last - run.first : 1;
    for (int i = run.first; i < run.last; i += step) {
      auto quad = scene.templates.floor;
      for (gfx::Vertex& v : quad) v.x += SegmentCentre(scene, i);
      const auto piece = StretchAlongX(quad.data(), boundary(i), boundary(i + step));
      device->DrawPrimitive(gfx::D3DPT_TRIANGLELIST, gfx::D3DFVF_VERTEX, piece.data(), 6, 0);
    }
  };
  device->SetTransform(gfx::D3DTRANSFORMSTATE_WORLD, gfx::IdentityMatrix());
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 0);
  draw(near, true);
  device->SetRenderState(gfx::D3DRENDERSTATE_FOGENABLE, 1);
  ForFogRuns(scene, view, false, {visible.first, near.first < near.last ? near.first : visible.last}, draw);
  if (near.first < near.last) ForFogRuns(scene, view, false, {near.last, visible.last}, draw);
}

}  // namespace

std::array<gfx::Vertex, 4> Billboard(const CorridorScene& scene, const gfx::Matrix& view,
                                     const Vector3& centre, float size) {
  const Vector3 right{view._11, view._21, view._31};
  const Vector3 up{view._12, view._22, view._32};
  std::array<gfx::Vertex, 4> quad = scene.templates.billboard;
  for (gfx::Vertex& v : quad) {
    const Vector3 p = centre + right * (v.x * size) + up * (v.y * size);
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.nx = -view._13;
    v.ny = -view._23;
    v.nz = -view._33;
  }
  return quad;
}

void RenderPlainCorridor(const CorridorScene& scene, gfx::Device* device, const FrameView& view) {
  if (!device) return;
  // The corridor never binds a texture to the second stage, which would
  // only pass the colour through: switch it off while drawing so the
  // software rasteriser samples one texture per pixel, not two.
  std::uint32_t second_stage = gfx::D3DTOP_MODULATE;
  device->GetTextureStageState(1, gfx::D3DTSS_COLOROP, &second_stage);
  device->SetTextureStageState(1, gfx::D3DTSS_COLOROP, gfx::D3DTOP_DISABLE);
  DrawReflection(scene, device, view);
  DrawFloor(scene, device, view);
  DrawPass(scene, device,
           {view, false, GreyColour(250), GreyColour(255), {view.visible_first, view.visible_last}, kBindTexture});
  device->SetRenderState(gfx::D3DRENDERSTATE_CULLMODE, gfx::D3DCULL_CCW);
  device->SetTextureStageState(1, gfx::D3DTSS_COLOROP, second_stage);
}

}  // namespace saver::world
