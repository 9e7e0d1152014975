// The agent's three textures: suit (an atlas of the body's parts), face
// (an unwrapped head) and weapon.
#include <cmath>

#include "tools/assetgen/agent_layout.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/raster.h"

namespace assetgen {

namespace {

Colour Fabric(int x, int y, Colour base) {
  const double n = Fbm(x / 3.0, y / 3.0, 71, 2);
  const double weave = ((x + y) % 4 == 0) ? 0.04 : 0.0;
  return Mix(base, Scale(base, 1.35), n * 0.5 + weave);
}

Image BodyTexture() {
  Image img(256, 256);
  const Colour suit = Rgb(34, 36, 42);
  img.Apply([&](int x, int y, Colour) { return Fabric(x, y, suit); });
  // Jacket front: white shirt in a V between the lapels, dark tie, buttons.
  FillPolygon(img, {{40, 0}, {88, 0}, {64, 70}}, Rgb(236, 238, 240));
  FillPolygon(img, {{58, 6}, {70, 6}, {72, 14}, {56, 14}}, Rgb(16, 18, 22));
  FillPolygon(img, {{57, 14}, {71, 14}, {74, 60}, {64, 70}, {54, 60}}, Rgb(20, 22, 26));
  FillPolygon(img, {{30, 0}, {40, 0}, {64, 76}, {58, 84}}, Rgb(46, 48, 56));  // lapels
  FillPolygon(img, {{98, 0}, {88, 0}, {64, 76}, {70, 84}}, Rgb(46, 48, 56));
  for (int b = 0; b < 2; ++b) FillEllipse(img, 64, 92 + b * 16, 2.5, 2.5, Rgb(12, 12, 14));
  FillRect(img, 62, 70, 66, 128, Rgb(26, 28, 32));  // jacket opening
  // Trousers: a little darker with a crease.
  FillRect(img, 0, 128, 128, 256, [](double x, double y) {
    return Fabric(static_cast<int>(x), static_cast<int>(y), Rgb(28, 30, 34));
  });
  FillRect(img, 63, 128, 65, 256, Rgb(44, 46, 52));
  // Shoes: black leather with a highlight.
  FillRect(img, 128, 128, 192, 192, VerticalGradient(128, 192, {Rgb(40, 40, 44), Rgb(8, 8, 10)}));
  // Skin for the hands.
  FillRect(img, 192, 128, 256, 192, VerticalGradient(128, 192, {Rgb(226, 186, 160), Rgb(200, 160, 134)}));
  // Shirt cuffs and collar.
  FillRect(img, 128, 192, 256, 256, Rgb(232, 234, 238));
  return img;
}

Image FaceTexture() {
  Image img(128, 128);
  const Colour skin = Rgb(222, 182, 154), hair = Rgb(38, 30, 26);
  img.Apply([&](int x, int y, Colour) {
    const double u = (x + 0.5) / 128, v = (y + 0.5) / 128;
    const double shade = 0.85 + 0.15 * std::cos((u - 0.5) * 2 * M_PI);
    Colour c = Scale(skin, shade);
    // Short hair on top and at the back.
    const double back = std::fabs(u - 0.5) * 2;  // 0 front, 1 back
    const double hairline = 0.30 + 0.28 * std::pow(back, 1.5);
    if (v < hairline) c = Mix(hair, Rgb(60, 48, 40), Fbm(x / 2.0, y / 6.0, 81, 2));
    return c;
  });
  // Ears.
  for (double eu : {0.25, 0.75}) FillEllipse(img, eu * 128, 0.52 * 128, 4, 9, Rgb(206, 164, 138));
  // Sunglasses: two dark lenses joined by a bridge, arms towards the ears.
  FillEllipse(img, 56, 62, 7.5, 5, Rgb(10, 10, 12));
  FillEllipse(img, 72, 62, 7.5, 5, Rgb(10, 10, 12));
  FillRect(img, 40, 59.5, 88, 61.5, Rgb(20, 20, 22));
  FillEllipse(img, 54, 60, 2.5, 1.2, Rgb(90, 96, 110));  // glint
  FillEllipse(img, 70, 60, 2.5, 1.2, Rgb(90, 96, 110));
  // Brows, nose shadow, mouth and jaw shade.
  FillRect(img, 49, 54, 62, 55.5, Rgb(60, 44, 36));
  FillRect(img, 66, 54, 79, 55.5, Rgb(60, 44, 36));
  FillPolygon(img, {{64, 64}, {66.5, 77}, {61.5, 77}}, Rgb(196, 156, 130));
  FillRect(img, 57, 86, 71, 88, Rgb(150, 96, 86));
  FillEllipse(img, 64, 104, 26, 14, Rgb(200, 160, 134), 0.5);
  return img;
}

Image WeaponTexture() {
  Image img(64, 64);
  img.Apply([](int x, int y, Colour) {
    const double n = Fbm(x / 4.0, y / 4.0, 91, 2);
    Colour c = Mix(Rgb(40, 42, 46), Rgb(70, 74, 80), n);
    if (y < 6) c = Rgb(110, 114, 120);          // top edge highlight
    if (y > 40 && (x + y) % 4 == 0) c = Rgb(24, 24, 26);  // grip chequering
    return c;
  });
  return img;
}

}  // namespace

void MakeAgentTextures(Content& out, Fonts&) {
  out.WriteImage("textures/agent-body.jpg", ImageFormat::kJpeg, BodyTexture());
  out.WriteImage("textures/agent-face.jpg", ImageFormat::kJpeg, FaceTexture());
  out.WriteImage("textures/agent-weapon.jpg", ImageFormat::kJpeg, WeaponTexture());
}

}  // namespace assetgen
