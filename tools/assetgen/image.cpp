/*
 * Image keeps colour and alpha in two parallel row-major vectors of equal length, indexed y ×
 * width + x. The painting calls Set, Blend and AddLight ignore coordinates outside the picture,
 * while At clamps them to the nearest edge; AlphaAt and SetAlpha need coordinates inside it.
 * Resampling reads through At or through clamped indices, so any sample past an edge repeats the
 * border pixel.
 */
#include "tools/assetgen/image.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Image::Image(int width, int height, Colour fill, double alpha)
    : width_(width),
      height_(height),
      c_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill),
      a_(c_.size(), alpha) {}

Colour Image::At(int x, int y) const {
  // e.g. At(-3, 0) returns pixel (0, 0).
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return c_[Index(x, y)];
}

void Image::Set(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  c_[Index(x, y)] = c;
}

void Image::Blend(int x, int y, Colour c, double w) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || w <= 0) return;
  Colour& p = c_[Index(x, y)];
  // Weights above 1 are cut to 1, which fully replaces the colour; alpha is left unchanged.
  p = Mix(p, c, std::min(w, 1.0));
}

void Image::AddLight(int x, int y, Colour c, double w) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || w <= 0) return;
  Colour& p = c_[Index(x, y)];
  // Light is added without limit; values above 1 remain until Clamp.
  p = Add(p, Scale(c, w));
}

void Image::Apply(const std::function<Colour(int, int, Colour)>& f) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) c_[Index(x, y)] = f(x, y, c_[Index(x, y)]);
}

// Only colour is clamped; alpha values stay as they are.
void Image::Clamp() {
  for (auto& p : c_) {
    p.r = std::clamp(p.r, 0.0, 1.0);
    p.g = std::clamp(p.g, 0.0, 1.0);
    p.b = std::clamp(p.b, 0.0, 1.0);
  }
}

Image Image::Downsample(int factor) const {
  // Integer division drops leftover rows and columns; e.g. a 201-wide image at factor 2 gives 100
  // columns built from the first 200.
  Image out(width_ / factor, height_ / factor);
  // Each output pixel averages factor² source pixels, in both colour and alpha.
  const double n = 1.0 / (factor * factor);
  for (int y = 0; y < out.height_; ++y)
    for (int x = 0; x < out.width_; ++x) {
      Colour s;
      double a = 0;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) {
          const std::size_t k = Index(x * factor + i, y * factor + j);
          s = Add(s, c_[k]);
          a += a_[k];
        }
      out.c_[out.Index(x, y)] = Scale(s, n);
      out.a_[out.Index(x, y)] = a * n;
    }
  return out;
}

Image Image::Resized(int width, int height) const {
  Image out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Pixel centres are mapped onto pixel centres; e.g. shrinking width 4 to 2 puts output x 0
      // at source 0.5, halfway between columns 0 and 1.
      const double sx = (x + 0.5) * width_ / width - 0.5;
      const double sy = (y + 0.5) * height_ / height - 0.5;
      // x0 + 1 and y0 + 1 can fall off the image; c and al clamp them to the edge.
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      const double tx = sx - x0, ty = sy - y0;
      auto c = [&](int cx, int cy) { return At(cx, cy); };
      auto al = [&](int cx, int cy) {
        return a_[Index(std::clamp(cx, 0, width_ - 1), std::clamp(cy, 0, height_ - 1))];
      };
      const Colour top = Mix(c(x0, y0), c(x0 + 1, y0), tx);
      const Colour bottom = Mix(c(x0, y0 + 1), c(x0 + 1, y0 + 1), tx);
      out.c_[out.Index(x, y)] = Mix(top, bottom, ty);
      const double at = al(x0, y0) + (al(x0 + 1, y0) - al(x0, y0)) * tx;
      const double ab = al(x0, y0 + 1) + (al(x0 + 1, y0 + 1) - al(x0, y0 + 1)) * tx;
      out.a_[out.Index(x, y)] = at + (ab - at) * ty;
    }
  return out;
}

void Image::Paste(const Image& src, int x, int y) {
  for (int j = 0; j < src.height_; ++j)
    for (int i = 0; i < src.width_; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      // Colour and alpha are copied straight over with no blending; pixels off the destination are
      // skipped.
      c_[Index(tx, ty)] = src.c_[src.Index(i, j)];
      a_[Index(tx, ty)] = src.a_[src.Index(i, j)];
    }
}

Image Image::Crop(int x, int y, int w, int h) const {
  Image out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Areas beyond the source repeat its border pixels.
      out.c_[out.Index(i, j)] = At(x + i, y + j);
      out.a_[out.Index(i, j)] =
          a_[Index(std::clamp(x + i, 0, width_ - 1), std::clamp(y + j, 0, height_ - 1))];
    }
  return out;
}

Image Image::MirroredX() const {
  Image out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      out.c_[out.Index(x, y)] = c_[Index(width_ - 1 - x, y)];
      out.a_[out.Index(x, y)] = a_[Index(width_ - 1 - x, y)];
    }
  return out;
}

std::vector<std::uint8_t> Image::Rgb8() const {
  std::vector<std::uint8_t> out;
  out.reserve(c_.size() * 3);
  for (const auto& p : c_) {
    // ToByte rounds to the nearest of 256 levels and cuts off values outside 0..1.
    out.push_back(ToByte(p.r));
    out.push_back(ToByte(p.g));
    out.push_back(ToByte(p.b));
  }
  return out;
}

std::vector<std::uint8_t> Image::Rgba8() const {
  std::vector<std::uint8_t> out;
  out.reserve(c_.size() * 4);
  for (std::size_t i = 0; i < c_.size(); ++i) {
    out.push_back(ToByte(c_[i].r));
    out.push_back(ToByte(c_[i].g));
    out.push_back(ToByte(c_[i].b));
    out.push_back(ToByte(a_[i]));
  }
  return out;
}

}  // namespace assetgen
