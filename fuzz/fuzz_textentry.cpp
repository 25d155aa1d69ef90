// fuzz_textentry.cpp - an edit field typed into by multi-tap and by the
// on-screen keyboard under a key sequence from the input, as an application
// hands keys to them (multi-tap first; blue to the keyboard, done back), with
// the cursor set and overwrite turned on and off between keys. After every
// step the field holds at most its maximum length, terminated, with the
// cursor, the mark and the first code shown inside the text, and only codes
// its font shows (nothing else can be typed); the keyboard's place is one of
// its cells; an open cycle's step is in its cycle; the field drawn step by
// step is, whenever the input asks, the field drawn whole. Nothing is drawn outside
// the field's box and the keyboard's rectangle (a shadow of the display
// takes those two, and must be the display at the input's end), and no heap
// block is written past its end or left live. Creating the three records
// with each allocation refused yields null or a whole record.
//
// Input: the font (one of four: widths, heights, opaque or transparent,
// odd spacing, control codes among its glyphs), the field's place, size
// and maximum length, the language and pause, the keyboard's place, grid
// and cells, then keys, one byte each (a table of the remote's keys, no key,
// and now and then any 32-bit code), and between them, for some bytes, a
// cursor placed or overwrite switched.
#include "displayparts.h"
#include "edtprim.h"
#include "fntprim.h"
#include "fuzzkit.h"
#include "grprim.h"
#include "letprim.h"
#include "mtpprim.h"
#include "oskprim.h"
#include "remote_keys.h"
#include "simhost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kHeapLimit = 2u << 20;
constexpr int kMaxSteps = 200;
constexpr EditColours kFieldColours = {0x8000 | 0x0008, 0x8000 | 0x7FFF, 0x8000 | 0x7FE0};
constexpr KeyboardColours kKeyColours = {0x8000 | 0x0421, 0x8000 | 0x0842, 0x8000 | 0x7E00};

const std::int32_t kKeys[] = {RKEY_0,    RKEY_1,     RKEY_2,      RKEY_3,    RKEY_4,     RKEY_5,    RKEY_6,
                              RKEY_7,    RKEY_8,     RKEY_9,      RKEY_UP,   RKEY_DOWN,  RKEY_LEFT, RKEY_RIGHT,
                              RKEY_OK,   RKEY_RED,   RKEY_GREEN,  RKEY_YELLOW, RKEY_BLUE, RKEY_CH_UP, RKEY_CH_DOWN,
                              RKEY_EXIT, RKEY_MENU,  0,           0,         0};
constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);

// A font of charset's bytes, glyph k widths[k % n] columns wide and height
// rows high, each glyph a checker of ink on the background, after a blank
// column (the scan takes the picture's first pixel for the background).
Font* fontOf(const std::string& charset, const std::vector<int>& widths, int height, bool transparent,
             std::int32_t spacing) {
    std::int32_t columns = 1;
    for (std::size_t k = 0; k < charset.size(); ++k) columns += widths[k % widths.size()] + 1;
    const std::int32_t background = 0x8000 | 0x0010;
    Image* picture = grCreateImage(columns, height, background);
    fuzzkit::check(picture != nullptr, "a font picture");
    std::int32_t x = 1;
    for (std::size_t k = 0; k < charset.size(); ++k) {
        const int w = widths[k % widths.size()];
        for (int c = 0; c < w; ++c, ++x)
            for (int y = 0; y < height; ++y)
                if ((x + y) % 2 == 0 || c == 0) grSetPixelOnImage(picture, x, y, 0x8000 | 0x7C00 | (x % 32) << 5);
        ++x;
    }
    Font* font = fntConvertImage2Font(picture, charset.c_str());
    grDeleteImage(picture);
    fuzzkit::check(font != nullptr, "a font");
    if (transparent) fntSetFontTransparency(font, 1, background);
    if (spacing != -1000) fntSetSpacing(font, spacing);
    return font;
}

struct Fonts {
    Font* fonts[4];
};

const Fonts& fonts() {
    static const Fonts f = [] {
        std::string latin1, capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-", controls = "ab\x01\x02\x7F\x85\x1F" "AB1";
        for (int c = 0x21; c < 0x100; ++c)
            if (c < 0x7F || c >= 0xA0) latin1 += static_cast<char>(c);
        Fonts r;
        r.fonts[0] = fontOf(
            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!?.:-+*/<>$()=^\xB0@", {2, 3, 4}, 10, true,
            -1000);
        r.fonts[1] = fontOf(latin1, {1, 2, 3}, 8, false, -1000);
        r.fonts[2] = fontOf(capitals, {3, 5, 6}, 14, false, -2);
        r.fonts[3] = fontOf(controls, {4, 9}, 30, true, 7);
        return r;
    }();
    return f;
}

// A place on or off the screen near its edges.
std::int32_t place(fuzzkit::Bytes& in, std::int32_t lo, std::int32_t hi) { return in.range(lo, hi); }

void checkField(const EditField* f) {
    fuzzkit::check(f->length >= 0 && f->length <= f->maxLength, "the text is within the maximum length");
    fuzzkit::check(f->text[f->length] == 0, "the text is terminated");
    fuzzkit::check(f->cursor >= 0 && f->cursor <= f->length, "the cursor is in the text");
    fuzzkit::check(f->mark >= -1 && f->mark < f->length, "the mark is a code of the text");
    fuzzkit::check(f->first >= 0 && f->first <= f->cursor, "the first code shown is at most the cursor");
    for (std::int32_t k = 0; k < f->length; ++k)
        fuzzkit::check(letFontHas(f->font, f->text[k]) && letKind(letOfCode(f->text[k])) != LET_NONE,
                       "only the font's characters are typed");
}

void checkKeyboard(const Keyboard* kb) {
    fuzzkit::check(kb->page >= 0 && kb->page < kb->pages, "the page is one of the keyboard's");
    fuzzkit::check(kb->row >= 0 && kb->row <= kb->rows, "the row is one of the page's or the named row");
    if (kb->row < kb->rows)
        fuzzkit::check(kb->column >= 0 && kb->column < kb->rowCells[kb->page * kb->rows + kb->row],
                       "the place is a cell of its row");
    else
        fuzzkit::check(kb->column >= 0 && kb->column < kb->columns, "the place is in the named row");
}

void checkTap(const MultiTap* tap) {
    if (tap->key == -1) return;
    fuzzkit::check(tap->key >= 0 && tap->key <= 9, "an open cycle is a digit's");
    fuzzkit::check(tap->step >= 0 && tap->step < tap->lengths[tap->upper][tap->key], "the step is in its cycle");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    fuzzkit::openScreen();
    const Fonts& pool = fonts();
    fuzzkit::begin(kHeapLimit);
    Font* font = pool.fonts[in.byte() % 4];
    const std::int32_t fx = place(in, -60, 700), fy = place(in, -40, 200);
    const std::int32_t fw = in.range(1, 240), fh = in.range(1, 48), maxLength = in.range(0, 40);
    const std::int32_t language = in.range(0, MTP_LANGUAGES - 1), pause = in.range(1, 6);
    const std::int32_t kx = place(in, -100, 700), ky = place(in, 260, 560);
    const std::int32_t columns = in.range(OSK_NAMED, 14), rows = in.range(1, 6);
    const std::int32_t cellW = in.range(1, 24), cellH = in.range(1, 20);

    std::uint64_t requests = 0;
    displayparts::Rect part;
    const auto create = [&](EditField** f, MultiTap** t, Keyboard** k) {
        *f = edtCreate(fx, fy, fw, fh, font, maxLength, &kFieldColours);
        *t = mtpCreate(font, language, pause, RKEY_GREEN, RKEY_YELLOW);
        *k = oskCreate(kx, ky, columns, rows, cellW, cellH, font, &kKeyColours);
    };
    {
        EditField* f;
        MultiTap* t;
        Keyboard* k;
        sim::heapFailAt(0);
        create(&f, &t, &k);
        requests = sim::heapRequests();
        fuzzkit::check(f != nullptr && t != nullptr && k != nullptr, "the records with memory enough");
        oskFree(k);
        mtpFree(t);
        edtFree(f);
    }
    fuzzkit::refuseRequests(data, size, requests, [&](std::uint64_t, std::uint64_t) {
        EditField* f;
        MultiTap* t;
        Keyboard* k;
        create(&f, &t, &k);
        fuzzkit::check(f == nullptr || t == nullptr || k == nullptr, "one of them goes without its memory");
        oskFree(k);
        mtpFree(t);
        edtFree(f);
    });

    EditField* field;
    MultiTap* tap;
    Keyboard* kb;
    create(&field, &tap, &kb);
    displayparts::shadowReset();
    std::vector<displayparts::Rect> parts;
    if (displayparts::onDisplay(fx, fy, fw, fh, &part)) parts.push_back(part);
    if (displayparts::onDisplay(kx, ky, std::int64_t{columns} * cellW, std::int64_t{rows + 1} * cellH, &part))
        parts.push_back(part);
    edtDraw(field);
    oskDraw(kb);
    bool onKeyboard = false;
    for (int n = 0; n < kMaxSteps && !in.empty(); ++n) {
        const std::uint8_t b = in.byte();
        if (b >= 0xF0) {
            // Between keys: the cursor placed, overwrite switched, the cycle ended.
            if (b == 0xF0) edtSetOverwrite(field, field->overwrite == 0 ? 1 : 0);
            if (b == 0xF1) edtSetCursor(field, in.range(-2, 42));
            if (b == 0xF2) mtpEnd(tap, field);
            if (b == 0xF3) {
                // What the field drew step by step is what drawing it whole draws.
                std::vector<displayparts::Rect> box;
                if (displayparts::onDisplay(fx, fy, fw, fh, &part)) box.push_back(part);
                std::vector<std::uint16_t> drawn;
                edtDraw(field);
                displayparts::save(box, drawn);
                edtDrawAll(field);
                fuzzkit::check(displayparts::holds(box, drawn), "a field drawn step by step is the field drawn whole");
            }
            if (b == 0xF4) oskDraw(kb);
            if (b == 0xF5) mtpSetCase(tap, in.range(-1, 3));
            checkField(field);
            continue;
        }
        const std::int32_t key = b >= 0xE0 ? static_cast<std::int32_t>(in.u32()) : kKeys[b % kKeyCount];
        if (onKeyboard) {
            if (oskDoKey(kb, field, key) == OSK_DONE) onKeyboard = false;
        } else if (mtpDoKey(tap, field, key) == 0) {
            if (key == RKEY_LEFT) edtMoveLeft(field);
            if (key == RKEY_RIGHT) edtMoveRight(field);
            if (key == RKEY_RED) edtDeleteLeft(field);
            if (key == RKEY_BLUE) onKeyboard = true;
            edtDraw(field);
        }
        checkField(field);
        checkKeyboard(kb);
        checkTap(tap);
    }
    displayparts::shadowTake(parts);
    fuzzkit::check(displayparts::shadowIsDisplay(), "nothing is drawn outside the field's box and the keyboard");
    oskFree(kb);
    mtpFree(tap);
    edtFree(field);
    fuzzkit::end("fuzz_textentry");
    return 0;
}
