/*
 * Scanline polygon filling with anti-aliasing. FillPolygon builds coverage for each pixel from
 * four sub-rows per row, and the other shapes are turned into point lists and passed to it:
 * rectangles, ellipses (72-sided by default) and strokes as thin quads. AddGlow instead adds light
 * over a disc, and VerticalGradient builds a Paint that the fills can use.
 */
#include "tools/assetgen/raster.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr int kSubRows = 4;
}

void FillPolygon(Image& img, const std::vector<Point>& pts, const Paint& paint, double opacity) {
  // Fewer than three points enclose nothing.
  if (pts.size() < 3) return;
  double miny = pts[0].y, maxy = pts[0].y, minx = pts[0].x, maxx = pts[0].x;
  for (const auto& p : pts) {
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
  }
  const int y0 = std::max(0, static_cast<int>(std::floor(miny)));
  const int y1 = std::min(img.height() - 1, static_cast<int>(std::ceil(maxy)));
  const int x0 = std::max(0, static_cast<int>(std::floor(minx)));
  const int x1 = std::min(img.width() - 1, static_cast<int>(std::ceil(maxx)));
  // A polygon wholly outside the image draws nothing.
  if (x0 > x1 || y0 > y1) return;
  // One coverage sum per column of the clipped box, reset for each row.
  std::vector<double> cover(static_cast<std::size_t>(x1 - x0 + 2));
  std::vector<double> xs;
  for (int y = y0; y <= y1; ++y) {
    std::fill(cover.begin(), cover.end(), 0.0);
    bool any = false;
    for (int s = 0; s < kSubRows; ++s) {
      // Sub-rows sit at y + 0.125, 0.375, 0.625 and 0.875.
      const double sy = y + (s + 0.5) / kSubRows;
      xs.clear();
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % pts.size()];
        // The half-open test counts a vertex lying on the sub-row once rather than twice and never
        // takes a horizontal edge, so the division never has b.y equal to a.y.
        if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
          xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
      }
      std::sort(xs.begin(), xs.end());
      // Once sorted, crossings pair into inside spans by the even-odd rule; each span is clipped
      // to the box, whose right edge is x1 + 1.
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const double xa = std::max(xs[i], static_cast<double>(x0));
        const double xb = std::min(xs[i + 1], static_cast<double>(x1 + 1));
        if (xb <= xa) continue;
        any = true;
        const int ia = static_cast<int>(std::floor(xa)), ib = static_cast<int>(std::floor(xb));
        if (ia == ib) {
          cover[static_cast<std::size_t>(ia - x0)] += (xb - xa) / kSubRows;
          continue;
        }
        // A span adds its exact length inside each pixel, a quarter per sub-row: from 2.3 to 4.6,
        // pixel 2 gets 0.175, pixel 3 gets 0.25 and pixel 4 gets 0.15.
        cover[static_cast<std::size_t>(ia - x0)] += (ia + 1 - xa) / kSubRows;
        for (int x = ia + 1; x < ib; ++x) cover[static_cast<std::size_t>(x - x0)] += 1.0 / kSubRows;
        // A span clipped at x1 + 1 has ib past the box, with nothing left to add.
        if (ib <= x1) cover[static_cast<std::size_t>(ib - x0)] += (xb - ib) / kSubRows;
      }
    }
    if (!any) continue;
    for (int x = x0; x <= x1; ++x) {
      const double c = cover[static_cast<std::size_t>(x - x0)];
      if (c <= 0) continue;
      // Coverage is capped at 1, and the paint is sampled at the pixel centre.
      img.Blend(x, y, paint(x + 0.5, y + 0.5), std::min(c, 1.0) * opacity);
    }
  }
}

void FillPolygon(Image& img, const std::vector<Point>& pts, Colour c, double opacity) {
  FillPolygon(img, pts, [c](double, double) { return c; }, opacity);
}

void FillRect(Image& img, double x0, double y0, double x1, double y1, Colour c, double opacity) {
  FillPolygon(img, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, opacity);
}

void FillRect(Image& img, double x0, double y0, double x1, double y1, const Paint& paint,
              double opacity) {
  FillPolygon(img, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, paint, opacity);
}

// Points start on the +x side and step by equal angles; a segment count of zero or less gives an
// empty list, which FillPolygon ignores.
std::vector<Point> EllipsePoints(double cx, double cy, double rx, double ry, int segments) {
  std::vector<Point> pts;
  pts.reserve(static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    const double a = 2 * M_PI * i / segments;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Colour c,
                 double opacity) {
  FillPolygon(img, EllipsePoints(cx, cy, rx, ry), c, opacity);
}

void FillEllipse(Image& img, double cx, double cy, double rx, double ry, const Paint& paint,
                 double opacity) {
  FillPolygon(img, EllipsePoints(cx, cy, rx, ry), paint, opacity);
}

void StrokeLine(Image& img, Point a, Point b, double width, Colour c, double opacity) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return;
  // The normal, scaled to half the width, offsets the quad's long sides on either side of the
  // line; its ends stop at a and b.
  const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  FillPolygon(img, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
                    {a.x - nx, a.y - ny}},
              c, opacity);
}

void AddGlow(Image& img, double cx, double cy, double radius, Colour c, double intensity,
             double power) {
  const int x0 = std::max(0, static_cast<int>(cx - radius));
  const int x1 = std::min(img.width() - 1, static_cast<int>(cx + radius) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - radius));
  const int y1 = std::min(img.height() - 1, static_cast<int>(cy + radius) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distance from the pixel centre as a fraction of the radius; with power 2, a pixel halfway
      // out gets a quarter of the intensity.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
      if (d >= 1) continue;
      img.AddLight(x, y, c, intensity * std::pow(1 - d, power));
    }
}

Paint VerticalGradient(double y0, double y1, std::vector<Colour> stops) {
  return [y0, y1, stops = std::move(stops)](double, double y) {
    double t = (y - y0) / (y1 - y0);
    // t counts across the stops' segments, and the index is capped at the last segment so that t
    // at the end mixes it fully. With three stops over y 0 to 100, y = 75 gives t = 1.5 and an
    // even mix of stops 1 and 2.
    t = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], t - static_cast<double>(i));
  };
}

}  // namespace assetgen
