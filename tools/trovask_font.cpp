// trovask-font - makes font pictures for the receiver from TrueType/OpenType
// fonts, writes and reads font header blocks, and previews text. Each
// command is a file of its own: fontstrip.cpp, fontheader.cpp (header and
// dump), fontpreview.cpp; what they share is fonttool.h.
#include "fonttool.h"

namespace {

const toolkit::Tool kTool = {
    "trovask-font",
    "",
    {
        {"size", "PX", "strip: the glyphs' size in pixels (default 24)"},
        {"charset", "TEXT", "the character set (below; default: the test application's)"},
        {"fg", "RRGGBB", "strip: the ink (default FFFFFF)"},
        {"bg", "RRGGBB", "strip: the background (default 000000)"},
        {"tight", nullptr, "strip: each glyph box spans the ink alone, not the advance"},
        {"spacing", "N", "header: the spacing field, as fntSetSpacing sets it"},
        {"transparent", nullptr, "header: the font transparent, as fntSetFontTransparency makes it"},
        {"picture", "PICTURE.fnt", "dump: also whether the library accepts the block for that picture"},
        {"text", "TEXT", "preview: the text to draw (required)"},
        {"header", "FILE.hdr", "preview: build the font from this block, not from --charset"},
        {"fixed", nullptr, "preview: draw in fixed pitch"},
        {"force", nullptr, "overwrite an existing output file"},
    },
    {
        {"strip FONT.ttf OUT.fnt",
         {"size", "charset", "fg", "bg", "tight", "force"},
         "renders the character set with FreeType at PX pixels into a font picture\n"
         "(an image file): one row of glyphs, ink --fg on background --bg. Each\n"
         "glyph box spans the character's advance, so text keeps the font's own\n"
         "letter spacing; with --tight it spans the ink alone. Box columns without\n"
         "ink carry one pixel a step off the background in the bottom row (a\n"
         "bridge), so the library never splits a glyph; glyphs stand two blank\n"
         "columns apart. The picture is then built into a font with the library,\n"
         "and nothing is written unless every character got its own glyph.\n"
         "Which to use: the default for a font drawn opaque (it paints the\n"
         "background under the text, bridges included); --tight for a font drawn\n"
         "transparent (fntSetFontTransparency), where every bridge would show as a\n"
         "dot under the text: --tight needs none but for a character whose ink\n"
         "itself has a gap, and the tool says how many it placed.",
         fonttool::stripCommand},
        {"header PICTURE.fnt OUT.hdr",
         {"charset", "spacing", "transparent", "force"},
         "builds the font from the picture and writes its 2070-byte header block;\n"
         "--spacing and --transparent set those fields as fntSetSpacing and\n"
         "fntSetFontTransparency would before the block is made.",
         fonttool::headerCommand},
        {"dump FILE.hdr",
         {"picture"},
         "prints the block's fields and the start column and width of every code\n"
         "with a glyph; with --picture, also whether the library accepts the block\n"
         "for that picture.",
         fonttool::dumpCommand},
        {"preview PICTURE.fnt OUT.png",
         {"text", "charset", "header", "fixed", "force"},
         "draws the text with the font on the simulated receiver's screen and\n"
         "writes that band of the screen; --header builds the font from the block\n"
         "instead of the character set (not with --charset), --fixed draws in\n"
         "fixed pitch.",
         fonttool::previewCommand},
    },
    "The character set (TEXT, UTF-8) names the glyphs from left to right, one\n"
    "character each, without a space (the font makes its own); header and preview\n"
    "refuse a set with more or fewer characters than the picture has glyphs, and\n"
    "preview text with a character that has no glyph. Every character must be\n"
    "U+0001 ... U+00FF and becomes the byte of that value, so \"\xC2\xB0\" is the\n"
    "byte 0xB0. The default is the test application's 79 characters:\n"
    "  0-9 A-Z a-z !?.:-+*/<>$()=^ \xC2\xB0 @",
};

}  // namespace

int main(int argc, char** argv) { return toolkit::runTool(kTool, argc, argv); }
