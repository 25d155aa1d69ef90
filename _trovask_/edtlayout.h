// edtlayout.h - where an edit field's text lies in its box: what the field's
// editing (edtprim.cpp) and drawing (edtdraw.cpp) share. Internal to the
// edit field. Widths are added in 64 bits: a font's widths and spacing may
// be anything (a header block sets them), and no sum of them may wrap.
#ifndef TROVASK_EDTLAYOUT_H
#define TROVASK_EDTLAYOUT_H

#include "edtprim.h"

#include <cstdint>

// The pen advance of code k of the text, as fntGetFontWidth counts it.
inline std::int64_t edtAdvanceOf(const EditField* field, std::int32_t k) {
    const std::uint8_t code = field->text[k];
    return std::int64_t{field->font->widths[code]} + field->font->spacing;
}

// The columns the text may take: from the left margin to the right one.
inline std::int64_t edtTextLeft(const EditField* field) { return std::int64_t{field->x} + EDT_BORDER + EDT_MARGIN; }
inline std::int64_t edtTextRight(const EditField* field) {
    return std::int64_t{field->x} + field->width - EDT_BORDER - EDT_MARGIN;
}

#endif
