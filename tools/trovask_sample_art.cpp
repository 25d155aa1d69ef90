// trovask-sample-art - draws the default disk's two pictures procedurally:
// "rockhouse.img", a stone house among rocks in an evening landscape, and
// "conan.img", a sword-bearing barbarian on pure black, so that everything
// around him comes out clear when the application loads him with transparency.
// With --video it draws the runners' sample television instead: the same
// landscape filling the screen, its clouds swaying and its smoke rising, in
// frames that go round without a jump.
//
// Each picture is a stack of shapes painted back to front, every pixel the
// average of 4 x 4 samples so the edges are smooth.
#include "toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
// The time of the still picture, outside the television's round.
constexpr double kStill = -1;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

double smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise in [0, 1] with a period-free hash lattice.
double hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double noise(double x, double y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = smooth(x - ix), fy = smooth(y - iy);
    const double top = hash(ix, iy) + (hash(ix + 1, iy) - hash(ix, iy)) * fx;
    const double bottom = hash(ix, iy + 1) + (hash(ix + 1, iy + 1) - hash(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}
double fractal(double x, double y) {
    return 0.5 * noise(x, y) + 0.25 * noise(2 * x, 2 * y) + 0.125 * noise(4 * x, 4 * y) + 0.125 * noise(8 * x, 8 * y);
}

// Shape tests in picture coordinates.
bool inEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}
double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(x - ax - t * vx, y - ay - t * vy);
}
bool inCapsule(double x, double y, double ax, double ay, double bx, double by, double r) {
    return segmentDistance(x, y, ax, ay, bx, by) <= r;
}
// Inside the convex polygon whose corners run clockwise on screen (y down).
bool inPolygon(double x, double y, const std::vector<std::pair<double, double>>& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto [ax, ay] = corners[i];
        const auto [bx, by] = corners[(i + 1) % corners.size()];
        if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0) return false;
    }
    return true;
}

// A picture as a function from a sample point to its colour.
using Scene = std::function<Colour(double, double)>;

std::vector<std::uint8_t> render(int width, int height, const Scene& scene) {
    constexpr int kSub = 4;
    std::vector<std::uint8_t> bytes = {std::uint8_t(width >> 8), std::uint8_t(width), std::uint8_t(height >> 8),
                                       std::uint8_t(height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Colour sum;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const Colour c = scene(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            for (double v : {sum.r, sum.g, sum.b})
                bytes.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(v / (kSub * kSub)), 0L, 255L)));
        }
    return bytes;
}

// ---- rockhouse: 300 x 200 -------------------------------------------------------

// Evening sky, warm at the horizon, with the sun's glow and soft clouds; at
// time t (0 to 1, one round of the television; kStill for the still
// picture) the clouds sway sideways.
Colour sky(double x, double y, double t) {
    const Colour zenith{58, 96, 170}, horizon{250, 186, 132};
    Colour c = mix(zenith, horizon, std::pow(y / 112.0, 1.6));
    const double sunD = std::hypot(x - 228, y - 74);
    c = mix(c, Colour{255, 226, 170}, 0.55 * std::exp(-sunD / 26));
    if (sunD < 13) c = mix(Colour{255, 246, 214}, Colour{255, 220, 150}, sunD / 13);
    for (auto [cx0, cy, w] : {std::tuple{70.0, 34.0, 46.0}, std::tuple{170.0, 22.0, 34.0}, std::tuple{262.0, 44.0, 30.0}}) {
        const double cx = t == kStill ? cx0 : cx0 + 7 * std::sin(2 * kPi * t + cx0 / 40);
        const double d = std::hypot((x - cx) / w, (y - cy) / (w * 0.22));
        const double puff = fractal(x / 14.0, y / 7.0);
        const double a = std::clamp((1.1 - d) * 1.6 + (puff - 0.5), 0.0, 1.0) * 0.8;
        c = mix(c, mix(Colour{255, 236, 222}, Colour{206, 164, 170}, (y - cy + 6) / 14), a);
    }
    return c;
}

// Far mountains, hazy blue, a nearer ridge, a rolling meadow darker towards
// the viewer with tufts, and a sandy path from the door to the bottom edge.
Colour land(double x, double y, Colour c) {
    const double far = 98 - 26 * fractal(x / 60.0, 1.5) - 10 * std::sin(x / 37.0);
    if (y > far) c = mix(Colour{128, 132, 176}, Colour{170, 156, 180}, (y - far) / 40);
    const double ridge = 118 - 16 * fractal(x / 40.0 + 7, 3.2);
    if (y > ridge) c = mix(Colour{92, 110, 120}, Colour{70, 96, 84}, (y - ridge) / 30);
    const double meadow = 136 + 7 * std::sin(x / 45.0 + 1) + 3 * std::sin(x / 13.0);
    if (y > meadow) {
        const double tuft = fractal(x / 3.0, y / 1.5);
        c = mix(Colour{126, 170, 74}, Colour{46, 100, 40}, (y - meadow) / 60 + (tuft - 0.5) * 0.5);
    }
    const double pathHalf = 6 + (y - 150) * 0.35;
    const double pathCentre = 150 - (y - 150) * 0.25 + 4 * std::sin(y / 12.0);
    if (y > 150 && std::abs(x - pathCentre) < pathHalf)
        c = mix(Colour{214, 190, 140}, Colour{176, 150, 104}, fractal(x / 4.0, y / 4.0));
    return c;
}

// The tree right of the house: trunk, then a round crown lit from the sun.
Colour tree(double x, double y, Colour c) {
    if (x > 236 && x < 243 && y > 112 && y < 160) c = mix(Colour{102, 70, 44}, Colour{70, 46, 30}, (x - 236) / 7);
    for (auto [cx, cy, r] : {std::tuple{239.0, 104.0, 17.0}, std::tuple{226.0, 114.0, 12.0},
                             std::tuple{252.0, 113.0, 12.0}, std::tuple{240.0, 90.0, 11.0}}) {
        if (inEllipse(x, y, cx, cy, r, r)) {
            const double lit = ((x - cx) - (y - cy)) / (2 * r) + (fractal(x / 3.0, y / 3.0) - 0.5);
            c = mix(Colour{30, 82, 40}, Colour{120, 168, 70}, 0.45 + lit);
        }
    }
    return c;
}

// The stone house's walls of coursed stones with mortar between them, its
// chimney with a wisp of smoke, and its roof of dark red tiles, the eaves
// over the walls. At time t the puffs have risen t of the way to the next
// one's place, the top one fading out as a new one grows at the chimney;
// the still picture has them at their places, none fading.
Colour house(double x, double y, Colour c, double t) {
    if (x >= 112 && x < 188 && y >= 114 && y < 152) {
        const int course = static_cast<int>((y - 114) / 6);
        const double offset = (course % 2) * 5.5;
        const double u = std::fmod(x - 112 + offset, 11.0), v = std::fmod(y - 114, 6.0);
        const double tone = hash(static_cast<int>((x - 112 + offset) / 11), course);
        c = mix(Colour{150, 136, 116}, Colour{196, 180, 150}, tone);
        c = scale(c, 0.9 + 0.2 * fractal(x / 2.0, y / 2.0));
        if (u < 1 || v < 1) c = Colour{112, 100, 88};
        c = mix(c, Colour{255, 200, 140}, 0.12);  // evening light
    }
    if (x >= 163 && x < 173 && y >= 88 && y < 112) c = mix(Colour{140, 120, 100}, Colour{104, 88, 76}, (x - 163) / 10);
    if (x >= 161 && x < 175 && y >= 86 && y < 90) c = Colour{96, 84, 74};
    for (int k = 0; k < 5; ++k) {
        const double u = t == kStill ? k : k + t;
        const double cx = 170 + u * 6 + 2 * std::sin(u * 1.7), cy = 78 - u * 9, r = 4 + u * 1.6;
        const double d = std::hypot(x - cx, y - cy) / r;
        const double fade = t == kStill ? 1 : std::min({1.0, u * 2, (5 - u) * 2});
        if (d < 1) c = mix(c, Colour{220, 214, 210}, (1 - d * d) * (0.55 - u * 0.08) * fade);
    }
    if (inPolygon(x, y, {{150, 84}, {196, 118}, {104, 118}})) {
        const double row = std::fmod(y - 84, 5.0);
        c = mix(Colour{166, 64, 44}, Colour{120, 42, 32}, (y - 84) / 40 + (hash(int(x / 6), int(y / 5)) - 0.5) * 0.3);
        if (row < 1) c = Colour{92, 32, 26};
    }
    return c;
}

// Door of planks with an iron ring, windows lit warm from inside.
Colour doorAndWindows(double x, double y, Colour c) {
    if (x >= 143 && x < 158 && y >= 130 && y < 152) {
        c = mix(Colour{120, 72, 38}, Colour{90, 52, 28}, std::fmod(x - 143, 5.0) / 5);
        if (std::abs(std::hypot(x - 154, y - 141) - 1.6) < 0.6) c = Colour{60, 56, 54};
    }
    for (double wx : {121.0, 165.0}) {
        if (x >= wx && x < wx + 15 && y >= 123 && y < 138) {
            c = mix(Colour{255, 226, 130}, Colour{240, 160, 70}, std::hypot(x - wx - 7.5, y - 130.5) / 10);
            if (std::abs(x - wx - 7.5) < 0.8 || std::abs(y - 130.5) < 0.8) c = Colour{88, 56, 34};
        }
        if (x >= wx - 1.5 && x < wx + 16.5 && y >= 138 && y < 140.5) c = Colour{128, 116, 104};  // sill
    }
    return c;
}

// Boulders round the house's foot, lit from the right.
Colour boulders(double x, double y, Colour c) {
    for (auto [cx, cy, rx, ry] : {std::tuple{104.0, 150.0, 16.0, 11.0}, std::tuple{90.0, 156.0, 12.0, 8.0},
                                  std::tuple{196.0, 153.0, 11.0, 7.0}, std::tuple{60.0, 170.0, 20.0, 12.0},
                                  std::tuple{270.0, 176.0, 16.0, 9.0}}) {
        if (inEllipse(x, y, cx, cy, rx, ry)) {
            const double lit = ((x - cx) / rx - (y - cy) / ry) * 0.35 + (fractal(x / 3.0, y / 3.0) - 0.5) * 0.6;
            c = mix(Colour{86, 84, 90}, Colour{190, 180, 168}, 0.5 + lit);
        }
    }
    return c;
}

// The layers back to front at time t.
Colour landscape(double x, double y, double t) {
    Colour c = land(x, y, sky(x, y, t));
    c = tree(x, y, c);
    c = house(x, y, c, t);
    c = doorAndWindows(x, y, c);
    return boulders(x, y, c);
}
Colour rockhouse(double x, double y) { return landscape(x, y, kStill); }

// ---- the sample television: frames of 720 x 576 ----------------------------------

constexpr int kVideoFrames = 8;

// Frame k of the television: the landscape's middle 250 x 200 filling the
// screen, one sample a pixel (the landscape is smooth at three pixels to its
// unit).
sim::Picture videoFrame(int k) {
    constexpr int kW = 720, kH = 576;
    constexpr double kUnit = 200.0 / kH, kLeft = (300 - kW * kUnit) / 2;
    sim::Picture frame{kW, kH, std::vector<std::uint8_t>(std::size_t(kW) * kH * 4)};
    const double t = (k + 0.5) / kVideoFrames;
    std::uint8_t* p = frame.rgba.data();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x, p += 4) {
            const Colour c = landscape(kLeft + (x + 0.5) * kUnit, (y + 0.5) * kUnit, t);
            p[0] = static_cast<std::uint8_t>(std::clamp(std::lround(c.r), 0L, 255L));
            p[1] = static_cast<std::uint8_t>(std::clamp(std::lround(c.g), 0L, 255L));
            p[2] = static_cast<std::uint8_t>(std::clamp(std::lround(c.b), 0L, 255L));
            p[3] = 255;
        }
    return frame;
}

// The frames' files in dir: frame-1.png ... frame-8.png, every one checked
// before any is written.
int writeVideo(const fs::path& dir, bool force, std::string& error) {
    std::vector<fs::path> files;
    for (int k = 1; k <= kVideoFrames; ++k) files.push_back(dir / ("frame-" + std::to_string(k) + ".png"));
    for (const fs::path& f : files)
        if (!toolkit::checkOutput(f, force, error)) return toolkit::kFailed;
    for (int k = 0; k < kVideoFrames; ++k)
        if (!toolkit::writePng(files[k], videoFrame(k), force, error)) return toolkit::kFailed;
    std::printf("wrote %d frames of 720 x 576 into %s\n", kVideoFrames, dir.c_str());
    return 0;
}

// ---- conan: 100 x 150 on pure black ---------------------------------------------

Colour conan(double x, double y) {
    const Colour black{0, 0, 0};
    const Colour skin{214, 156, 110}, skinShade{160, 104, 70}, hair{70, 40, 22}, fur{128, 86, 48},
        leather{96, 58, 30}, steel{206, 212, 224}, gold{222, 176, 70};
    // Light falls from the upper left.
    auto shaded = [](Colour base, Colour dark, double t) { return mix(base, dark, t); };
    Colour c = black;
    bool hit = false;
    auto paint = [&](bool inside, Colour colour) {
        if (inside) c = colour, hit = true;
    };

    // Long hair behind the head and shoulders.
    paint(inEllipse(x, y, 50, 40, 13, 17), shaded(hair, Colour{40, 24, 14}, (x - 38) / 26));
    // Legs apart, boots of fur below.
    paint(inCapsule(x, y, 44, 98, 36, 134, 5.5), shaded(skin, skinShade, (x - 31) / 12));
    paint(inCapsule(x, y, 58, 98, 66, 134, 5.5), shaded(skin, skinShade, (x - 60) / 12));
    paint(inCapsule(x, y, 36, 132, 35, 143, 6.5), shaded(fur, leather, fractal(x / 2.0, y / 2.0)));
    paint(inCapsule(x, y, 66, 132, 67, 143, 6.5), shaded(fur, leather, fractal(x / 2.0, y / 2.0)));
    // Torso, broad at the shoulders, with a shade down its right side.
    const bool torso = inPolygon(x, y, {{34, 52}, {68, 52}, {62, 88}, {40, 88}}) || inEllipse(x, y, 51, 56, 18, 8);
    paint(torso, shaded(skin, skinShade, (x - 40) / 30 + (y - 52) / 120));
    // Chest and belly lines.
    if (torso && (std::abs(x - 51) < 0.5 && y > 60 && y < 84)) c = skinShade;
    if (torso && std::abs(y - 66 - 0.02 * (x - 51) * (x - 51)) < 0.5 && std::abs(x - 51) < 12) c = skinShade;
    // Fur loincloth and leather belt with a gold buckle.
    paint(inPolygon(x, y, {{39, 88}, {63, 88}, {66, 108}, {36, 108}}),
          shaded(fur, leather, fractal(x / 2.5, y / 1.5) + (y - 88) / 60));
    if (y > 104 && y < 108 && std::fmod(x, 4.0) < 2 && x > 36 && x < 66) c = black;  // ragged hem
    paint(x >= 38 && x < 64 && y >= 85 && y < 90, leather);
    paint(x >= 48 && x < 54 && y >= 84.5 && y < 90.5, gold);
    // Right arm hangs down, fist clenched.
    paint(inCapsule(x, y, 66, 56, 73, 74, 5.0), shaded(skin, skinShade, (x - 66) / 12));
    paint(inCapsule(x, y, 73, 74, 75, 90, 4.3), shaded(skin, skinShade, (x - 70) / 10));
    paint(inEllipse(x, y, 75.5, 93, 4.5, 4.5), skinShade);
    // Left arm raised: upper arm, forearm, fist holding the sword.
    paint(inCapsule(x, y, 36, 56, 23, 42, 5.0), shaded(skin, skinShade, (y - 40) / 20));
    paint(inCapsule(x, y, 23, 42, 26, 25, 4.3), shaded(skin, skinShade, (x - 20) / 12));
    // The sword: blade up and to the left, crossguard, grip in the fist.
    const double blade = segmentDistance(x, y, 27, 18, 18, 2);
    if (blade < 2.2) {
        const double side = ((x - 27) * 16 - (y - 18) * -9) / std::hypot(9.0, 16.0);  // across the blade
        paint(true, side < 0 ? steel : Colour{150, 158, 176});
    }
    paint(inCapsule(x, y, 21, 20, 33, 17, 1.6), gold);
    paint(inCapsule(x, y, 27, 18, 29, 24, 1.7), leather);
    paint(inEllipse(x, y, 27.5, 23, 4.2, 4.2), skin);
    // Head: face, brow band, eyes, jaw shade; hair falls over the forehead.
    paint(inEllipse(x, y, 51, 36, 9.5, 11.5), shaded(skin, skinShade, (x - 44) / 20 + (y - 30) / 40));
    paint(inEllipse(x, y, 51, 26, 10, 5) && y < 28, hair);
    paint(y >= 28 && y < 30.5 && inEllipse(x, y, 51, 36, 9.6, 11.6), leather);
    paint(inEllipse(x, y, 47.5, 35, 1.4, 1.0) || inEllipse(x, y, 54.5, 35, 1.4, 1.0), Colour{40, 30, 24});
    paint(std::abs(y - 42.5) < 0.5 && std::abs(x - 51) < 3, skinShade);
    return hit ? c : black;
}

// Exit status 0, or 1 with a one-line reason in error. Both files are
// checked before either is written.
int writePictures(const toolkit::Args& args, std::string& error) {
    const fs::path dir = args.words()[0];
    const bool force = args.has("force");
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = dir.string() + " is not a folder";
        return toolkit::kFailed;
    }
    if (args.has("video")) return writeVideo(dir, force, error);
    const fs::path rockhouseFile = dir / "rockhouse.img", conanFile = dir / "conan.img";
    if (!toolkit::checkOutput(rockhouseFile, force, error) || !toolkit::checkOutput(conanFile, force, error) ||
        !toolkit::writeBytes(rockhouseFile, render(300, 200, rockhouse), force, error) ||
        !toolkit::writeBytes(conanFile, render(100, 150, conan), force, error))
        return toolkit::kFailed;
    std::printf("wrote %s and %s\n", rockhouseFile.c_str(), conanFile.c_str());
    return 0;
}

const toolkit::Tool kTool = {
    "trovask-sample-art",
    "Writes the default disk's pictures into OUTDIR as image files:\n"
    "  rockhouse.img  300 x 200, a stone house among rocks at evening (the still picture)\n"
    "  conan.img      100 x 150, a barbarian with a sword on pure black (the scrolling\n"
    "                 picture; the black comes out clear when loaded with transparency)\n"
    "or, with --video, the runners' sample television (their --video OUTDIR):\n"
    "  frame-1.png ... frame-8.png  720 x 576, the landscape with its clouds swaying\n"
    "                 and its smoke rising, going round without a jump",
    {{"force", nullptr, "overwrite existing files"},
     {"video", nullptr, "write the sample television's frames instead of the disk's pictures"}},
    {{"OUTDIR", {"force", "video"}, "", writePictures}},
    "",
    true,
};

}  // namespace

int main(int argc, char** argv) { return toolkit::runTool(kTool, argc, argv); }
