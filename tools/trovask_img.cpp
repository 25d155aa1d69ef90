// trovask-img - converts between PNG pictures and the receiver's image files,
// and tells what an image file holds.
#include "toolkit.h"

#include <cstdio>
#include <string>

namespace {

using toolkit::Args;
using toolkit::Failure;

const char kUsage[] =
    "usage: trovask-img COMMAND [options] FILES\n"
    "\n"
    "Image files (.img, and the font picture font.fnt) hold width and height as\n"
    "16-bit numbers, high byte first, then rows from the top, three bytes red,\n"
    "green, blue per pixel. The receiver keeps the top 5 bits of each byte.\n"
    "\n"
    "commands:\n"
    "  topng IN.img OUT.png [--transparent]\n"
    "      writes what the receiver's loader makes of IN: every colour at the\n"
    "      receiver's 5 bits, widened back to 8. With --transparent, near-black\n"
    "      pixels (all three bytes below 8) are clear, alpha 0, as when the\n"
    "      application loads the picture with transparency. Bytes a short file\n"
    "      lacks count as 0.\n"
    "  frompng IN.png OUT.img\n"
    "      writes the PNG as an image file. A pixel with alpha below 50 % becomes\n"
    "      black 0,0,0, so it comes out clear when loaded with transparency; note\n"
    "      that opaque pixels with all three bytes below 8 come out clear too.\n"
    "  info IN.img\n"
    "      prints the size and whether the file is shorter or longer than its\n"
    "      header promises.\n"
    "\n"
    "options:\n"
    "  --force   overwrite an existing output file\n"
    "  --help    show this text\n";

int topng(const Args& args) {
    args.expectWords(3, "topng IN.img OUT.png");
    args.allowOnly("topng", {"force", "transparent"});
    const std::string in = args.words()[1], out = args.words()[2];
    toolkit::checkOutput(out, args.has("force"));
    const toolkit::ImageFileInfo info = toolkit::imageFileInfo(in);
    if (info.width == 0 || info.height == 0)
        throw Failure{in + " is " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                      " pixels; a PNG cannot be empty"};
    const sim::Picture picture = toolkit::pictureOfImage(toolkit::loadImageFile(in, args.has("transparent") ? 1 : 0).get());
    toolkit::writePng(out, picture, args.has("force"));
    std::printf("wrote %s (%d x %d)", out.c_str(), info.width, info.height);
    if (info.fileBytes < info.promisedBytes)
        std::printf(", %llu bytes short: the bytes it lacks count as 0",
                    static_cast<unsigned long long>(info.promisedBytes - info.fileBytes));
    std::printf("\n");
    return 0;
}

int frompng(const Args& args) {
    args.expectWords(3, "frompng IN.png OUT.img");
    args.allowOnly("frompng", {"force"});
    const std::string in = args.words()[1], out = args.words()[2];
    toolkit::checkOutput(out, args.has("force"));
    const sim::Picture picture = toolkit::readPng(in);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.rgba.size() / 4 * 3);
    std::size_t madeClear = 0, darkOpaque = 0;
    for (std::size_t k = 0; k < picture.rgba.size(); k += 4) {
        const std::uint8_t* p = &picture.rgba[k];
        if (p[3] < 128) {
            rgb.insert(rgb.end(), {0, 0, 0});
            ++madeClear;
            continue;
        }
        if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++darkOpaque;
        rgb.insert(rgb.end(), {p[0], p[1], p[2]});
    }
    toolkit::writeBytes(out, toolkit::imageFileBytes(picture.width, picture.height, rgb), args.has("force"));
    std::printf("wrote %s (%d x %d): %zu pixels made black from alpha below 50 %%, %zu opaque near-black\n",
                out.c_str(), picture.width, picture.height, madeClear, darkOpaque);
    return 0;
}

int info(const Args& args) {
    args.expectWords(2, "info IN.img");
    args.allowOnly("info", {});
    const std::string in = args.words()[1];
    const toolkit::ImageFileInfo info = toolkit::imageFileInfo(in);
    std::printf("%s: %d x %d pixels\n", in.c_str(), info.width, info.height);
    const auto promised = static_cast<unsigned long long>(info.promisedBytes);
    const auto held = static_cast<unsigned long long>(info.fileBytes);
    if (held == promised) {
        std::printf("  %llu bytes, as the header promises\n", held);
    } else if (held > promised) {
        std::printf("  %llu bytes, %llu more than the header promises: they are not read\n", held, held - promised);
    } else {
        const unsigned long long first = (held - 4) / 3;  // first pixel not wholly in the file
        std::printf("  %llu bytes, %llu fewer than the header promises: from pixel (%llu, %llu) on the bytes "
                    "it lacks count as 0\n",
                    held, promised - held, first % info.width, first / info.width);
    }
    return 0;
}

int run(int argc, char** argv) {
    return toolkit::dispatch(argc, argv, kUsage, {"force", "transparent"}, {},
                             {{"topng", topng}, {"frompng", frompng}, {"info", info}});
}

}  // namespace

int main(int argc, char** argv) { return toolkit::guarded("trovask-img", run, argc, argv); }
