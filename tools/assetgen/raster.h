#pragma once
// Anti-aliased filling of polygons and simple shapes. Coverage is exact
// along a row and sampled at four sub-rows per pixel, which is smooth
// enough for every picture we paint.
#include <functional>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

// Colour of a shape at a pixel centre.
using Paint = std::function<Colour(double x, double y)>;

// Fills a polygon (even-odd rule) with paint, blended by coverage × opacity.
void FillPolygon(Image& img, const std::vector<Point>& pts, const Paint& paint,
                 double opacity = 1.0);
void FillPolygon(Image& img, const std::vector<Point>& pts, Colour c, double opacity = 1.0);

void FillRect(Image& img, double x0, double y0, double x1, double y1, Colour c,
              double opacity = 1.0);
void FillRect(Image& img, double x0, double y0, double x1, double y1, const Paint& paint,
              double opacity = 1.0);
void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Colour c,
                 double opacity = 1.0);
void FillEllipse(Image& img, double cx, double cy, double rx, double ry, const Paint& paint,
                 double opacity = 1.0);
// A straight stroke of the given width with square ends.
void StrokeLine(Image& img, Point a, Point b, double width, Colour c, double opacity = 1.0);
// A soft radial light added to the picture: intensity × falloff^power.
void AddGlow(Image& img, double cx, double cy, double radius, Colour c, double intensity,
             double power = 2.0);

// Vertical gradient through evenly spaced stops, as a paint.
Paint VerticalGradient(double y0, double y1, std::vector<Colour> stops);

std::vector<Point> EllipsePoints(double cx, double cy, double rx, double ry, int segments = 72);

}  // namespace assetgen
