// The manager's content: its preview picture, the icons of its buttons and
// the files of its install folder (pictures and the help page).
#include <cmath>
#include <functional>
#include <string>

#include "tools/assetgen/corridor_view.h"
#include "tools/assetgen/generators.h"
#include "tools/assetgen/raster.h"

namespace assetgen {

namespace {

// Paints icon art at four times its size with a matching coverage mask,
// then reduces both; the mask becomes the icon's alpha.
class IconCanvas {
 public:
  // A 32-pixel icon therefore paints on 128 by 128 canvas pixels, and each final pixel comes from
  // a 4 by 4 block of them.
  explicit IconCanvas(int size) : size_(size), art_(size * 4, size * 4), mask_(size * 4, size * 4) {}
  // Shapes are given on a 32-unit grid whatever the icon size; u() is canvas pixels per unit: 4
  // for a 32-pixel icon, 6 for 48 and 16 for 128. The same drawing code therefore serves every
  // size.
  double u() const { return size_ * 4 / 32.0; }  // one unit of a 32-unit grid

  // Scales the grid points to canvas pixels and paints the art with the paint evaluated back in
  // grid units, so gradient bounds such as Vert(5, 23, ...) stay in grid units at every size. It
  // also fills the same shape in white on the mask. Later shapes paint over earlier ones in the
  // art, while the mask only records that a pixel is covered.
  void Poly(const std::vector<Point>& pts, const Paint& paint) {
    std::vector<Point> scaled;
    for (const auto& p : pts) scaled.push_back({p.x * u(), p.y * u()});
    FillPolygon(art_, scaled, [&](double x, double y) { return paint(x / u(), y / u()); });
    FillPolygon(mask_, scaled, Colour{1, 1, 1});
  }
  // A plain colour becomes a paint that ignores the position.
  void Poly(const std::vector<Point>& pts, Colour c) {
    Poly(pts, [c](double, double) { return c; });
  }
  void Rect(double x0, double y0, double x1, double y1, Colour c) {
    Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
  }
  void Rect(double x0, double y0, double x1, double y1, const Paint& p) {
    Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, p);
  }
  void Circle(double cx, double cy, double r, Colour c) { Poly(EllipsePoints(cx, cy, r, r), c); }
  void Circle(double cx, double cy, double r, const Paint& p) { Poly(EllipsePoints(cx, cy, r, r), p); }
  void Line(Point a, Point b, double w, Colour c) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // (nx, ny) is the segment's unit normal times half the width, so the stroke's corners sit w/2
    // either side of a and b with square, unextended ends. For a = (10, 14), b = (14, 18), w =
    // 2.6: len is about 5.66 and the offset is about (-0.92, 0.92). a must differ from b, since
    // len is a divisor.
    const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    Poly({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, c);
  }
  // Outlines the rectangle with a quarter circle of radius r at each corner; r must be at most
  // half the shorter side for the arcs not to cross.
  void RoundRect(double x0, double y0, double x1, double y1, double r, const Paint& p) {
    std::vector<Point> pts;
    // Arc centres in the order top-right, bottom-right, bottom-left, top-left, each r inside both
    // of its edges.
    const double cxs[4] = {x1 - r, x1 - r, x0 + r, x0 + r}, cys[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= 8; ++i) {
        // Corner k sweeps 90 degrees from (k - 1) * 90 degrees in eight steps of 11.25 degrees,
        // nine points per corner. For k = 0 the angle runs from -90 to 0, from the top of the arc
        // to its right end with y pointing down, and the four corners join into one 36-point
        // outline.
        const double a = (k - 1) * M_PI / 2 + i * M_PI / 16;
        pts.push_back({cxs[k] + std::cos(a) * r, cys[k] + std::sin(a) * r});
      }
    Poly(pts, p);
  }

  Image Finish() const {
    // Both are reduced by four in each direction; the white mask then holds the shapes' coverage
    // of each final pixel.
    Image art = art_.Downsample(4), mask = mask_.Downsample(4);
    for (int y = 0; y < art.height(); ++y)
      for (int x = 0; x < art.width(); ++x) art.SetAlpha(x, y, std::min(1.0, mask.At(x, y).r));
    return art;
  }

 private:
  // size_ is the final icon size in pixels; art_ holds the colours and mask_ the white coverage of
  // every shape, both at four times that size.
  int size_;
  Image art_, mask_;
};

// Shorthand for a two-stop vertical gradient from a at y0 to b at y1; IconCanvas callers give y in
// grid units.
Paint Vert(double y0, double y1, Colour a, Colour b) { return VerticalGradient(y0, y1, {a, b}); }

// A small monitor, the common base of the screensaver icons.
void Monitor(IconCanvas& c) {
  // On the 32-unit grid: a rounded bezel, the screen inset by 2 units, a neck and a rounded stand
  // from y 26 to 28.5. Icons built on it draw their badge after this call, so the badge lands on
  // top.
  c.RoundRect(3, 5, 29, 23, 2, Vert(5, 23, Rgb(90, 96, 110), Rgb(40, 44, 52)));
  c.Rect(5, 7, 27, 21, Vert(7, 21, Rgb(40, 110, 200), Rgb(20, 50, 110)));
  c.Rect(14, 23, 18, 26, Rgb(70, 74, 84));
  c.RoundRect(9, 26, 23, 28.5, 1, Vert(26, 28.5, Rgb(110, 114, 124), Rgb(60, 64, 72)));
}

// The manager's icon, 48 pixels by default and 128 for the desktop menu; all its coordinates are
// grid units, so both sizes show the same drawing.
Image AppIcon(int size = 48) {
  IconCanvas c(size);
  c.RoundRect(1, 1, 31, 31, 6, Vert(1, 31, Rgb(36, 92, 170), Rgb(14, 36, 80)));
  // A corridor in perspective on a screen, with green code on the right.
  c.Rect(6, 7, 26, 23, Rgb(245, 245, 240));
  // Left wall, right wall and floor are trapezoids from the screen's corners to the far opening
  // (13, 13)-(19, 17). The opening is painted last so it covers their inner edges.
  c.Poly({{6, 7}, {13, 13}, {13, 17}, {6, 23}}, Rgb(210, 204, 190));
  c.Poly({{26, 7}, {19, 13}, {19, 17}, {26, 23}}, Rgb(226, 220, 206));
  c.Poly({{6, 23}, {13, 17}, {19, 17}, {26, 23}}, Rgb(190, 186, 180));
  c.Rect(13, 13, 19, 17, Rgb(255, 255, 255));
  // Four short green bars, each 1.2 units further right and 3 units lower than the one before: the
  // first spans y 8 to 13, the last y 17 to 22.
  for (int i = 0; i < 4; ++i) c.Rect(21.5 + i * 1.2, 8 + i * 3, 22.3 + i * 1.2, 13 + i * 3, Rgb(60, 220, 100));
  c.Rect(6, 24.5, 26, 26, Rgb(255, 255, 255));
  return c.Finish();
}

// The saver's icon for desktop menus: the lit corridor seen down its
// length, an open door glowing green on the left.
Image CorridorIcon(int size) {
  IconCanvas c(size);
  c.RoundRect(1, 1, 31, 31, 6, Vert(1, 31, Rgb(40, 44, 52), Rgb(12, 14, 18)));
  c.Rect(4, 4, 28, 28, Rgb(245, 245, 240));
  c.Poly({{4, 4}, {13, 12}, {13, 19}, {4, 28}}, Rgb(210, 204, 190));
  c.Poly({{28, 4}, {19, 12}, {19, 19}, {28, 28}}, Rgb(226, 220, 206));
  c.Poly({{4, 28}, {13, 19}, {19, 19}, {28, 28}}, Vert(19, 28, Rgb(200, 196, 188), Rgb(160, 156, 150)));
  // Unlike the app icon this one adds a ceiling trapezoid, and the far opening again goes on top
  // of all four surfaces.
  c.Poly({{4, 4}, {13, 12}, {19, 12}, {28, 4}}, Rgb(236, 236, 230));
  c.Rect(13, 12, 19, 19, Rgb(255, 255, 255));
  // The open door is a trapezoid on the left wall, narrowing towards the far end like the wall
  // itself, with a green gradient from y 9 to 24.
  c.Poly({{6.5, 9}, {10, 12.2}, {10, 20.5}, {6.5, 24}}, Vert(9, 24, Rgb(90, 240, 120), Rgb(20, 120, 50)));
  // Three lamps down the ceiling's centre line at y 6, 8.2 and 10.4, with radii 1.2, 0.9 and 0.6
  // so they shrink with distance.
  for (int i = 0; i < 3; ++i) c.Circle(16, 6 + i * 2.2, 1.2 - i * 0.3, Rgb(255, 240, 190));
  return c.Finish();
}

Image MyIcon() {
  // Action icons are 32 pixels, so one grid unit is one final pixel and the coordinates below read
  // directly as pixels.
  IconCanvas c(32);
  Monitor(c);
  // A tick of two 2.6-unit strokes meeting at (14, 18), drawn over the monitor's screen.
  c.Line({10, 14}, {14, 18}, 2.6, Rgb(120, 240, 120));
  c.Line({14, 18}, {22, 10}, 2.6, Rgb(120, 240, 120));
  return c.Finish();
}

Image MoreIcon() {
  IconCanvas c(32);
  Monitor(c);
  // An orange disc in the top-right corner, overlapping the monitor, with a white plus whose two
  // bars cross at (24, 8).
  c.Circle(24, 8, 6.5, Vert(2, 14, Rgb(255, 200, 60), Rgb(230, 130, 20)));
  c.Rect(23, 4, 25, 12, Rgb(255, 255, 255));
  c.Rect(20, 7, 28, 9, Rgb(255, 255, 255));
  return c.Finish();
}

Image NewsIcon() {
  IconCanvas c(32);
  c.Rect(5, 4, 25, 28, Vert(4, 28, Rgb(252, 252, 248), Rgb(220, 220, 214)));
  c.Rect(8, 7, 22, 10, Rgb(40, 60, 120));
  // Four grey text lines, 3 units apart, to the left of the chart.
  for (int i = 0; i < 4; ++i) c.Rect(8, 13 + i * 3, 15, 14, Rgb(140, 140, 150));
  // Three bar-chart columns, 4, 9 and 13 units tall from left to right.
  c.Rect(17, 23, 19.5, 27, Rgb(220, 70, 60));
  c.Rect(21, 18, 23.5, 27, Rgb(60, 160, 80));
  c.Rect(25, 14, 27.5, 27, Rgb(60, 110, 210));
  return c.Finish();
}

Image ContactIcon() {
  IconCanvas c(32);
  c.Rect(3, 8, 29, 25, Vert(8, 25, Rgb(255, 252, 240), Rgb(226, 220, 200)));
  // The flap is a triangle from the top corners to the envelope's centre (16, 18), outlined by two
  // thin lines and sealed with a red disc at that point.
  c.Poly({{3, 8}, {29, 8}, {16, 18}}, Rgb(236, 228, 206));
  c.Line({3.5, 8.5}, {16, 18}, 1, Rgb(170, 160, 140));
  c.Line({28.5, 8.5}, {16, 18}, 1, Rgb(170, 160, 140));
  c.Circle(16, 18, 2.5, Rgb(200, 50, 40));
  return c.Finish();
}

// Unlike the other icons, the canvas comes from the caller, and the question mark is drawn with
// the font after Finish, straight onto the reduced image. Its position (16, 24) is in final
// pixels, not grid units, and the glyph takes no part in the coverage mask.
Image HelpIcon(IconCanvas& c, Fonts& fonts) {
  c.Circle(16, 16, 13, Vert(3, 29, Rgb(80, 150, 240), Rgb(20, 70, 170)));
  Image img = c.Finish();
  fonts.DrawCentred(img, Face::kSansBold, 22, "?", 16, 24, Rgb(255, 255, 255));
  return img;
}

Image UpdateIcon() {
  IconCanvas c(32);
  c.Circle(16, 16, 13, Vert(3, 29, Rgb(90, 190, 240), Rgb(20, 90, 170)));
  // Meridians and parallels of a globe.
  // A meridian ring, the central meridian and three parallels.
  c.Poly(EllipsePoints(16, 16, 6.5, 12.6), Rgb(200, 240, 255));
  c.Poly(EllipsePoints(16, 16, 5.3, 11.6), Vert(4, 28, Rgb(80, 175, 235), Rgb(30, 100, 185)));
  // The central meridian and the parallels are thin bars drawn after the inner ellipse, so they
  // cross it; the parallels at y 10 and 22 are shorter than the equator at y 16.
  c.Rect(15.4, 3.2, 16.6, 28.8, Rgb(200, 240, 255));
  c.Rect(4.5, 9.4, 27.5, 10.6, Rgb(200, 240, 255));
  c.Rect(3.2, 15.4, 28.8, 16.6, Rgb(200, 240, 255));
  c.Rect(4.5, 21.4, 27.5, 22.6, Rgb(200, 240, 255));
  // A green badge with a download arrow.
  c.Circle(24, 24, 7.5, Vert(16, 31, Rgb(120, 220, 110), Rgb(40, 150, 60)));
  // The arrow is a white shaft ending at y 24.5 and a triangle from y 24 down to 28.6, inside the
  // badge of radius 7.5 around (24, 24).
  c.Rect(22.7, 19, 25.3, 24.5, Rgb(255, 255, 255));
  c.Poly({{19.8, 24}, {28.2, 24}, {24, 28.6}}, Rgb(255, 255, 255));
  return c.Finish();
}

Image EnableIcon() {
  IconCanvas c(32);
  c.Circle(16, 16, 13, Vert(3, 29, Rgb(110, 220, 110), Rgb(30, 140, 50)));
  // A white tick of strokes 3.4 units wide on the green disc.
  c.Line({9, 16}, {14, 21}, 3.4, Rgb(255, 255, 255));
  c.Line({14, 21}, {23, 11}, 3.4, Rgb(255, 255, 255));
  return c.Finish();
}

Image DisableIcon() {
  IconCanvas c(32);
  c.Circle(16, 16, 13, Vert(3, 29, Rgb(240, 110, 100), Rgb(170, 30, 30)));
  // A white bar 16 by 4 units across the centre of the red disc.
  c.Rect(8, 14, 24, 18, Rgb(255, 255, 255));
  return c.Finish();
}

// The manager's main window in small: page buttons on the left and a list
// of screensaver panels.
Image ManagerPreview(Fonts& fonts) {
  // Drawn directly in pixels at 152 by 112, with no supersampling; the light grey fill is the
  // window background.
  Image img(152, 112, Rgb(236, 236, 232));
  FillRect(img, 0, 0, 152, 12, VerticalGradient(0, 12, {Rgb(40, 90, 170), Rgb(20, 50, 120)}));
  fonts.Draw(img, Face::kSansBold, 7.5, "Screensaver Manager", 4, 9, Rgb(255, 255, 255));
  FillRect(img, 4, 16, 40, 106, Rgb(250, 250, 248));
  const Colour icons[6] = {Rgb(60, 140, 220), Rgb(240, 170, 40), Rgb(60, 160, 80),
                           Rgb(200, 60, 50), Rgb(80, 120, 230), Rgb(40, 180, 210)};
  // Six page buttons, each a coloured dot and a grey label bar, stepped 14 pixels down from y 24,
  // so the last dot is centred at y 94.
  for (int i = 0; i < 6; ++i) {
    FillEllipse(img, 12, 24 + i * 14, 4.5, 4.5, icons[i]);
    FillRect(img, 19, 22.5 + i * 14, 37, 25 + i * 14, Rgb(150, 150, 160));
  }
  FillRect(img, 44, 16, 148, 106, Rgb(255, 255, 255));
  FillRect(img, 44, 16, 148, 24, VerticalGradient(0, 0, {Rgb(150, 180, 230), Rgb(255, 255, 255)}));
  fonts.Draw(img, Face::kSansBold, 6.5, "Currently Showing", 47, 22.5, Rgb(20, 30, 60));
  // One 36 by 27 corridor thumbnail is rendered once and pasted into all three panels.
  const Image thumb = CorridorView(36, 27);
  for (int i = 0; i < 3; ++i) {
    // Panels are 26 pixels apart, at y 28, 54 and 80. Each has the thumbnail at x 47 and four bars
    // of decreasing length to its right, the last one blue.
    const int y = 28 + i * 26;
    img.Paste(thumb, 47, y);
    FillRect(img, 87, y + 2, 140, y + 5, Rgb(40, 60, 120));
    FillRect(img, 87, y + 9, 132, y + 11, Rgb(160, 160, 170));
    FillRect(img, 87, y + 14, 120, y + 16, Rgb(160, 160, 170));
    FillRect(img, 87, y + 20, 100, y + 22, Rgb(60, 120, 220));
  }
  return img;
}

// A 20-pixel icon, so one grid unit is 80 / 32 = 2.5 canvas pixels; the two 5-unit strokes fill
// most of it.
Image Tick() {
  IconCanvas c(20);
  c.Line({5, 16}, {12, 23}, 5, Rgb(40, 170, 60));
  c.Line({12, 23}, {26, 7}, 5, Rgb(40, 170, 60));
  return c.Finish();
}

std::vector<Colour> TickPalette() {
  std::vector<Colour> p = {Rgb(255, 255, 255)};  // index 0: transparent
  // Fifteen more entries mix white and the tick's green with fractions 1/15, 2/15 up to 15/15,
  // giving 16 entries in all, within the 256 a GIF palette allows.
  for (int i = 0; i < 15; ++i) p.push_back(Mix(Rgb(255, 255, 255), Rgb(40, 170, 60), (i + 1) / 15.0));
  return p;
}

// A 120 by 90 news picture: the corridor with a red NEW corner when is_new is set, otherwise a
// blue title card.
Image NewsPicture(Fonts& fonts, bool is_new) {
  Image img(120, 90);
  if (is_new) {
    img.Paste(CorridorView(120, 90), 0, 0);
    // The red corner is the triangle (62, 0), (120, 0), (120, 58); its centroid, about (100.7,
    // 19.3), is close to where NEW is centred, at (101, 22).
    FillPolygon(img, {{62, 0}, {120, 0}, {120, 58}}, Rgb(230, 50, 40));
    Image label(120, 90);
    fonts.DrawCentred(img, Face::kSansBold, 12, "NEW", 101, 22, Rgb(255, 255, 255));
  } else {
    FillRect(img, 0, 0, 120, 90, VerticalGradient(0, 90, {Rgb(40, 90, 170), Rgb(12, 30, 70)}));
    AddGlow(img, 60, 38, 50, Rgb(120, 180, 255), 0.4);
    fonts.DrawCentred(img, Face::kSerifBold, 22, "H", 60, 46, Rgb(255, 255, 255));
    fonts.DrawCentred(img, Face::kSansBold, 9, "HALVORN", 60, 66, Rgb(220, 235, 255));
    fonts.DrawCentred(img, Face::kSans, 8, "news", 60, 78, Rgb(180, 200, 230));
  }
  // Both branches end here, so whatever the glow and the text added is clamped before the picture
  // is returned.
  img.Clamp();
  return img;
}

Image DefaultScreenshot(Fonts& fonts) {
  // A placeholder screenshot: a monitor drawn in pixels on a dark gradient, with a caption below.
  Image img(152, 112);
  FillRect(img, 0, 0, 152, 112, VerticalGradient(0, 112, {Rgb(70, 76, 90), Rgb(30, 32, 40)}));
  FillRect(img, 46, 30, 106, 70, Rgb(90, 96, 110));
  FillRect(img, 50, 34, 102, 66, VerticalGradient(34, 66, {Rgb(40, 110, 200), Rgb(20, 50, 110)}));
  FillRect(img, 72, 70, 80, 76, Rgb(90, 96, 110));
  FillRect(img, 62, 76, 90, 79, Rgb(110, 114, 124));
  fonts.DrawCentred(img, Face::kSans, 9, "No screenshot yet", 76, 96, Rgb(220, 224, 232));
  return img;
}

// The raw string with the HTML delimiter lets the page contain quotes and parentheses without
// escapes.
const char kHelp[] = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Halvorn Screensaver Manager - Help</title>
<style>
body { font-family: Verdana, "DejaVu Sans", sans-serif; font-size: 14px; color: #222;
       max-width: 46em; margin: 2em auto; padding: 0 1em; line-height: 1.5; }
h1 { color: #1d3f7a; font-size: 1.6em; border-bottom: 2px solid #1d3f7a; }
h2 { color: #1d3f7a; font-size: 1.2em; margin-top: 1.6em; }
.note { background: #eef4ff; border-left: 4px solid #3b6fc4; padding: 0.5em 1em; }
kbd { border: 1px solid #999; border-radius: 3px; padding: 0 4px; background: #f6f6f6; }
</style>
</head>
<body>
<h1>Halvorn Screensaver Manager</h1>
<p>The Screensaver Manager looks after the Halvorn screensavers installed on
your computer. Set it as your system screensaver once, and every time your
screen saver starts it shows one of your screensavers, taking them in turn in
the order you choose.</p>

<h2>Contents</h2>
<ul>
<li><a href="#my">My Screensavers</a></li>
<li><a href="#rotation">Changing screensavers automatically</a></li>
<li><a href="#more">More Screensavers</a></li>
<li><a href="#news">News &amp; Polls</a></li>
<li><a href="#update">Web Update</a></li>
<li><a href="#contact">Contact Us</a></li>
<li><a href="#saving">Saving your changes</a></li>
</ul>

<h2 id="my">My Screensavers</h2>
<p>This page lists the screensavers installed on your computer in two groups.
Screensavers under <b>Currently Showing</b> take part in the rotation, in the
order shown. Screensavers under <b>Currently Disabled</b> stay installed but
are never shown.</p>
<ul>
<li><b>Enable</b> moves a screensaver to the end of the Currently Showing
list; <b>Disable</b> moves it to the top of the Currently Disabled list.</li>
<li><b>Preview</b> starts the screensaver full screen right away. Move the
mouse or press any key to end it.</li>
<li><b>Configure</b> opens the screensaver's own settings (video mode, sound,
what it shows).</li>
<li><b>Update</b> appears when a newer version of that screensaver is
available; it downloads and installs it.</li>
<li>Click a screensaver in the Currently Showing list to start the rotation
from it. It is marked <i>(Prime Selection)</i>.</li>
</ul>
<p class="note">Keep at least one screensaver in the Currently Showing list,
otherwise the manager has nothing to show.</p>

<h2 id="rotation">Changing screensavers automatically</h2>
<p>The options at the bottom of the My Screensavers page decide when the
manager moves on to the next screensaver. Tick <b>Enable Rotation</b> to
cycle through your Currently Showing list, then choose:</p>
<ul>
<li><b>Rotate by intervals</b>: every run, every 6 hours, every day or
every week;</li>
<li><b>Rotate by # of runs</b>: after the same screensaver has been shown
a number of times (1 to 30).</li>
</ul>
<p>The next screensaver is always the next one in the Currently Showing list;
after the last one the manager starts again from the first. Without rotation
the manager always shows the same screensaver.</p>

<h2 id="more">More Screensavers</h2>
<p>This page lists the screensavers offered for download. Click
<b>Download</b> to fetch and install one; once installed it appears under My
Screensavers. Use <b>Web Update</b> to refresh the list.</p>

<h2 id="news">News &amp; Polls</h2>
<p>The latest news about our screensavers and the current poll. Choose an
answer and click <b>Vote</b> to take part; the results are shown after
voting.</p>

<h2 id="update">Web Update</h2>
<p><b>Web Update</b> connects to our server and fetches the list of
screensavers, the news and the poll. It tells you about new screensavers and
about updates for the ones you have, and offers a newer version of the
manager itself when there is one. The manager reminds you every two weeks;
tick <i>Do not ask again</i> in the reminder to stop it.</p>

<h2 id="contact">Contact Us</h2>
<p>Write to us from this page: fill in your name, your e-mail address and
your message, and click <b>Send Message</b>. You can also subscribe to our
newsletter with your e-mail address.</p>

<h2 id="saving">Saving your changes</h2>
<p><b>OK</b> saves your changes and closes the manager; <b>Apply</b> saves
them and keeps the window open; <b>Cancel</b> closes without saving. If you
close the window with unsaved changes the manager asks whether to save
them.</p>

<h2>Setting the manager as your screensaver</h2>
<p>When the manager is not your system screensaver it offers to become it
when you open it. Answer <b>Yes</b>, or choose it yourself in your desktop's
screen saver settings. To stop using it, choose another screensaver
there.</p>

<p><small>Halvorn Screensaver Manager 1.2 &mdash; &copy; 2026 Halvorn
Software.</small></p>
</body>
</html>
)HTML";

}  // namespace

// Writes every manager file under its relative path: the preview as a 24-bit BMP, the icons as
// PNG, the install folder's pictures as GIF and JPEG, and the help page as raw bytes. These paths
// are the keys the resource scripts name, and a scripted file the generator does not make is an
// error, so a renamed path must be changed in the scripts too.
void MakeManagerContent(Content& out, Fonts& fonts) {
  out.WriteImage("bitmaps/manager-preview.bmp", ImageFormat::kBmp24, ManagerPreview(fonts));
  out.WriteImage("icons/app.png", ImageFormat::kPng, AppIcon());
  out.WriteImage("icons/my-screensavers.png", ImageFormat::kPng, MyIcon());
  out.WriteImage("icons/more-screensavers.png", ImageFormat::kPng, MoreIcon());
  out.WriteImage("icons/news-polls.png", ImageFormat::kPng, NewsIcon());
  out.WriteImage("icons/contact.png", ImageFormat::kPng, ContactIcon());
  // The help icon's canvas is made here at 32 pixels, the size that HelpIcon's font position (16,
  // 24) assumes.
  IconCanvas help(32);
  out.WriteImage("icons/help.png", ImageFormat::kPng, HelpIcon(help, fonts));
  out.WriteImage("icons/web-update.png", ImageFormat::kPng, UpdateIcon());
  out.WriteImage("icons/enable.png", ImageFormat::kPng, EnableIcon());
  out.WriteImage("icons/disable.png", ImageFormat::kPng, DisableIcon());

  // Desktop menu icons of both programs (the packages' and the install
  // script's hicolor icons).
  out.WriteImage("desktop/saver-manager.png", ImageFormat::kPng, AppIcon(128));
  // Both desktop icons are painted at 128 pixels, where one grid unit is 16 canvas pixels; the app
  // icon is the same drawing as at 48.
  out.WriteImage("desktop/corridor-saver.png", ImageFormat::kPng, CorridorIcon(128));

  // The tick goes out as a GIF with the 16-entry tick palette.
  out.WriteImage("install/Img/tick.gif", ImageFormat::kGif, Tick(), TickPalette());
  out.WriteImage("install/Img/new.jpg", ImageFormat::kJpeg, NewsPicture(fonts, true));
  out.WriteImage("install/Img/default.jpg", ImageFormat::kJpeg, NewsPicture(fonts, false));
  out.WriteImage("install/Screenshots/default.jpg", ImageFormat::kJpeg, DefaultScreenshot(fonts));
  // sizeof kHelp counts the array's terminating zero, so one is subtracted to leave it out of the
  // file; the empty size string leaves the listing's size column blank for this page.
  out.WriteBytes("install/Help/help.html", Bytes(kHelp, kHelp + sizeof kHelp - 1), "HTML", "");
}

}  // namespace assetgen
