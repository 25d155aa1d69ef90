// trovask-font - makes font pictures for the receiver from TrueType/OpenType
// fonts, writes and reads font header blocks, and previews text. Each
// command is a file of its own: fontstrip.cpp, fontheader.cpp (header and
// dump), fontpreview.cpp; what they share is fonttool.h.
#include "fonttool.h"

namespace {

// The entries are positional: an option gives its name, the placeholder for its value and its
// help, and nullptr in the placeholder's place marks a bare switch such as --tight. A command
// gives its usage, the options it takes, its help and its function. Each option is described once,
// however many commands list it, so the help of --codepage or --charset has to hold for all of
// them; a name in a command's list must match one in the option table. The dump and coverage
// commands name no output file and so leave out --force. In the closing text \xC2\xB0 is the
// degree sign in UTF-8.
const toolkit::Tool kTool = {
    "trovask-font",
    "",
    {
        {"size", "PX", "strip: the glyphs' size in pixels (default 24)"},
        {"charset", "TEXT", "the character set (below; default: the test application's, or with\n--codepage every character of the page)"},
        {"codepage", "NAME",
         "the code page the font's codes stand for: latin-1, 8859-2, 8859-3, 8859-4,\n"
         "8859-5, 8859-7, 8859-9, 8859-10, 8859-13, 8859-14, 8859-15, europe; the\n"
         "characters of --charset and --text are taken in it"},
        {"fg", "RRGGBB", "strip: the ink (default FFFFFF)"},
        {"bg", "RRGGBB", "strip: the background (default 000000)"},
        {"tight", nullptr, "strip: each glyph box spans the ink alone, not the advance"},
        {"hard", nullptr,
         "strip: hard edges: each pixel ink where the coverage reaches\n"
         "--threshold, background elsewhere; nothing blended with --bg"},
        {"threshold", "N", "strip: the coverage 1 ... 255 from which a pixel is ink with --hard,\n--outline or --shadow (default 128)"},
        {"outline", "W",
         "strip: an outline W (1 or 2) pixels wide round the ink; without --hard\n"
         "the ink's edge is blended with the outline, never with --bg"},
        {"outline-colour", "RRGGBB", "strip: the outline's colour (default 000000)"},
        {"shadow", "DX,DY", "strip: a drop shadow of ink and outline moved DX, DY pixels (-8 ... 8\neach)"},
        {"shadow-colour", "RRGGBB", "strip: the shadow's colour (default 000000)"},
        {"spacing", "N", "header: the spacing field, as fntSetSpacing sets it"},
        {"transparent", nullptr, "header: the font transparent, as fntSetFontTransparency makes it"},
        {"picture", "PICTURE.fnt", "dump: also whether the library accepts the block for that picture"},
        {"text", "TEXT", "preview: the text to draw (required); coverage: the text to look at"},
        {"header", "FILE.hdr", "preview, coverage: build the font from this block, not from --charset"},
        {"fixed", nullptr, "preview: draw in fixed pitch"},
        {"over", "PICTURE",
         "preview: draw the text transparent over this picture: an image file,\n"
         "or any picture trovask-img from reads, shrunk into the screen"},
        {"at", "X,Y", "preview: with --over, where the text's top-left corner goes (default:\nthe text centred)"},
        {"force", nullptr, "overwrite an existing output file"},
    },
    {
        {"strip FONT.ttf OUT.fnt",
         {"size", "charset", "codepage", "fg", "bg", "tight", "hard", "threshold", "outline", "outline-colour", "shadow",
          "shadow-colour", "force"},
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
         "itself has a gap, and the tool says how many it placed.\n"
         "For text drawn transparent over a picture (live television, a photo),\n"
         "whose anti-aliased edges, blended with --bg, would show a fringe of it:\n"
         "--hard, --outline and --shadow. They make the boxes span the ink and what\n"
         "they add to it, as --tight does, each grown by the outline all round and\n"
         "by the shadow on its side, so the letters stand as far apart as before.\n"
         "Outline and shadow must differ from --bg, the key colour, and from --fg\n"
         "at the receiver's 5 bits; near-black ink, outline or shadow is painted\n"
         "080808, which the loader's transparency flag keeps.",
         fonttool::stripCommand},
        {"header PICTURE.fnt OUT.hdr",
         {"charset", "codepage", "spacing", "transparent", "force"},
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
         {"text", "charset", "codepage", "header", "fixed", "over", "at", "force"},
         "draws the text with the font on the simulated receiver's screen and\n"
         "writes that band of the screen; --header builds the font from the block\n"
         "instead of the character set (not with --charset), --fixed draws in\n"
         "fixed pitch. With --over the picture fills the screen from its top-left\n"
         "corner, the text is drawn over it transparent, the font picture's\n"
         "background as key, and the picture's part of the screen is written.",
         fonttool::previewCommand},
        {"coverage FONT",
         {"codepage", "charset", "header", "text"},
         "tells which characters of the code page (latin-1 without --codepage)\n"
         "have a glyph, and with --text what becomes of each of its characters:\n"
         "drawn as itself, as a fallback (the letter without its accent, a\n"
         "spelling such as \"ss\" or \"EUR\") or not at all. FONT is a font picture,\n"
         "built from --charset or --header, or a TrueType/OpenType file, whose\n"
         "glyphs are looked up before a strip is made of it.",
         fonttool::coverageCommand},
    },
    "The character set (TEXT, UTF-8) names the glyphs from left to right, one\n"
    "character each, without a space (the font makes its own); header and preview\n"
    "refuse a set with more or fewer characters than the picture has glyphs, and\n"
    "preview text with a character that has no glyph. Without --codepage every\n"
    "character must be U+0001 ... U+00FF and becomes the byte of that value, so\n"
    "\"\xC2\xB0\" is the byte 0xB0; with it, each becomes its code in the page, and\n"
    "strip draws each code as the page's character for it. The default is the\n"
    "test application's 79 characters:\n"
    "  0-9 A-Z a-z !?.:-+*/<>$()=^ \xC2\xB0 @\n"
    "or with --codepage every character of the page, in the order of their codes\n"
    "(what chrPageCharset gives fntConvertImage2Font).",
};

}  // namespace

// All the work hangs on kTool: runTool gets the arguments as they came, and what it returns
// becomes the exit status. A new command therefore needs an entry in the table and a function to
// point to, and nothing changes here. The table has static storage, so its strings and function
// pointers last for the whole run.
int main(int argc, char** argv) { return toolkit::runTool(kTool, argc, argv); }
