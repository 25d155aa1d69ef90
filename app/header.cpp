// header.cpp - the application header record of Quilmaro.
#include "header.h"

namespace {

template <std::uint32_t N>
constexpr void putText(char (&field)[N], const char* text) {
    for (std::uint32_t i = 0; i < N - 1 && text[i] != '\0'; ++i) field[i] = text[i];
}

constexpr TapHeaderRecord makeHeaderRecord() {
    TapHeaderRecord h{};
    const char magic[] = "TFAPMIPS";
    for (int i = 0; i < 8; ++i) h.__tap_Header__[i] = static_cast<std::uint8_t>(magic[i]);
    h.__tap_Header__[8] = 0x02;
    for (int i = 0; i < 4; ++i) h.__tap_ud__[i] = static_cast<std::uint8_t>(TAP_APPLICATION_ID >> (24 - 8 * i));
    putText(h.__tap_program_name__, "QUILMARO");
    putText(h.__tap_author_name__, "The TROVASK developers");
    putText(h.__tap_description__, "TROVASK Test");
    // __DATE__ is "Mmm dd yyyy" with a blank before a one-digit day; the
    // record has single blanks: "Jul 21 2005", "Dec 8 2026".
    const char* date = __DATE__;
    std::uint32_t out = 0;
    for (std::uint32_t i = 0; date[i] != '\0'; ++i) {
        if (date[i] == ' ' && out > 0 && h.__tap_etc_str__[out - 1] == ' ') continue;
        h.__tap_etc_str__[out++] = date[i];
    }
    return h;
}

}  // namespace

__attribute__((section("._tap_init_data"), used)) TapHeaderRecord _tapHeaderRecord = makeHeaderRecord();
