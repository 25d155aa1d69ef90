// header.cpp - the application header record of Quilmaro.
#include "header.h"

#include <cstddef>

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

#ifdef TROVASK_TAP_IMAGE
// The first 512 bytes of the record, the members before the start table.
struct TapHeaderFront {
    std::uint8_t bytes[TAP_HEADER_SIZE - sizeof(TapHeaderRecord::__startPoint)];
};

template <typename T, std::size_t N>
constexpr void putMember(TapHeaderFront& front, std::size_t offset, const T (&member)[N]) {
    for (std::size_t i = 0; i < N; ++i) front.bytes[offset + i] = static_cast<std::uint8_t>(member[i]);
}

constexpr TapHeaderFront makeHeaderFront() {
    const TapHeaderRecord h = makeHeaderRecord();
    TapHeaderFront front{};
    putMember(front, offsetof(TapHeaderRecord, __tap_Header__), h.__tap_Header__);
    putMember(front, offsetof(TapHeaderRecord, __tap_ud__), h.__tap_ud__);
    putMember(front, offsetof(TapHeaderRecord, __tap_program_name__), h.__tap_program_name__);
    putMember(front, offsetof(TapHeaderRecord, __tap_author_name__), h.__tap_author_name__);
    putMember(front, offsetof(TapHeaderRecord, __tap_description__), h.__tap_description__);
    putMember(front, offsetof(TapHeaderRecord, __tap_etc_str__), h.__tap_etc_str__);
    return front;
}
#endif

}  // namespace

#ifdef TROVASK_TAP_IMAGE
// In the receiver's image the start table holds link-time addresses, which no
// constant expression yields: host/tap.ld puts the start table right behind
// these bytes, fills its words 0-9 and names the whole record _tapHeaderRecord.
__attribute__((section("._tap_init_data"), used)) TapHeaderFront _tapHeaderFront = makeHeaderFront();
#else
__attribute__((section("._tap_init_data"), used)) TapHeaderRecord _tapHeaderRecord = makeHeaderRecord();
#endif
