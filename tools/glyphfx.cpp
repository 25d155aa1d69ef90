// glyphfx.cpp - hard edges, outline and drop shadow of a glyph's box.
#include "glyphfx.h"

#include <cstdio>
#include <cstdlib>

namespace glyphfx {

namespace {

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// The pixels of a box as flags, row after row.
class Mask {
public:
    // The flags start false, so a pixel is off until set turns it on. Neither dimension may be
    // negative, as both are converted to size_t.
    Mask(int width, int height) : width_(width), height_(height), bits_(std::size_t(width) * std::size_t(height)) {}
    // False outside the box.
    bool at(int x, int y) const {
        // The bounds are tested before the index is formed. The neighbour searches, onEdge and the
        // shadow lookup in paint rely on this, since they ask for pixels beyond the border.
        return x >= 0 && y >= 0 && x < width_ && y < height_ && bits_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    }
    // No bounds test here, unlike at: the caller must stay inside the box.
    void set(int x, int y, bool on) { bits_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = on; }

private:
    int width_, height_;
    std::vector<bool> bits_;
};

// Whether the outline of this width reaches (dx, dy) from an ink pixel: the
// 8 neighbours for 1, a 5 x 5 square less its corners for 2.
bool outlineReaches(int width, int dx, int dy) {
    const int ax = std::abs(dx), ay = std::abs(dy);
    // For width 2, (2, 1) is reached and (2, 2) is not. For width 0 only (0, 0) passes, which
    // makes the shape equal the ink.
    return ax <= width && ay <= width && !(width == 2 && ax == 2 && ay == 2);
}

// Ink pixels of the box, and the ink grown by the outline's width (the ink itself when 0).
void inkAndShape(const Effects& fx, const Coverage& box, Mask& ink, Mask& shape) {
    // The ink must be complete before the second pass, which also looks at pixels to the right and
    // below.
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) ink.set(x, y, isInk(fx, box.at(x, y)));
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            bool reached = false;
            // The search runs from the pixel back to any ink that reaches it, and stops at the
            // first hit. The reach is symmetric, so the direction does not matter.
            for (int dy = -fx.outline; dy <= fx.outline && !reached; ++dy)
                for (int dx = -fx.outline; dx <= fx.outline && !reached; ++dx)
                    reached = outlineReaches(fx.outline, dx, dy) && ink.at(x + dx, y + dy);
            shape.set(x, y, reached);
        }
}

// A pixel of the shape next to one outside it: the outline's outer edge.
bool onEdge(const Mask& shape, int x, int y) {
    // Pixels beyond the box count as outside the shape, so a shape pixel on the box's border is an
    // edge too.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!shape.at(x + dx, y + dy)) return true;
    return false;
}

// Lifts a colour that the loader's transparency flag would make clear; says so in note.
Rgb kept(const std::string& what, Rgb c, std::string& note) {
    // One channel of 8 or more is enough to keep the colour: 000800 stays, 070707 becomes 080808.
    if (c.r >= 8 || c.g >= 8 || c.b >= 8) return c;
    const Rgb lifted{8, 8, 8};
    note += (note.empty() ? "" : "; ") + what + " " + hexOf(c) + " is painted " + hexOf(lifted);
    return lifted;
}

}  // namespace

bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The low 3 bits of each channel are dropped, so different colours can compare equal: 080808 and
// 0F0F0F both give 0x8421.
std::int32_t receiverColour(Rgb c) { return 0x8000 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3); }

Rgb blend(Rgb from, Rgb to, std::uint8_t a) {
    auto channel = [a](std::uint8_t f, std::uint8_t t) {
        // Adding 127 rounds to the nearest value, and the ends are exact: a = 0 gives f, a = 255
        // gives t. From 0 to 8 at a = 128 it is (1024 + 127) / 255 = 4.
        return static_cast<std::uint8_t>((f * (255 - a) + t * a + 127) / 255);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

bool parseColour(const std::string& text, Rgb& colour) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    // Checked before std::stoul, which would accept a sign or leading blanks and throws on text
    // without a number. On failure colour is left as it was.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const unsigned long v = std::stoul(hex, nullptr, 16);
    colour = {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    return true;
}

std::string hexOf(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

Reach reachOf(const Effects& fx) {
    Reach r;
    // Outline 1 with shadow (2, -1) gives left 1, right 3, top 2, bottom 1.
    r.left = r.right = r.top = r.bottom = fx.outline;
    r.left += fx.shadowX < 0 ? -fx.shadowX : 0;
    r.right += fx.shadowX > 0 ? fx.shadowX : 0;
    r.top += fx.shadowY < 0 ? -fx.shadowY : 0;
    r.bottom += fx.shadowY > 0 ? fx.shadowY : 0;
    return r;
}

std::vector<Rgb> paint(const Effects& fx, const Palette& colours, const Coverage& box) {
    Mask ink(box.width, box.height), shape(box.width, box.height);
    inkAndShape(fx, box, ink, shape);
    // Pixels that no branch below paints stay background, even where their coverage is above zero
    // but below the threshold.
    std::vector<Rgb> pixels(std::size_t(box.width) * std::size_t(box.height), colours.background);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            const std::uint8_t a = box.at(x, y);
            // Looks back by the offset: with shadow (2, 1), pixel (5, 5) is shadowed when the
            // shape holds (3, 4).
            const bool shadowed = fx.shadow() && shape.at(x - fx.shadowX, y - fx.shadowY);
            Rgb& p = pixels[std::size_t(y) * std::size_t(box.width) + std::size_t(x)];
            // The shape includes the ink, so with an outline this branch also paints the ink, and
            // it hides the shadow beneath.
            if (fx.outline > 0 && shape.at(x, y)) {
                // Ink over the outline; the outline's outer edge stays whole.
                const bool pure = ink.at(x, y) ? fx.hard : fx.hard || onEdge(shape, x, y);
                // Without hard, an ink pixel of coverage 255 comes out as pure ink, and lower
                // coverage lets the outline show through.
                p = ink.at(x, y) && fx.hard ? colours.ink : pure ? colours.outline : blend(colours.outline, colours.ink, a);
            } else if (ink.at(x, y)) {
                // With no shadow beneath, even a partly covered ink pixel gets the full ink
                // colour, because blending with the background would leave a fringe.
                p = fx.hard || !shadowed ? colours.ink : blend(colours.shadow, colours.ink, a);
            } else if (shadowed) {
                // Coverage below the threshold still tints the shadow towards the ink; at 0 the
                // blend is the plain shadow colour.
                p = fx.hard ? colours.shadow : blend(colours.shadow, colours.ink, a);
            }
        }
    return pixels;
}

// Two passes: the first compares the colours as given, the second as they will be painted, since
// lifting can make two distinct colours equal. When it fails, keptColours and note may already be
// partly filled.
bool checkPalette(const Effects& fx, const Palette& colours, Palette& keptColours, std::string& note,
                  std::string& error) {
    const std::int32_t ink = receiverColour(colours.ink), background = receiverColour(colours.background);
    struct Layer {
        bool used;
        const char* name;
        Rgb colour;
        Rgb* kept;
        const char* withInk;
    };
    // Carries over the background and the layers not in use, which the loops leave alone.
    keptColours = colours;
    // Ink must stay first: the second loop compares each later layer with keptColours.ink, which
    // has to be lifted by then.
    const Layer layers[] = {
        {true, "ink", colours.ink, &keptColours.ink, ""},
        {fx.outline > 0, "outline", colours.outline, &keptColours.outline,
         "it would only make the letters bolder, with no edge"},
        {fx.shadow(), "shadow", colours.shadow, &keptColours.shadow, "it would smear the letters"},
    };
    const std::string fiveBits = " at the receiver's 5 bits per channel: ";
    for (const Layer& l : layers) {
        if (!l.used) continue;
        const std::int32_t c = receiverColour(l.colour);
        if (c == background)
            return fail(error, std::string("the ") + l.name + " colour " + hexOf(l.colour) + " is the background " +
                                   hexOf(colours.background) + fiveBits + "the background is the key colour, so the " +
                                   l.name + " would not be drawn; give --bg a colour the text never shows");
        // The kept pointer tells the ink's own row apart, so ink is not compared with itself.
        if (l.kept != &keptColours.ink && c == ink)
            return fail(error, std::string("the ") + l.name + " colour " + hexOf(l.colour) + " is the ink " +
                                   hexOf(colours.ink) + fiveBits + l.withInk);
    }
    note.clear();
    for (const Layer& l : layers) {
        if (!l.used) continue;
        *l.kept = kept(std::string("the ") + l.name, l.colour, note);
        // Lifting moves 000000 from 0x8000 to 0x8421, so it passes the first loop against a
        // background of 080808 and is caught here.
        if (receiverColour(*l.kept) == background)
            return fail(error, std::string("the ") + l.name + " colour " + hexOf(l.colour) + " must be painted " +
                                   hexOf(*l.kept) + " for the loader's transparency flag to keep it, and that is the background " +
                                   hexOf(colours.background) + fiveBits + "give --bg a lighter colour");
        // Likewise an outline of 000000 and an ink of 080808 differ at first and are the same once
        // lifted.
        if (l.kept != &keptColours.ink && receiverColour(*l.kept) == receiverColour(keptColours.ink))
            return fail(error, std::string("the ") + l.name + " colour " + hexOf(l.colour) + " and the ink " +
                                   hexOf(colours.ink) + " are one colour at the receiver's 5 bits per channel once "
                                   "near-black is painted 080808 for the loader's transparency flag: " + l.withInk);
    }
    // The reason is added once, after the list of all lifted colours.
    if (!note.empty())
        note += ": the loader's transparency flag would make the three bytes below 8 the clear colour";
    return true;
}

}  // namespace glyphfx
