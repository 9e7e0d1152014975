/*
 * Draws a mesh as an orthographic, flat-shaded picture. Every corner is turned by yaw about the y
 * axis and then by pitch about the x axis, and the turned model is scaled and centred so that its
 * larger side fills nine tenths of the picture. Each triangle facing the viewer is then filled
 * pixel by pixel behind a depth test. The picture is drawn at kScale times the requested size and
 * reduced with Downsample(kScale) at the end. The shorter overload passes no textures, so every
 * group gets its plain colour.
 */
#include "tools/assetgen/mesh_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace assetgen {

Image PreviewMesh(const Mesh& mesh, double yaw, double pitch, int size,
                  const std::vector<Colour>& group_colours) {
  return PreviewMesh(mesh, yaw, pitch, size, group_colours, {});
}

Image PreviewMesh(const Mesh& mesh, double yaw, double pitch, int size,
                  const std::vector<Colour>& group_colours, const std::vector<const Image*>& textures) {
  constexpr int kScale = 2;
  const int n = size * kScale;
  const double cy = std::cos(yaw * M_PI / 180), sy = std::sin(yaw * M_PI / 180);
  const double cp = std::cos(pitch * M_PI / 180), sp = std::sin(pitch * M_PI / 180);
  // Yaw mixes x and z, then pitch mixes y and z; the viewer looks down the turned z axis from its
  // positive side.
  auto turn = [&](Vec3 v) {
    const Vec3 a{v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
    return Vec3{a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};
  };
  // Fit the turned model into the picture.
  double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
  for (std::size_t i = 0; i < mesh.triangle_count(); ++i)
    for (const auto& c : mesh.TriangleCorners(i)) {
      const Vec3 v = turn(c.pos);
      lo[0] = std::min(lo[0], v.x);
      hi[0] = std::max(hi[0], v.x);
      lo[1] = std::min(lo[1], v.y);
      hi[1] = std::max(hi[1], v.y);
    }
  // One scale for both axes keeps proportions, and screen y runs downward, so model y is flipped
  // about oy. For example, x from -1 to 1, y from 0 to 2 and n = 128 give k = 57.6, ox = 64 and oy
  // = 121.6, so y = 2 lands on row 6.4 and y = 0 on row 121.6, centred on 64.
  const double k = 0.9 * n / std::max(hi[0] - lo[0], hi[1] - lo[1]);
  const double ox = n / 2.0 - k * (lo[0] + hi[0]) / 2, oy = n / 2.0 + k * (lo[1] + hi[1]) / 2;

  Image img(n, n, Rgb(70, 74, 82));
  // Holds the negated turned z of the nearest surface drawn at each pixel; infinity means the
  // pixel is still empty.
  std::vector<double> depth(static_cast<std::size_t>(n) * static_cast<std::size_t>(n),
                            std::numeric_limits<double>::infinity());
  const Vec3 light = Normalised({-0.5, 0.7, 0.6});
  for (std::size_t i = 0; i < mesh.triangle_count(); ++i) {
    const auto& corners = mesh.TriangleCorners(i);
    Vec3 p[3];
    for (int j = 0; j < 3; ++j) p[j] = turn(corners[static_cast<std::size_t>(j)].pos);
    const Vec3 normal = Normalised(Cross(p[1] - p[0], p[2] - p[0]));
    if (normal.z < 0) continue;  // facing away: culled like the renderer
    const int g = mesh.TriangleGroup(i);
    const Colour base = group_colours[std::min(static_cast<std::size_t>(g), group_colours.size() - 1)];
    // A fixed 0.35 ambient plus a Lambert term keeps faces turned away from the light visible.
    const double shade = 0.35 + 0.65 * std::max(0.0, Dot(normal, light));
    const Image* tex = static_cast<std::size_t>(g) < textures.size() ? textures[static_cast<std::size_t>(g)] : nullptr;
    double sx[3], sy2[3];
    for (int j = 0; j < 3; ++j) {
      sx[j] = ox + k * p[j].x;
      sy2[j] = oy - k * p[j].y;
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy2[0], sy2[1], sy2[2]}))));
    const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({sy2[0], sy2[1], sy2[2]}))));
    const double area = (sx[1] - sx[0]) * (sy2[2] - sy2[0]) - (sx[2] - sx[0]) * (sy2[1] - sy2[0]);
    // Triangles seen edge-on have no screen area and would divide by zero below.
    if (std::fabs(area) < 1e-9) continue;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        // Each weight is the signed area of the sub-triangle opposite its corner over the signed
        // full area, so the inside test holds whichever way the corners wind on screen after the y
        // flip.
        const double w0 = ((sx[1] - px) * (sy2[2] - py) - (sx[2] - px) * (sy2[1] - py)) / area;
        const double w1 = ((sx[2] - px) * (sy2[0] - py) - (sx[0] - px) * (sy2[2] - py)) / area;
        const double w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Under an orthographic projection, depth interpolates linearly in screen space.
        const double z = -(w0 * p[0].z + w1 * p[1].z + w2 * p[2].z);
        const std::size_t idx = static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x);
        if (z >= depth[idx]) continue;
        depth[idx] = z;
        Colour col = base;
        if (tex) {
          // s/t wrap like a repeating texture; t = 0 is the picture's top row.
          double s = w0 * corners[0].uv.s + w1 * corners[1].uv.s + w2 * corners[2].uv.s;
          double t = w0 * corners[0].uv.t + w1 * corners[1].uv.t + w2 * corners[2].uv.t;
          // Wrapping into [0, 1) keeps s times width below width, so s = 1.25 samples a quarter of
          // the way across.
          s -= std::floor(s);
          t -= std::floor(t);
          col = tex->At(static_cast<int>(s * tex->width()), static_cast<int>(t * tex->height()));
        }
        img.Set(x, y, Scale(col, shade));
      }
  }
  return img.Downsample(kScale);
}

}  // namespace assetgen
