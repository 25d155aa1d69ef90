// trovask-font - makes font pictures for the receiver from TrueType/OpenType
// fonts, writes and reads font header blocks, and previews text. Each
// command is a file of its own: fontstrip.cpp, fontheader.cpp (header and
// dump), fontpreview.cpp; what they share is fonttool.h.
#include "fonttool.h"

namespace {

using toolkit::kFailed;
using toolkit::kUsage;

const char kHelp[] =
    "usage: trovask-font COMMAND [options] FILES\n"
    "\n"
    "commands:\n"
    "  strip FONT.ttf OUT.fnt [--size PX] [--charset TEXT] [--fg RRGGBB] [--bg RRGGBB] [--tight]\n"
    "      renders the character set with FreeType at PX pixels (default 24) into\n"
    "      a font picture (an image file): one row of glyphs, ink --fg (default\n"
    "      FFFFFF) on background --bg (default 000000). Each glyph box spans the\n"
    "      character's advance, so text keeps the font's own letter spacing; with\n"
    "      --tight it spans the ink alone. Box columns without ink carry one pixel\n"
    "      a step off the background in the bottom row (a bridge), so the library\n"
    "      never splits a glyph; glyphs stand two blank columns apart. The picture\n"
    "      is then built into a font with the library, and nothing is written\n"
    "      unless every character got its own glyph.\n"
    "      Which to use: the default for a font drawn opaque (it paints the\n"
    "      background under the text, bridges included); --tight for a font drawn\n"
    "      transparent (fntSetFontTransparency), where every bridge would show as a\n"
    "      dot under the text: --tight needs none but for a character whose ink\n"
    "      itself has a gap, and the tool says how many it placed.\n"
    "  header PICTURE.fnt OUT.hdr [--charset TEXT] [--spacing N] [--transparent]\n"
    "      builds the font from the picture and writes its 2070-byte header block;\n"
    "      --spacing and --transparent set those fields as fntSetSpacing and\n"
    "      fntSetFontTransparency would before the block is made.\n"
    "  dump FILE.hdr [--picture PICTURE.fnt]\n"
    "      prints the block's fields and the start column and width of every code\n"
    "      with a glyph; with --picture, also whether the library accepts the block\n"
    "      for that picture.\n"
    "  preview PICTURE.fnt OUT.png --text TEXT [--charset TEXT] [--header FILE.hdr] [--fixed]\n"
    "      draws the text with the font on the simulated receiver's screen and\n"
    "      writes that band of the screen; --header builds the font from the block\n"
    "      instead of the character set, --fixed draws in fixed pitch.\n"
    "\n"
    "The character set (TEXT, UTF-8) names the glyphs from left to right, one\n"
    "character each, without a space (the font makes its own); header and preview\n"
    "refuse a set with more or fewer characters than the picture has glyphs, and\n"
    "preview text with a character that has no glyph. Every character must be\n"
    "U+0001 ... U+00FF and becomes the byte of that value, so \"\xC2\xB0\" is the\n"
    "byte 0xB0. The default is the test application's 79 characters:\n"
    "  0-9 A-Z a-z !?.:-+*/<>$()=^ \xC2\xB0 @\n"
    "\n"
    "options:\n"
    "  --force   overwrite an existing output file\n"
    "  --help    show this text\n";

}  // namespace

int main(int argc, char** argv) {
    return toolkit::runTool(
        "trovask-font", argc, argv, kHelp, {"force", "tight", "transparent", "fixed"},
        {"size", "charset", "fg", "bg", "spacing", "picture", "text", "header"},
        {{"strip FONT.ttf OUT.fnt", {"force", "size", "charset", "fg", "bg", "tight"}, fonttool::stripCommand},
         {"header PICTURE.fnt OUT.hdr", {"force", "charset", "spacing", "transparent"}, fonttool::headerCommand},
         {"dump FILE.hdr", {"picture"}, fonttool::dumpCommand},
         {"preview PICTURE.fnt OUT.png", {"force", "text", "charset", "header", "fixed"}, fonttool::previewCommand}});
}
