// entrykit.h - pieces of the text-entry tests and fuzz target: fonts of a
// given character set, an edit field written out as text ("ab|[c]": the
// cursor and the marked code), and key scripts by name. Needs no GoogleTest.
#ifndef TROVASK_TESTS_ENTRYKIT_H
#define TROVASK_TESTS_ENTRYKIT_H

#include "edtprim.h"
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "remote_keys.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace entrykit {

// A transparent font holding the bytes of charset (and the space), glyph k
// 2 + k % 3 columns wide, or width columns each when width > 0; height rows.
inline Font* fontOf(const std::string& charset, int height = 10, int width = 0) {
    std::vector<int> widths;
    for (std::size_t k = 0; k < charset.size(); ++k) widths.push_back(width > 0 ? width : 2 + int(k % 3));
    Image* picture = fontkit::picture(fontkit::columnsOf(widths), height);
    Font* font = picture != nullptr ? fntConvertImage2Font(picture, charset.c_str()) : nullptr;
    if (font != nullptr) fntSetFontTransparency(font, 1, fontkit::kBg);
    if (picture != nullptr) grDeleteImage(picture);
    return font;
}

// The field's text with '|' at the cursor and the marked code in brackets:
// "A[b]|" is "Ab", the b marked, the cursor at the end. Codes from 128 on
// show as \xNN.
inline std::string shown(const EditField* field) {
    std::string s;
    for (std::int32_t k = 0; k <= field->length; ++k) {
        if (k == field->cursor) s += '|';
        if (k == field->length) break;
        const std::uint8_t code = field->text[k];
        std::string c(1, static_cast<char>(code));
        if (code >= 128) {
            static const char* hex = "0123456789ABCDEF";
            c = std::string("\\x") + hex[code >> 4] + hex[code & 15];
        }
        s += k == field->mark ? "[" + c + "]" : c;
    }
    return s;
}

// The remote's key of a name in the scripts: "0" ... "9", "up", "down",
// "left", "right", "ok", "red", "green", "yellow", "blue", "exit", "ch+",
// "ch-"; 0 for a
// pass without a key ("-"), -1 for an unknown name.
inline std::int32_t keyOf(const std::string& name) {
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return RKEY_0 + (name[0] - '0');
    const struct {
        const char* name;
        std::int32_t key;
    } keys[] = {{"-", 0}, {"up", RKEY_UP}, {"down", RKEY_DOWN}, {"left", RKEY_LEFT}, {"right", RKEY_RIGHT},
                {"ok", RKEY_OK}, {"red", RKEY_RED}, {"green", RKEY_GREEN}, {"yellow", RKEY_YELLOW},
                {"blue", RKEY_BLUE}, {"exit", RKEY_EXIT}, {"ch+", RKEY_CH_UP}, {"ch-", RKEY_CH_DOWN}};
    for (const auto& k : keys)
        if (name == k.name) return k.key;
    return -1;
}

// The words of a script, split at blanks.
inline std::vector<std::string> wordsOf(const std::string& script) {
    std::istringstream in(script);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace entrykit

#endif
