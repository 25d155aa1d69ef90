// backdrop.h - a picture to preview text over, as the receiver would show it:
// an image file through the application's own loader, or any picture that
// trovask-img reads (PNG, JPEG, BMP, GIF, TGA) made into an image file as
// `trovask-img from --fit 720x576` makes it; and text drawn transparent over
// it on the simulated display.
#ifndef TROVASK_TOOLS_BACKDROP_H
#define TROVASK_TOOLS_BACKDROP_H

#include "toolkit.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace toolkit {

// Whether the file is taken for a picture rather than an image file (which
// has no signature): it is named .tga or starts with a picture's signature,
// and is not named .img or .fnt.
bool isPictureFile(const std::filesystem::path& file);

// Loads file as the backdrop, a picture shrunk into the screen when larger;
// false with a one-line reason when it cannot be read or loaded. The caller
// owns the image.
bool loadBackdrop(const std::filesystem::path& file, ImagePtr& backdrop, std::string& error);

// Puts the backdrop at the top-left corner of the cleared simulated display
// (grOpen first), makes the font transparent with key and draws text at
// (x, y) in proportional pitch, or fixed when fixed is set; yields the part of
// the display that the backdrop covers. The text is clipped to the screen.
sim::Picture textOver(Image* backdrop, Font* font, std::int32_t key, std::int32_t x, std::int32_t y,
                      const std::string& text, bool fixed);

}  // namespace toolkit

#endif
