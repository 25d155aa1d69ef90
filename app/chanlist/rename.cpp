// rename.cpp - the channels' names given, and the field they are typed in.
#include "rename.h"

#include "chanlist.h"
#include "chrprim.h"
#include "edtprim.h"
#include "grprim.h"
#include "letprim.h"
#include "loaddata.h"
#include "mtpprim.h"
#include "remote_keys.h"
#include "tap.h"

static const std::int32_t FIELD_X = CHANLIST_DETAILS_X;
static const std::int32_t FIELD_Y = CHANLIST_DETAILS_Y + CHANLIST_DETAILS_H + 16;
static const std::int32_t FIELD_W = CHANLIST_DETAILS_W;
static const std::int32_t FIELD_H = 44;

// A name given: its channel (-1: a free entry) and the name.
struct Renamed {
    std::int32_t channel;
    char name[RENAME_LENGTH + 1];
};

static Renamed* _renamed;
static std::int32_t _next;  // the entry the next name goes to
static EditField* _field;
static MultiTap* _tap;
static Image* _erase;
static std::int32_t _channel;  // the channel of the open field; -1: closed

void renameOpen(Font* font, std::int32_t background) {
    _renamed = nullptr;
    _field = nullptr;
    _tap = nullptr;
    _erase = nullptr;
    _channel = -1;
    _next = 0;
    if (font == nullptr) return;
    // The list's font is drawn for the code page "europe": multi-tap offers its letters.
    letSetPage(chrFindPage("europe"));
    const EditColours colours = {0x8000 | (2 << 10) | (3 << 5) | 8, 0x8000 | (14 << 10) | (17 << 5) | 26,
                                 0x8000 | (31 << 10) | (24 << 5) | 4};
    _renamed = static_cast<Renamed*>(TAP_MemAlloc(sizeof(Renamed) * RENAME_KEPT));
    _field = edtCreate(FIELD_X, FIELD_Y, FIELD_W, FIELD_H, font, RENAME_LENGTH, &colours);
    _tap = mtpCreate(font, MTP_ENGLISH, 40, RKEY_GREEN, RKEY_YELLOW);
    _erase = grCreateImage(FIELD_W, FIELD_H, background);
    if (_renamed == nullptr || _field == nullptr || _tap == nullptr || _erase == nullptr) {
        renameClose();
        return;
    }
    for (std::int32_t k = 0; k < RENAME_KEPT; ++k) _renamed[k].channel = -1;
}

void renameClose(void) {
    if (_renamed != nullptr) TAP_MemFree(_renamed);
    edtFree(_field);
    mtpFree(_tap);
    if (_erase != nullptr) grDeleteImage(_erase);
    _renamed = nullptr;
    _field = nullptr;
    _tap = nullptr;
    _erase = nullptr;
    _channel = -1;
    letSetPage(nullptr);
}

// Keeps name (font codes) for channel n, in its entry or the oldest one.
static void give(std::int32_t n, const char* text) {
    std::int32_t at = _next;
    for (std::int32_t k = 0; k < RENAME_KEPT; ++k)
        if (_renamed[k].channel == n) at = k;
    if (at == _next) _next = (_next + 1) % RENAME_KEPT;
    _renamed[at].channel = n;
    std::int32_t k = 0;
    for (; k < RENAME_LENGTH && text[k] != '\0'; ++k) _renamed[at].name[k] = text[k];
    _renamed[at].name[k] = '\0';
}

// The lines of a file of names: longer ones go on as a line of their own,
// which starts with no number.
static const std::int32_t LINE_SIZE = 96;
// A file of names holds no more than this: a line for each channel kept and room to spare.
static const std::uint32_t NAMES_MOST = 4096;

std::int32_t renameLoad(const char* fileName) {
    if (_renamed == nullptr) return 0;
    std::uint32_t length = 0;
    std::uint8_t* text = datLoad(fileName, NAMES_MOST, &length, nullptr);
    if (text == nullptr) return 0;
    const ChrPage* page = chrFindPage("europe");
    ChrReader reader;
    chrOpenUtf8(&reader, text, static_cast<std::int32_t>(length));
    std::int32_t given = 0;
    char line[LINE_SIZE];
    while (reader.at < reader.length) {
        const std::int32_t before = reader.at;
        chrReadLine(&reader, page, nullptr, '?', line, LINE_SIZE, nullptr);
        if (reader.at == before) break;
        std::int32_t number = 0;
        std::int32_t k = 0;
        while (line[k] >= '0' && line[k] <= '9' && number <= CHANLIST_CHANNELS) number = number * 10 + (line[k++] - '0');
        if (k == 0 || number < 1 || number > CHANLIST_CHANNELS || line[k] != ' ' || line[k + 1] == '\0') continue;
        give(number - 1, line + k + 1);
        ++given;
    }
    TAP_MemFree(text);
    return given;
}

void renameStart(std::int32_t n, const char* name) {
    if (_field == nullptr) return;
    _channel = n;
    edtSetText(_field, name);
    mtpSetCase(_tap, MTP_CASE_UPPER);
    edtDrawAll(_field);
}

bool renameActive(void) { return _channel != -1; }

std::int32_t renameKey(std::int32_t key) {
    if (mtpDoKey(_tap, _field, key) != 0) return -1;
    switch (key) {
    case RKEY_LEFT: edtMoveLeft(_field); break;
    case RKEY_RIGHT: edtMoveRight(_field); break;
    case RKEY_RED: edtDeleteLeft(_field); break;
    case RKEY_OK:
    case RKEY_EXIT: {
        const std::int32_t n = _channel;
        _channel = -1;
        grPutImage(FIELD_X, FIELD_Y, _erase);
        if (key == RKEY_EXIT) return -1;
        give(n, edtGetText(_field));
        return n;
    }
    default: break;
    }
    edtDraw(_field);
    return -1;
}

bool renameLookup(std::int32_t n, char* name, std::int32_t size) {
    // A free entry's channel is -1: no channel below 0 may match one.
    if (_renamed == nullptr || n < 0) return false;
    for (std::int32_t k = 0; k < RENAME_KEPT; ++k) {
        if (_renamed[k].channel != n) continue;
        std::int32_t c = 0;
        for (; c < size - 1 && _renamed[k].name[c] != '\0'; ++c) name[c] = _renamed[k].name[c];
        name[c] = '\0';
        return true;
    }
    return false;
}
