// schedule.cpp - the banner's generated channels and programmes: names,
// a day of programmes per channel, titles and descriptions, all worked
// out from the channel's number and the programme's place in its day.
//
// Texts use only the characters of the disk's fonts (charset.h): letters,
// digits and ". : - ! ?"; paragraphs are apart by a line break.
#include "banner.h"

#include "txbprim.h"

static const char* const _syllables[12] = {"NOR", "TEL", "VIA", "STAR", "ONE", "KINO",
                                           "ARTE", "RIO", "TRO", "ZED", "MAX", "BEL"};
static const char* const _titleWords[24] = {
    "The",     "Evening", "News",    "World",   "Weather", "Night",    "Quiz",     "Garden",
    "Kitchen", "Journey", "Mountain", "Ocean",  "Detective", "Story",  "Live",     "Music",
    "Football", "Cycling", "History", "Science", "Island",  "Summer",  "Express",  "Files"};
static const char* const _subjects[8] = {"A young doctor", "The team", "Two old friends", "The presenter",
                                         "A famous chef", "The detective", "Our reporter", "A family"};
static const char* const _verbs[8] = {"travels to", "looks back at", "finds out about", "returns to",
                                      "cooks for", "follows", "talks to", "visits"};
static const char* const _objects[8] = {"a small island in the north", "the well-known market of the old town",
                                        "an award-winning garden", "the long-awaited final",
                                        "a village high in the mountains", "the behind-the-scenes work of a theatre",
                                        "three generations of farmers", "a record-breaking summer"};
static const char* const _endings[6] = {".", " - and nothing is as it seems.", " before the night is over.",
                                        "!", " with surprising results.", " for the first time in ten years."};
// Programme lengths in minutes.
static const std::int32_t _lengths[12] = {10, 15, 25, 30, 45, 50, 60, 90, 95, 110, 120, 180};

static std::uint32_t mix(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

static std::uint32_t hashOf(std::int32_t n, std::int32_t k, std::uint32_t salt) {
    return mix(static_cast<std::uint32_t>(n) * 2654435761u ^ static_cast<std::uint32_t>(k) * 40503u ^ salt);
}

// Appends text to the string in buffer (size bytes), cut to fit.
static void append(char* buffer, std::int32_t size, const char* text) {
    std::int32_t n = 0;
    while (n < size - 1 && buffer[n] != '\0') ++n;
    for (std::int32_t k = 0; n < size - 1 && text[k] != '\0'; ++k) buffer[n++] = text[k];
    buffer[n] = '\0';
}

void bannerChannelName(std::int32_t n, char* name, std::int32_t size) {
    name[0] = '\0';
    append(name, size, _syllables[n % 12]);
    append(name, size, _syllables[(n / 12 + 5 * n) % 12]);
    if (n % 4 == 1) append(name, size, " HD");
}

static std::int32_t lengthOf(std::int32_t n, std::int32_t k) { return _lengths[hashOf(n, k, 1u) % 12u]; }

// The day starts with programme 0 at 00:00 on every channel.
BannerProgramme bannerProgrammeAt(std::int32_t n, std::int32_t t) {
    const std::int32_t minute = t / 60;
    BannerProgramme p = {0, 0, lengthOf(n, 0)};
    while (p.end <= minute) p = bannerNext(n, p);
    return p;
}

BannerProgramme bannerNext(std::int32_t n, BannerProgramme p) {
    return BannerProgramme{p.index + 1, p.end, p.end + lengthOf(n, p.index + 1)};
}

void bannerTitle(std::int32_t n, std::int32_t k, char* title, std::int32_t size) {
    const std::uint32_t h = hashOf(n, k, 2u);
    title[0] = '\0';
    // Two to five words: the longest do not fit the title's row and are cut.
    const std::int32_t words = 2 + static_cast<std::int32_t>(h % 4u);
    for (std::int32_t w = 0; w < words; ++w) {
        if (w > 0) append(title, size, " ");
        append(title, size, _titleWords[(h >> (4 + 5 * w)) % 24u]);
    }
}

void bannerDescription(std::int32_t n, std::int32_t k, char* text, std::int32_t size) {
    const std::uint32_t h = hashOf(n, k, 3u);
    const char breakCode[2] = {static_cast<char>(TXB_LINE_BREAK), '\0'};
    text[0] = '\0';
    // One to eight sentences; a paragraph after every third.
    const std::int32_t sentences = 1 + static_cast<std::int32_t>(h % 8u);
    for (std::int32_t s = 0; s < sentences; ++s) {
        const std::uint32_t g = hashOf(n, k * 16 + s, 4u);
        if (s > 0) append(text, size, s % 3 == 0 ? breakCode : " ");
        append(text, size, _subjects[g % 8u]);
        append(text, size, " ");
        append(text, size, _verbs[(g >> 3) % 8u]);
        append(text, size, " ");
        append(text, size, _objects[(g >> 6) % 8u]);
        append(text, size, _endings[(g >> 9) % 6u]);
    }
}
