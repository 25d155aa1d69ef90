// fonttool.h - what the commands of trovask-font share: the character set
// as the command line gives it, the font built from a picture and checked
// against the set, and font header block files.
#ifndef TROVASK_TOOLS_FONTTOOL_H
#define TROVASK_TOOLS_FONTTOOL_H

#include "chrprim.h"
#include "glyphfx.h"
#include "toolkit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fonttool {

using toolkit::Args;

// The character set when --charset is not given: the test application's.
extern const std::string kDefaultCharset;

// Sets error to reason and yields false.
bool fail(std::string& error, const std::string& reason);
// Two hexadecimal digits: "0A".
std::string hexByte(unsigned v);
// --codepage NAME: the code page the command's characters are codes of
// (pageOf yields it then); without it, code n is U+00nn and any code 1 ...
// 255 may be given. False for a name no page has.
bool readPage(const Args& args, std::string& error);
const ChrPage* pageOf();
// The character of a code: in the page of --codepage, else U+00nn; 0 for none.
std::int32_t characterOf(std::uint8_t code);
// A code of the set as a person reads it: its character in UTF-8 where it
// prints (with its number beyond ASCII), its code otherwise.
std::string shown(std::uint8_t code);
// UTF-8 text as codes (readPage first): of the page of --codepage, else
// each character U+0001 ... U+00FF as the byte of that value; false, naming
// the text as what and the character, for anything else or text that is not UTF-8.
bool codesOf(const std::string& text, const std::string& what, std::string& codes, std::string& error);
// --charset, or the default set (the page's every code with --codepage, the
// test application's without); reads --codepage; false unless every
// character can have a glyph of its own.
bool charsetOf(const Args& args, std::string& charset, std::string& error);
// --name as a colour RRGGBB (or #RRGGBB) in hex, fallback when absent.
bool colourOption(const Args& args, const std::string& name, glyphfx::Rgb fallback, glyphfx::Rgb& colour,
                  std::string& error);
// --name X,Y as two whole numbers within [lo, hi]; x and y untouched when absent.
bool pairOption(const Args& args, const std::string& name, int lo, int hi, int& x, int& y, std::string& error);
// The library's font of picture cut by charset, owned by font.
bool buildFont(Image* picture, const std::string& charset, toolkit::FontPtr& font, std::string& error);
// Fails unless the character set fits the font built from picture (named
// name): every character has a glyph, and the picture holds no glyph beyond
// the last character.
bool checkCharsetFits(Image* picture, Font* font, const std::string& charset, const std::string& name,
                      std::string& error);
// The file as a font header block: FNT_HEADER_SIZE bytes beginning with the magic.
bool readHeaderBlock(const std::string& file, std::vector<std::uint8_t>& block, std::string& error);

// The commands, as toolkit::Command runs them.
int stripCommand(const Args& args, std::string& error);
int headerCommand(const Args& args, std::string& error);
int dumpCommand(const Args& args, std::string& error);
int previewCommand(const Args& args, std::string& error);
int coverageCommand(const Args& args, std::string& error);

}  // namespace fonttool

#endif
