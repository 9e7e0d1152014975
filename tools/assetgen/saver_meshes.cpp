// The corridor's models. Every model is built at the size the scene fits
// it to (the scene centres each model and scales it to a height), so the
// fitting leaves it unchanged:
//   wall panels 12 high, 17.322 long (x), 0.3 thick, door opening at the
//   bottom centre; door surround 8.5 high; strip 11.2; end plane 12.5;
//   door leaves 8.4 × 8.4; the agent 7 high.
#include <string>

#include "tools/assetgen/agent_layout.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/mesh.h"
#include "tools/assetgen/mesh_preview.h"

namespace assetgen {

namespace {

constexpr double kPanelHalfLength = 8.661;
constexpr double kPanelHalfHeight = 6.0;
constexpr double kPanelHalfThickness = 0.15;

// Texture coordinates of a point on a panel face: the whole panel spans
// the texture once, top at t = 0. Seen from behind, s runs the other way
// so the picture is not mirrored.
Uv PanelUv(double x, double y, bool back) {
  double s = (x + kPanelHalfLength) / (2 * kPanelHalfLength);
  if (back) s = 1 - s;
  return {s, (kPanelHalfHeight - y) / (2 * kPanelHalfHeight)};
}

// A rectangle on the panel's front (z+) or back (z-) face.
void PanelFace(Mesh& m, int g, double x0, double y0, double x1, double y1, bool back) {
  const double z = back ? -kPanelHalfThickness : kPanelHalfThickness;
  m.AddQuad(g, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}, {0, 0, back ? -1.0 : 1.0},
            {PanelUv(x0, y1, back), PanelUv(x1, y1, back), PanelUv(x1, y0, back),
             PanelUv(x0, y0, back)});
}

// A face across the panel's thickness (edges and the opening's reveals);
// it takes a thin strip of the texture along its length.
void EdgeFace(Mesh& m, int g, Vec3 a, Vec3 b, Vec3 normal) {
  const double t = kPanelHalfThickness;
  const Vec3 az{a.x, a.y, a.z + t}, bz{b.x, b.y, b.z + t};
  const Vec3 ab{a.x, a.y, a.z - t}, bb{b.x, b.y, b.z - t};
  m.AddQuad(g, az, bz, bb, ab, normal, {Uv{0.02, 0.5}, Uv{0.98, 0.5}, Uv{0.98, 0.52}, Uv{0.02, 0.52}});
}

// A wall panel of one segment with a door opening (half width w, height h
// from the bottom) at the bottom centre.
Mesh WallPanel(double w, double h, const std::string& texture) {
  Mesh m;
  const int g = m.AddGroup("panel", texture);
  const double L = kPanelHalfLength, H = kPanelHalfHeight, top = -H + h;
  for (bool back : {false, true}) {
    PanelFace(m, g, -L, -H, -w, H, back);
    PanelFace(m, g, w, -H, L, H, back);
    PanelFace(m, g, -w, top, w, H, back);
  }
  EdgeFace(m, g, {-L, H, 0}, {-L, -H, 0}, {-1, 0, 0});   // left end
  EdgeFace(m, g, {L, -H, 0}, {L, H, 0}, {1, 0, 0});      // right end
  EdgeFace(m, g, {L, H, 0}, {-L, H, 0}, {0, 1, 0});      // top
  EdgeFace(m, g, {-L, -H, 0}, {-w, -H, 0}, {0, -1, 0});  // bottom, left of the door
  EdgeFace(m, g, {w, -H, 0}, {L, -H, 0}, {0, -1, 0});    // bottom, right of the door
  EdgeFace(m, g, {-w, -H, 0}, {-w, top, 0}, {1, 0, 0});  // reveals of the opening
  EdgeFace(m, g, {w, top, 0}, {w, -H, 0}, {-1, 0, 0});
  EdgeFace(m, g, {-w, top, 0}, {w, top, 0}, {0, -1, 0});  // underside of the lintel
  return m;
}

// A flat casing round an opening 8.6 wide and 8.5 high on both faces of
// the wall, just proud of it and overlapping the 8.4 x 8.4 leaf's edges;
// the wall panel's own reveals line the opening behind it. Broad flat
// faces and no thin edges: the frame reads as a solid line even far down
// the corridor, and costs a software rasteriser little there.
Mesh DoorSurround() {
  Mesh m;
  const int g = m.AddGroup("surround", "door-surround.jpg");
  const double hh = 4.25, inner = 4.05, outer = 4.75, lintel = hh - 0.4;
  const double z = kPanelHalfThickness + 0.02;
  const std::array<Uv, 4> uv{Uv{0, 0}, Uv{1, 0}, Uv{1, 1}, Uv{0, 1}};
  for (double side : {1.0, -1.0}) {
    auto face = [&](double x0, double y0, double x1, double y1) {
      m.AddQuad(g, {x0, y1, side * z}, {x1, y1, side * z}, {x1, y0, side * z}, {x0, y0, side * z},
                {0, 0, side}, uv);
    };
    face(-outer, -hh, -inner, lintel);  // left
    face(inner, -hh, outer, lintel);    // right
    face(-outer, lintel, outer, hh);    // head
  }
  return m;
}

Mesh Strip() {
  Mesh m;
  const int g = m.AddGroup("strip", "strip.jpg");
  const double hw = 0.3, hh = 5.6;
  m.AddQuad(g, {hw, hh, 0}, {-hw, hh, 0}, {-hw, -hh, 0}, {hw, -hh, 0}, {0, 0, -1},
            {Uv{0, 0}, Uv{1, 0}, Uv{1, 1}, Uv{0, 1}});
  return m;
}

Mesh EndPlane() {
  Mesh m;
  const int g = m.AddGroup("end", "white");
  const double h = 6.25;
  m.AddQuad(g, {0, h, -h}, {0, h, h}, {0, -h, h}, {0, -h, -h}, {-1, 0, 0},
            {Uv{0, 0}, Uv{1, 0}, Uv{1, 1}, Uv{0, 1}});
  return m;
}

// A door leaf: slab 8.4 × 8.4 × 0.25 and a handle near the -x edge (the
// hinge is at +x): a rod through the door with a lever on each side.
Mesh DoorLeaf(bool handle_first) {
  Mesh m;
  int slab, handle;
  if (handle_first) {
    handle = m.AddGroup("handle", "strip.jpg");
    slab = m.AddGroup("leaf", "door.jpg");
  } else {
    slab = m.AddGroup("leaf", "door.jpg");
    handle = m.AddGroup("handle", "strip.jpg");
  }
  const double hw = 4.2, hh = 4.2, t = 0.125;
  // Front and back map the whole picture, not mirrored from either side.
  m.AddQuad(slab, {-hw, hh, t}, {hw, hh, t}, {hw, -hh, t}, {-hw, -hh, t}, {0, 0, 1},
            {Uv{0, 0}, Uv{1, 0}, Uv{1, 1}, Uv{0, 1}});
  m.AddQuad(slab, {hw, hh, -t}, {-hw, hh, -t}, {-hw, -hh, -t}, {hw, -hh, -t}, {0, 0, -1},
            {Uv{0, 0}, Uv{1, 0}, Uv{1, 1}, Uv{0, 1}});
  const std::array<Uv, 4> edge{Uv{0, 0.5}, Uv{1, 0.5}, Uv{1, 0.53}, Uv{0, 0.53}};
  m.AddQuad(slab, {-hw, hh, -t}, {-hw, hh, t}, {-hw, -hh, t}, {-hw, -hh, -t}, {-1, 0, 0}, edge);
  m.AddQuad(slab, {hw, hh, t}, {hw, hh, -t}, {hw, -hh, -t}, {hw, -hh, t}, {1, 0, 0}, edge);
  m.AddQuad(slab, {-hw, hh, -t}, {hw, hh, -t}, {hw, hh, t}, {-hw, hh, t}, {0, 1, 0}, edge);
  m.AddQuad(slab, {-hw, -hh, t}, {hw, -hh, t}, {hw, -hh, -t}, {-hw, -hh, -t}, {0, -1, 0}, edge);

  // Square bars: the scene has no directional light, so round ones would
  // look the same at several times the triangles, and a corridor shows
  // dozens of handles at once.
  const double hx = -3.55, hy = -0.35, rod = 0.1, bar = 0.07;
  m.AddBox(handle, {hx - rod, hy - rod, -0.42}, {hx + rod, hy + rod, 0.42});
  for (double side : {-1.0, 1.0})
    m.AddBox(handle, {hx - 0.08, hy - bar, side * 0.42 - bar}, {hx + 0.85, hy + bar, side * 0.42 + bar});
  return m;
}

// The agent: a man in a dark suit and sunglasses, facing +z, holding a
// pistol in his right hand (at +x) straight out towards the viewer. Feet at
// y = -3.5, top of the head at 3.5, shoulders to ±0.95 so the model is
// centred in x; the muzzle is at (0.66, 2.21, front).
Mesh Agent() {
  namespace a = agent;
  Mesh m;
  const int weapon = m.AddGroup("weapon", "agent-weapon.jpg");
  const int face = m.AddGroup("face", "agent-face.jpg");
  const int body = m.AddGroup("body", "agent-body.jpg");

  // Pistol: slide and barrel along +z, grip down into the hand.
  m.AddBox(weapon, {0.595, 2.13, 1.30}, {0.725, 2.29, 1.95}, {0, 0, 1, 0.15});
  m.AddBox(weapon, {0.61, 1.86, 1.30}, {0.71, 2.13, 1.47}, {0, 0.6, 1, 1});
  m.AddBox(weapon, {0.63, 2.05, 1.47}, {0.69, 2.09, 1.62}, {0, 0.3, 1, 0.5});  // trigger guard
  m.AddCylinder(weapon, {0.66, 2.21, 1.95}, {0.66, 2.21, 1.99}, 0.045, 8);   // muzzle ring

  // Head, neck.
  m.AddEllipsoid(face, {0, 3.0, 0.02}, {0.36, 0.5, 0.42}, 14, 10);
  m.AddCylinder(face, {0, 2.25, 0}, {0, 2.62, 0.01}, 0.17, 10, {0.4, 0.92, 0.6, 1.0});

  // Torso (jacket), shoulders to hips, with rounded shoulders.
  m.AddTaperedBox(body, {0, -0.35, 0}, 0.5, 0.26, {0, 2.2, 0}, 0.64, 0.3, a::kJacketFront,
                  a::kJacket);
  m.AddTaperedBox(body, {0, -0.75, 0}, 0.52, 0.27, {0, -0.35, 0}, 0.5, 0.26, a::kJacket, a::kJacket);
  for (double side : {-1.0, 1.0})
    m.AddEllipsoid(body, {side * 0.66, 2.12, 0}, {0.2, 0.16, 0.27}, 8, 5, a::kJacket);
  // Legs and shoes.
  for (double side : {-1.0, 1.0}) {
    m.AddCylinder(body, {side * 0.27, -3.3, 0.02}, {side * 0.27, -0.7, 0}, 0.18, 10, a::kTrousers,
                  0.25);
    m.AddBox(body, {side * 0.27 - 0.15, -3.5, -0.2}, {side * 0.27 + 0.15, -3.3, 0.42}, a::kShoes);
  }
  // Left arm hangs down, slightly bent; the right arm reaches forward to
  // the pistol. The shoulders are the widest point on both sides (±0.95).
  m.AddCylinder(body, {-0.8, 2.05, 0}, {-0.84, 0.75, -0.02}, 0.15, 10, a::kJacket, 0.13);
  m.AddCylinder(body, {-0.84, 0.75, -0.02}, {-0.8, -0.4, 0.1}, 0.13, 10, a::kJacket, 0.11);
  m.AddCylinder(body, {-0.8, -0.4, 0.1}, {-0.8, -0.5, 0.11}, 0.1, 8, a::kShirt);
  m.AddBox(body, {-0.88, -0.85, 0.02}, {-0.72, -0.5, 0.2}, a::kSkin);
  m.AddCylinder(body, {0.8, 2.05, 0}, {0.68, 2.02, 1.22}, 0.15, 10, a::kJacket, 0.12);
  m.AddCylinder(body, {0.68, 2.02, 1.18}, {0.68, 2.02, 1.28}, 0.125, 10, a::kShirt);
  m.AddBox(body, {0.56, 1.92, 1.28}, {0.78, 2.12, 1.48}, a::kSkin);
  return m;
}

void WriteMesh(Content& out, const std::string& rel, const Mesh& m) {
  out.WriteBytes(rel, m.ToMs3d(), "MS3D v4",
                 std::to_string(m.triangle_count()) + " triangles, " +
                     std::to_string(m.group_count()) + " groups");
}

}  // namespace

void MakeSaverMeshes(Content& out) {
  WriteMesh(out, "meshes/wall-panel-a.ms3d", WallPanel(4.3, 8.5, "wall.jpg"));
  WriteMesh(out, "meshes/wall-panel-b.ms3d", WallPanel(4.3, 8.5, "wall.jpg"));
  WriteMesh(out, "meshes/wall-panel-black.ms3d", WallPanel(4.3, 8.5, "black"));
  WriteMesh(out, "meshes/wall-panel-white.ms3d", WallPanel(4.3, 8.5, "white"));
  WriteMesh(out, "meshes/wall-panel-black-small.ms3d", WallPanel(4.2, 8.4, "black"));
  WriteMesh(out, "meshes/wall-panel-white-small.ms3d", WallPanel(4.2, 8.4, "white"));
  WriteMesh(out, "meshes/door-surround.ms3d", DoorSurround());
  WriteMesh(out, "meshes/strip.ms3d", Strip());
  WriteMesh(out, "meshes/end-plane.ms3d", EndPlane());
  WriteMesh(out, "meshes/door-leaf-plain.ms3d", DoorLeaf(false));
  WriteMesh(out, "meshes/door-leaf-mirror.ms3d", DoorLeaf(false));
  WriteMesh(out, "meshes/door-leaf-coded.ms3d", DoorLeaf(true));
  WriteMesh(out, "meshes/door-leaf-coded-back.ms3d", DoorLeaf(true));
  WriteMesh(out, "meshes/agent.ms3d", Agent());

  // Textured previews for the contact sheet (not resources), to check the
  // shapes and the texture mapping by eye.
  auto texture = [&](const std::string& name) -> const Image* {
    for (const auto& [file, img] : out.pictures())
      if (file == "textures/" + name) return &img;
    return nullptr;
  };
  const std::vector<Colour> grey = {Rgb(200, 200, 200)};
  const std::vector<const Image*> agent_tex = {texture("agent-weapon.jpg"), texture("agent-face.jpg"),
                                               texture("agent-body.jpg")};
  const Mesh agent = Agent();
  std::vector<std::pair<std::string, Image>> previews;
  previews.emplace_back("preview/agent front", PreviewMesh(agent, -20, -5, 200, grey, agent_tex));
  previews.emplace_back("preview/agent side", PreviewMesh(agent, 90, -5, 200, grey, agent_tex));
  previews.emplace_back("preview/agent from behind", PreviewMesh(agent, 215, 10, 200, grey, agent_tex));
  previews.emplace_back("preview/wall panel", PreviewMesh(WallPanel(4.3, 8.5, ""), 25, 10, 200, grey, {texture("wall.jpg")}));
  previews.emplace_back("preview/door surround", PreviewMesh(DoorSurround(), 25, 10, 200, grey, {texture("door-surround.jpg")}));
  previews.emplace_back("preview/door leaf",
                        PreviewMesh(DoorLeaf(false), 35, 10, 200, grey, {texture("door.jpg"), texture("strip.jpg")}));
  for (const auto& [name, img] : previews) out.AddPreview(name, img);
}

}  // namespace assetgen
