// trovask-img - converts pictures (PNG, JPEG, BMP, GIF, TGA) into the
// receiver's image files and image files into PNG, and tells what a file holds.
#include "backdrop.h"
#include "imgconvert.h"
#include "toolkit.h"

#include <cstdio>
#include <string>

namespace {

using toolkit::Args;

using toolkit::kFailed;
using toolkit::kUsage;

// Converts between pictures and a plain image format of a 4-byte size header followed by three
// bytes per pixel, and reports on files of either kind. The table at the end binds four command
// handlers to their names, and main passes it to runTool. A handler finds the command's own name
// in words()[0], so its file arguments start at words()[1]. The handlers that write a file check
// the output path before reading, and pass force on again when they write. On failure a handler
// returns a nonzero status and leaves the reason in error; the report on standard output comes
// after the work has succeeded.
int topng(const Args& args, std::string& error) {
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    toolkit::ImageFileInfo info;
    if (!toolkit::checkOutput(out, force, error) || !toolkit::imageFileInfo(in, info, error)) return kFailed;
    // The header can hold a zero in either field, so this is tested before the pixels are loaded
    // and gets a message of its own that names the size.
    if (info.width == 0 || info.height == 0) {
        error = in + " is " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                " pixels; a PNG cannot be empty";
        return kFailed;
    }
    toolkit::ImagePtr image;
    // The 1 or 0 chooses whether near-black pixels are loaded as clear. The image stays owned by
    // the ImagePtr while pictureOfImage reads it through the bare pointer.
    if (!toolkit::loadImageFile(in, args.has("transparent") ? 1 : 0, image, error) ||
        !toolkit::writePng(out, toolkit::pictureOfImage(image.get()), force, error))
        return kFailed;
    std::printf("wrote %s (%d x %d)", out.c_str(), info.width, info.height);
    // The sizes are unsigned, so they are subtracted only after this test. A 2 x 2 image promises
    // 4 + 12 = 16 bytes; a file of 13 is reported as 3 bytes short. A file that is too long is not
    // mentioned here, but info reports it.
    if (info.fileBytes < info.promisedBytes)
        std::printf(", %llu bytes short: the bytes it lacks count as 0",
                    static_cast<unsigned long long>(info.promisedBytes - info.fileBytes));
    std::printf("\n");
    return 0;
}

int frompng(const Args& args, std::string& error) {
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    sim::Picture picture;
    if (!toolkit::checkOutput(out, force, error) || !toolkit::readPng(in, picture, error)) return kFailed;
    std::vector<std::uint8_t> rgb;
    // Four bytes of RGBA become three of RGB, so the exact final size is reserved and the inserts
    // below never reallocate.
    rgb.reserve(picture.rgba.size() / 4 * 3);
    std::size_t madeClear = 0, darkOpaque = 0;
    for (std::size_t k = 0; k < picture.rgba.size(); k += 4) {
        const std::uint8_t* p = &picture.rgba[k];
        // Alpha 127 turns black and 128 keeps its colour. The colour is dropped as well, because
        // the image format has no alpha and black is what the loader can turn clear.
        if (p[3] < 128) {
            rgb.insert(rgb.end(), {0, 0, 0});
            ++madeClear;
            continue;
        }
        // Reached only with alpha of 128 or more. The pixel is counted but written unchanged:
        // 7,7,7 counts, as dropping its low 3 bits leaves 0,0,0, while 8,0,0 does not, since its
        // red stays above zero.
        if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++darkOpaque;
        rgb.insert(rgb.end(), {p[0], p[1], p[2]});
    }
    if (!toolkit::writeBytes(out, toolkit::imageFileBytes(picture.width, picture.height, rgb), force, error))
        return kFailed;
    std::printf("wrote %s (%d x %d): %zu pixels made black from alpha below 50 %%, %zu opaque near-black\n",
                out.c_str(), picture.width, picture.height, madeClear, darkOpaque);
    return 0;
}

std::string channelsName(int channels) {
    switch (channels) {
    case 1: return "grey";
    case 2: return "grey with alpha";
    case 3: return "colour";
    default: return "colour with alpha";
    }
}

// "JPEG picture, 640 x 480 pixels, colour, 8 bits per channel"
std::string describe(const sim::PictureInfo& read) {
    return std::string(sim::pictureFormatName(read.format)) + " picture, " + std::to_string(read.width) + " x " +
           std::to_string(read.height) + " pixels, " + channelsName(read.channels) + ", " +
           std::to_string(read.bitsPerChannel) + " bits per channel";
}

// The options of `from`; false for any that cannot be taken.
bool convertOptions(const Args& args, toolkit::ConvertOptions& options, std::string& error) {
    // Tested before either size is parsed, so giving both is refused with this message even if one
    // of the values is malformed.
    if (args.has("resize") && args.has("fit")) {
        error = "give --resize or --fit, not both";
        return false;
    }
    if (const auto v = args.value("resize"))
        if (!toolkit::parsePictureSize("resize", *v, false, options.resize, error)) return false;
    if (const auto v = args.value("fit"))
        if (!toolkit::parsePictureSize("fit", *v, true, options.fit, error)) return false;
    options.dither = args.has("dither");
    // The default of -1 lies outside the accepted 0 to 255, so the option's absence can be told
    // from a given 0. The report in from relies on this when it tests for a negative value.
    return args.integer("clear-below", -1, 0, 255, options.clearBelow, error);
}

int from(const Args& args, std::string& error) {
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    toolkit::ConvertOptions options;
    // A bad option ends with the usage status, unlike the failures below, which concern the files
    // and return kFailed.
    if (!convertOptions(args, options, error)) return kUsage;
    sim::Picture picture;
    sim::PictureInfo read;
    toolkit::Converted c;
    // The order matters: each step needs the result of the one before, and || stops at the first
    // failure, so error holds that step's reason and the output is not written unless reading and
    // converting succeeded.
    if (!toolkit::checkOutput(out, force, error) ||
        !sim::pictureRead(in, sim::PictureLimits{}, &picture, &read, error) ||
        !toolkit::convertPicture(picture, read, options, c, error) || !toolkit::writeBytes(out, c.file, force, error))
        return kFailed;
    std::printf("read %s: %s\n", in.c_str(), describe(read).c_str());
    // The size is compared with the one read, so a fit that left the picture alone is not called
    // scaled. The threshold shown is 128 when the option was not given.
    std::printf("wrote %s (%d x %d%s): %zu pixels made black from alpha below %d", out.c_str(), c.width, c.height,
                c.width != read.width || c.height != read.height ? ", scaled" : "", c.madeBlack,
                options.clearBelow < 0 ? 128 : options.clearBelow);
    // With a threshold given, near-black pixels were lifted and that count is shown; otherwise
    // they kept their colour and the count warns that they will load as clear.
    if (options.clearBelow >= 0) std::printf(", %zu opaque near-black lifted to 8,8,8", c.lifted);
    else std::printf(", %zu opaque near-black (clear when loaded with transparency)", c.darkOpaque);
    std::printf("%s\n", options.dither ? ", dithered to 5 bits" : "");
    return 0;
}

int pictureInfo(const std::string& in, std::string& error) {
    sim::Picture picture;
    sim::PictureInfo read;
    if (!sim::pictureRead(in, sim::PictureLimits{}, &picture, &read, error)) return kFailed;
    std::printf("%s: %s\n", in.c_str(), describe(read).c_str());
    std::size_t clear = 0, below = 0, partial = 0;
    // Starts at 3, the alpha byte of the first RGBA pixel. The counts overlap and do not add up to
    // the total: alpha 0 counts as clear and as below 128, alpha 100 as below and partly clear,
    // alpha 200 as partly clear alone.
    for (std::size_t k = 3; k < picture.rgba.size(); k += 4) {
        const std::uint8_t a = picture.rgba[k];
        clear += a == 0;
        below += a < 128;
        partial += a != 0 && a != 255;
    }
    const std::size_t pixels = picture.rgba.size() / 4;
    if (read.channels == 2 || read.channels == 4)
        std::printf("  alpha: %zu of %zu pixels clear, %zu partly clear, %zu below 128 (made black by from)\n", clear,
                    pixels, partial, below);
    // The size without scaling: 640 x 480 pixels give 4 + 307200 * 3 = 921604 bytes.
    std::printf("  as an image file: %llu bytes\n", static_cast<unsigned long long>(4 + pixels * 3));
    return 0;
}

int info(const Args& args, std::string& error) {
    const std::string in = args.words()[1];
    // What the file is recognised as decides the report; anything not taken for a picture goes on
    // to be read as an image file.
    if (toolkit::isPictureFile(in)) return pictureInfo(in, error);
    toolkit::ImageFileInfo info;
    if (!toolkit::imageFileInfo(in, info, error)) return kFailed;
    std::printf("%s: %d x %d pixels\n", in.c_str(), info.width, info.height);
    const auto promised = static_cast<unsigned long long>(info.promisedBytes);
    const auto held = static_cast<unsigned long long>(info.fileBytes);
    if (held == promised) {
        std::printf("  %llu bytes, as the header promises\n", held);
    } else if (held > promised) {
        std::printf("  %llu bytes, %llu more than the header promises: they are not read\n", held, held - promised);
    } else {
        // The division drops a pixel that is only partly there. At width 10, a file of 41 bytes
        // holds 37 after the header, so 12 whole pixels, and the first incomplete one is number
        // 12, at (2, 1). The subtraction is unsigned and relies on the 4-byte header being
        // present.
        const unsigned long long first = (held - 4) / 3;  // first pixel not wholly in the file
        std::printf("  %llu bytes, %llu fewer than the header promises: from pixel (%llu, %llu) on the bytes "
                    "it lacks count as 0\n",
                    held, promised - held, first % info.width, first / info.width);
    }
    return 0;
}

// The size limits quoted for from are help text; the limits applied are the defaults of
// sim::PictureLimits, which from and pictureInfo both pass, so the two places must agree.
const toolkit::Tool kTool = {
    "trovask-img",
    "Image files (.img, and the font picture font.fnt) hold width and height as\n"
    "16-bit numbers, high byte first, then rows from the top, three bytes red,\n"
    "green, blue per pixel. The receiver keeps the top 5 bits of each byte.",
    {
        {"resize", "WxH",
         "from: scales to W x H (Catmull-Rom to enlarge, Mitchell to shrink, in\n"
         "linear light); Wx or xH keeps the aspect"},
        {"fit", "WxH",
         "from: shrinks into W x H keeping the aspect (720x576: the screen); a\n"
         "picture already inside is left as it is; not with --resize"},
        {"clear-below", "ALPHA",
         "from: pixels with alpha below ALPHA (0 ... 255) become black 0,0,0,\n"
         "clear when loaded with transparency; opaque pixels with all three bytes\n"
         "below 8 are lifted to 8,8,8 so that only the transparent parts come out\n"
         "clear. Without it: alpha below 128 becomes black and every other pixel\n"
         "keeps its colour, as with frompng."},
        {"dither", nullptr,
         "from: error diffusion (Floyd-Steinberg) to the receiver's 5 bits per\n"
         "channel instead of dropping the low 3 bits"},
        {"transparent", nullptr,
         "topng: near-black pixels (all three bytes below 8) are clear, alpha 0,\n"
         "as when the application loads the picture with transparency"},
        {"force", nullptr, "overwrite an existing output file"},
    },
    {
        {"from PICTURE OUT.img",
         {"resize", "fit", "clear-below", "dither", "force"},
         "writes a PNG (any bit depth, palette, grey, alpha), JPEG, BMP, GIF (its\n"
         "first frame) or TGA picture as an image file. TGA files have no\n"
         "signature: they are read as such when named .tga. Pictures larger than\n"
         "65535 on a side or 67108864 pixels are refused from their header,\n"
         "before anything is decoded, and so is data that unpacks to more than\n"
         "the header promises.",
         from},
        {"topng IN.img OUT.png",
         {"transparent", "force"},
         "writes what the receiver's loader makes of IN: every colour at the\n"
         "receiver's 5 bits, widened back to 8. Bytes a short file lacks count as 0.",
         topng},
        {"frompng IN.png OUT.img",
         {"force"},
         "writes the PNG as an image file. A pixel with alpha below 50 % becomes\n"
         "black 0,0,0, so it comes out clear when loaded with transparency; note\n"
         "that opaque pixels with all three bytes below 8 come out clear too.",
         frompng},
        {"info FILE",
         {},
         "for an image file (named .img or .fnt, or no picture): prints the size\n"
         "and whether the file is shorter or longer than its header promises.\n"
         "For a picture: what was read, its kind, size, channels and alpha.",
         info},
    },
    "",
};

}  // namespace

int main(int argc, char** argv) { return toolkit::runTool(kTool, argc, argv); }
