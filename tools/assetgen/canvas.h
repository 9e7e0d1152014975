#pragma once
// A painting surface for the world pictures: coordinates are those of the
// final picture, painting happens at a multiple of its size and the result
// is reduced, which smooths every edge.
#include <functional>
#include <vector>

#include "tools/assetgen/image.h"
#include "tools/assetgen/raster.h"

namespace assetgen {

class Canvas {
 public:
  Canvas(int width, int height, int oversample = 2)
      : k_(oversample), img_(width * oversample, height * oversample) {}

  double width() const { return img_.width() / static_cast<double>(k_); }
  double height() const { return img_.height() / static_cast<double>(k_); }

  void Poly(const std::vector<Point>& pts, const Paint& paint, double opacity = 1.0);
  void Poly(const std::vector<Point>& pts, Colour c, double opacity = 1.0);
  void Rect(double x0, double y0, double x1, double y1, const Paint& paint, double opacity = 1.0);
  void Rect(double x0, double y0, double x1, double y1, Colour c, double opacity = 1.0);
  void Ellipse(double cx, double cy, double rx, double ry, const Paint& paint, double opacity = 1.0);
  void Ellipse(double cx, double cy, double rx, double ry, Colour c, double opacity = 1.0);
  void Line(Point a, Point b, double width, Colour c, double opacity = 1.0);
  void Glow(double cx, double cy, double radius, Colour c, double intensity, double power = 2.0);
  // Every pixel: f(x, y, old colour) with x, y in picture coordinates.
  void Shade(const std::function<Colour(double, double, Colour)>& f);
  // As Shade, over a band of rows only.
  void ShadeRows(double y0, double y1, const std::function<Colour(double, double, Colour)>& f);
  // The colour currently at a picture coordinate.
  Colour At(double x, double y) const;

  Image Finish() const;

 private:
  std::vector<Point> Scaled(const std::vector<Point>& pts) const;
  Paint Unscaled(const Paint& p) const;
  int k_;
  Image img_;
};

}  // namespace assetgen
