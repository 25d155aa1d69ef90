// trovask_demo - draws a few images with the screen primitives on the
// simulated receiver and writes the display as a PNG.
#include "grprim.h"
#include "simhost.h"
#include "simpng.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: trovask_demo OUT.png\n");
        return argc == 2 ? 0 : 2;
    }
    grOpen(720, 576);
    grClearScreen(0x8000 | (2 << 10) | (4 << 5) | 10);
    // Colour bands, one image per band, the last ones clipped at the edges.
    for (int i = 0; i < 12; ++i) {
        const std::int32_t colour = 0x8000 | ((31 - i * 2) << 10) | ((i * 2) << 5) | (i * 5 % 32);
        Image* band = grCreateImage(80, 120, colour);
        grPutImage(-40 + i * 64, 60 + (i % 3) * 140, band);
        grDeleteImage(band);
    }
    // A ring with a colour-keyed outside, put over the bands.
    Image* ring = grCreateImage(200, 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int d = (x - 100) * (x - 100) + (y - 100) * (y - 100);
            if (d < 100 * 100 && d > 60 * 60) grSetPixelOnImage(ring, x, y, 0x8000 | (31 << 5) | (x * 31 / 200 << 10));
        }
    grSetImageTransparency(ring, 1, 0);
    grPutImage(260, 190, ring);
    grPutImage(620, 480, ring);
    grDeleteImage(ring);

    std::string why;
    if (!sim::pngWrite(argv[1], sim::pictureOverCheckerboard(sim::pictureOfDisplay()), &why)) {
        std::fprintf(stderr, "trovask_demo: %s\n", why.c_str());
        return 1;
    }
    std::printf("wrote %s (720 x 576)\n", argv[1]);
    return 0;
}
