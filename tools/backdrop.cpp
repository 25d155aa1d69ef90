// backdrop.cpp - pictures to preview text over.
#include "backdrop.h"

#include "imgconvert.h"
#include "tap.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace toolkit {

namespace fs = std::filesystem;

// The suffix is lower-cased before it is compared, so .IMG and .TGA count too; the two image file
// names are settled without opening the file.
bool isPictureFile(const fs::path& file) {
    std::string ext = file.extension().string();
    // Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
    // which it does not accept.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    if (ext == ".img" || ext == ".fnt") return false;
    std::ifstream f(file, std::ios::binary);
    std::uint8_t head[8] = {};
    f.read(reinterpret_cast<char*>(head), sizeof head);
    sim::PictureFormat format;
    // gcount passes the length really read, so the zeros that pad a file under 8 bytes are not
    // taken for its content.
    return sim::pictureFormatOf(head, static_cast<std::size_t>(f.gcount()), ext == ".tga", &format);
}

bool loadBackdrop(const fs::path& file, ImagePtr& backdrop, std::string& error) {
    if (!isPictureFile(file)) {
        if (!loadImageFile(file, 0, backdrop, error)) return false;
    } else {
        sim::Picture picture;
        sim::PictureInfo read;
        ConvertOptions options;
        options.fit = {TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT};
        Converted converted;
        sim::TempFolder scratch;
        const fs::path made = scratch.path() / "backdrop.img";
        // Each step needs the result of the one before, and the first failure ends the chain. The
        // last step loads from scratch, which must live until then.
        if (!sim::pictureRead(file, sim::PictureLimits{}, &picture, &read, error) ||
            !convertPicture(picture, read, options, converted, error) ||
            !writeBytes(made, converted.file, false, error) || !loadImageFile(made, 0, backdrop, error))
            return false;
    }
    // Both ways meet here. An image with an empty side is refused although it loaded, and backdrop
    // still holds it then.
    if (backdrop->width > 0 && backdrop->height > 0) return true;
    error = file.string() + " is " + std::to_string(backdrop->width) + " x " + std::to_string(backdrop->height) +
            " pixels: there is nothing to draw over";
    return false;
}

sim::Picture textOver(Image* backdrop, Font* font, std::int32_t key, std::int32_t x, std::int32_t y,
                      const std::string& text, bool fixed) {
    grOpen(TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT);
    sim::displayFill(0);
    grPutImage(0, 0, backdrop);
    // This changes the caller's font, which keeps the key after the return.
    fntSetFontTransparency(font, 1, key);
    if (fixed)
        fntDrawStringFixed(font, x, y, text.c_str());
    else
        fntDrawString(font, x, y, text.c_str());
    // An image file is not shrunk on loading, so it can exceed the screen: 1000 x 300 yields 720 x
    // 300.
    return sim::pictureOfDisplay(0, 0, std::min<int>(backdrop->width, TAP_SCREEN_WIDTH),
                                 std::min<int>(backdrop->height, TAP_SCREEN_HEIGHT));
}

}  // namespace toolkit
