// fuzz_fontbuild.cpp - a font cut from an arbitrary picture and character
// set: checked against the expected scan, written to a header block and
// rebuilt from it, drawn (as one per-pixel put per image would draw), made
// transparent, and built again with its allocations failing in turn
// (fuzzkit::refuseRequests).
//
// Input: picture width - 1 (mod 48), height - 1 (mod 10), charset length (mod
// 24), the charset bytes (a 0 ends it early), a draw position (x, y), a
// spacing, then 2 bits per pixel choosing among background, ink, a colour
// equal to the background in its low 16 bits only, and colour 0.
#include "fntprim.h"
#include "fontmodel.h"
#include "fuzzkit.h"
#include "simhost.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::uint64_t kHeapLimit = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    const std::int32_t width = 1 + in.byte() % 48;
    const std::int32_t height = 1 + in.byte() % 10;
    std::string charset(in.byte() % 24, '\0');
    for (char& c : charset) c = static_cast<char>(in.byte());
    const std::int32_t x = in.range(-64, 760);
    const std::int32_t y = in.range(-16, 590);
    const std::int32_t spacing = in.range(-8, 24);

    fuzzkit::begin(kHeapLimit);
    fuzzkit::openScreen();
    Image* picture = fontmodel::picture(in, width, height);
    const fontmodel::Expected scanned = fontmodel::ofScan(picture, charset.c_str());

    sim::heapFailAt(0);
    Font* font = fntConvertImage2Font(picture, charset.c_str());
    const std::uint64_t requests = sim::heapRequests();
    fuzzkit::check(font != nullptr, "a small font builds");
    fontmodel::check(font, scanned, picture, "built font");

    std::int32_t length = 0;
    std::uint8_t* header = fntGetHeader(font, &length);
    fuzzkit::check(header != nullptr && length == FNT_HEADER_SIZE, "header block of 2070 bytes");
    Font* rebuilt = fntConvertImageWithHeader(picture, header);
    fuzzkit::check(rebuilt != nullptr, "a font rebuilds from its own header");
    fontmodel::check(rebuilt, fontmodel::ofHeader(header), picture, "rebuilt font");
    TAP_MemFree(header);

    // Drawn, opaque as built and transparent with another spacing, each as
    // one per-pixel put per glyph and spacing image would draw it.
    fontmodel::checkDrawing(font, x, y, charset.c_str(), false, "string");
    fontmodel::checkDrawing(font, x, y, charset.c_str(), true, "fixed-pitch string");
    fntSetSpacing(rebuilt, spacing);
    fntSetFontTransparency(rebuilt, 1, fontmodel::kPalette[0]);
    fontmodel::checkDrawing(rebuilt, -x, y, charset.c_str(), false, "transparent string");
    fontmodel::checkDrawing(rebuilt, x, -y, charset.c_str(), true, "transparent fixed-pitch string");
    fntGetFontWidth(rebuilt, charset.c_str());
    fntGetFontWidthFixed(rebuilt, charset.c_str());
    fntFreeFontMemory(rebuilt);
    fntFreeFontMemory(font);

    // Whatever allocation fails, the font is whole or absent and keeps nothing.
    fontmodel::sweepFailures(
        data, size, requests, [&] { return fntConvertImage2Font(picture, charset.c_str()); },
        scanned, picture, "font built despite a failed allocation");

    grDeleteImage(picture);
    fuzzkit::end("fuzz_fontbuild");
    return 0;
}
