#pragma once
// An RGBA picture in floating point (0..1 per channel) and the painting
// operations every generated image is built from. Painting happens in
// linear float space; writers quantise once at the end.
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

struct Colour {
  double r = 0, g = 0, b = 0;
};

inline Colour Rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour Scale(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Colour Add(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

struct Point {
  double x = 0, y = 0;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Colour fill = {}, double alpha = 1.0);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  Colour At(int x, int y) const;
  double AlphaAt(int x, int y) const { return a_[Index(x, y)]; }
  void Set(int x, int y, Colour c);
  void SetAlpha(int x, int y, double a) { a_[Index(x, y)] = a; }
  // Blends c over the pixel with weight w (0..1); out-of-range is ignored.
  void Blend(int x, int y, Colour c, double w);
  // Adds c × w (light).
  void AddLight(int x, int y, Colour c, double w);

  // Every pixel through f(x, y, old) -> new.
  void Apply(const std::function<Colour(int, int, Colour)>& f);
  void Clamp();

  // Box-filtered reduction by an integer factor (anti-aliasing after
  // painting at a larger size).
  Image Downsample(int factor) const;
  // Bilinear resize to any size.
  Image Resized(int width, int height) const;
  void Paste(const Image& src, int x, int y);
  Image Crop(int x, int y, int w, int h) const;
  Image MirroredX() const;

  // Quantised 8-bit RGB rows, top row first.
  std::vector<std::uint8_t> Rgb8() const;
  std::vector<std::uint8_t> Rgba8() const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  int width_ = 0, height_ = 0;
  std::vector<Colour> c_;
  std::vector<double> a_;
};

inline std::uint8_t ToByte(double v) {
  if (v <= 0) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(v * 255.0 + 0.5);
}

}  // namespace assetgen
