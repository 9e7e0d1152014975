/*
 * Canvas methods take picture coordinates and multiply them by the oversample factor k_ before
 * handing them to the raster routines, so every shape is painted into the enlarged image img_.
 * Paints work the other way round: Unscaled wraps a paint so it is still asked in picture
 * coordinates. Finish box-reduces img_ by k_ and clamps the channels, giving the final smoothed
 * picture.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

std::vector<Point> Canvas::Scaled(const std::vector<Point>& pts) const {
  std::vector<Point> out;
  out.reserve(pts.size());
  for (const auto& p : pts) out.push_back({p.x * k_, p.y * k_});
  return out;
}

Paint Canvas::Unscaled(const Paint& p) const {
  const double k = k_;
  // Dividing by k maps an oversampled pixel back to picture coordinates; e.g. with k 2, pixel (10,
  // 4) asks the paint for (5, 2).
  return [p, k](double x, double y) { return p(x / k, y / k); };
}

void Canvas::Poly(const std::vector<Point>& pts, const Paint& paint, double opacity) {
  FillPolygon(img_, Scaled(pts), Unscaled(paint), opacity);
}
void Canvas::Poly(const std::vector<Point>& pts, Colour c, double opacity) {
  FillPolygon(img_, Scaled(pts), c, opacity);
}
void Canvas::Rect(double x0, double y0, double x1, double y1, const Paint& paint, double opacity) {
  Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, paint, opacity);
}
void Canvas::Rect(double x0, double y0, double x1, double y1, Colour c, double opacity) {
  Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, opacity);
}
void Canvas::Ellipse(double cx, double cy, double rx, double ry, const Paint& paint, double opacity) {
  // The segment count grows with the radii and is clamped to 16..160; e.g. rx 20, ry 10 gives 30 ×
  // 1.5 = 45 points.
  Poly(EllipsePoints(cx, cy, rx, ry, std::clamp(static_cast<int>((rx + ry) * 1.5), 16, 160)), paint, opacity);
}
void Canvas::Ellipse(double cx, double cy, double rx, double ry, Colour c, double opacity) {
  Poly(EllipsePoints(cx, cy, rx, ry, std::clamp(static_cast<int>((rx + ry) * 1.5), 16, 160)), c, opacity);
}
void Canvas::Line(Point a, Point b, double width, Colour c, double opacity) {
  // The width is scaled too, so a stroke keeps its picture-space thickness.
  StrokeLine(img_, {a.x * k_, a.y * k_}, {b.x * k_, b.y * k_}, width * k_, c, opacity);
}
void Canvas::Glow(double cx, double cy, double radius, Colour c, double intensity, double power) {
  AddGlow(img_, cx * k_, cy * k_, radius * k_, c, intensity, power);
}
void Canvas::Shade(const std::function<Colour(double, double, Colour)>& f) {
  ShadeRows(0, height(), f);
}
void Canvas::ShadeRows(double y0, double y1, const std::function<Colour(double, double, Colour)>& f) {
  // The band becomes oversampled rows: the start is truncated and held at 0, and the end is
  // rounded up and held at the image height, so a band partly off the picture is cut to it.
  const int r0 = std::max(0, static_cast<int>(y0 * k_));
  const int r1 = std::min(img_.height(), static_cast<int>(std::ceil(y1 * k_)));
  for (int y = r0; y < r1; ++y)
    for (int x = 0; x < img_.width(); ++x)
      img_.Set(x, y, f((x + 0.5) / k_, (y + 0.5) / k_, img_.At(x, y)));
}
Colour Canvas::At(double x, double y) const {
  // Reads the single oversampled pixel at the top-left of the picture point, not an average;
  // Image::At clamps out-of-range coordinates to the edge.
  return img_.At(static_cast<int>(x * k_), static_cast<int>(y * k_));
}

Image Canvas::Finish() const {
  Image out = img_.Downsample(k_);
  out.Clamp();
  return out;
}

}  // namespace assetgen
