// planted.cpp - the template's card with a fault planted (planted.h).
#include "planted.h"

#include "curprim.h"
#include "grprim.h"
#include "hw.h"
#include "remote_keys.h"
#include "tap.h"

static const std::int32_t kCard = 0x8000 | (4 << 10) | (6 << 5) | 14;
static const std::int32_t kSize = 40;
static const std::int32_t kHomeX = 80;
static const std::int32_t kHomeY = 80;

static PlantedFault _setFault;
static PlantedFault _fault;
static Image* _card;
static std::int32_t _cardX;
static std::int32_t _cardY;

void plantedSetFault(PlantedFault fault) { _setFault = fault; }

// True when the n bytes at a and b are the same.
static bool sameBytes(const char* a, const char* b, std::uint32_t n) {
    for (std::uint32_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// The fault the disk's file "fault" names; PLANTED_NONE without one.
static PlantedFault faultOnDisk() {
    TapFile* file = TAP_Hdd_Fopen("fault");
    if (file == nullptr) return PLANTED_NONE;
    char name[16];
    for (std::uint32_t k = 0; k < sizeof name; ++k) name[k] = 0;
    TAP_Hdd_Fread(name, 1, sizeof name - 1, file);  // what it yields is not promised: the bytes are
    TAP_Hdd_Fclose(file);
    if (sameBytes(name, "param1-as-key", 13)) return PLANTED_PARAM1_AS_KEY;
    if (sameBytes(name, "draws-on-zero", 13)) return PLANTED_DRAWS_ON_ZERO;
    if (sameBytes(name, "deeper-every-100", 15)) return PLANTED_DEEPER_EVERY_100;
    return PLANTED_NONE;
}

// The card from where it is to (x, y): the old place cleared, the new one drawn.
static void moveCard(std::int32_t x, std::int32_t y) {
    if (x == _cardX && y == _cardY) return;
    grFillRect(_cardX, _cardY, kSize, kSize, 0);
    _cardX = x;
    _cardY = y;
    if (_card != nullptr) grPutImage(_cardX, _cardY, _card);
}

// levels frames below this one, each with 64 bytes of its own written; each
// reads its bytes after the call below returns, so no frame is folded away.
static std::uint32_t descend(std::uint32_t levels) {
    volatile std::uint8_t bytes[64];
    for (std::uint32_t k = 0; k < 64; ++k) bytes[k] = static_cast<std::uint8_t>(levels + k);
    if (levels == 0) return bytes[0];
    return bytes[descend(levels - 1) % 64];
}

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    curGetKey();
    _fault = _setFault != PLANTED_NONE ? _setFault : faultOnDisk();
    _card = grCreateImage(kSize, kSize, kCard);
    _cardX = kHomeX;
    _cardY = kHomeY;
    grClearScreen(0);
    if (_card != nullptr) grPutImage(_cardX, _cardY, _card);
    std::uint32_t passes = 0;
    std::uint32_t unused = 0;
    for (;;) {
        if (_fault == PLANTED_DEEPER_EVERY_100) unused += descend(passes / 100);
        TAP_SystemProc();
        ++passes;
        const std::int32_t key = curGetKey();
        if (key == RKEY_EXIT) break;
        if (key == RKEY_LEFT && _cardX >= kSize) moveCard(_cardX - kSize, _cardY);
        if (key == RKEY_RIGHT && _cardX + 2 * kSize <= 720) moveCard(_cardX + kSize, _cardY);
        if (key == RKEY_UP && _cardY >= kSize) moveCard(_cardX, _cardY - kSize);
        if (key == RKEY_DOWN && _cardY + 2 * kSize <= 576) moveCard(_cardX, _cardY + kSize);
    }
    (void)unused;
    TAP_EnterNormal();
    if (_card != nullptr) grDeleteImage(_card);
    _card = nullptr;
    grClearScreen(0);
    return 0;
}

std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1) {
    if (event == TAP_EVENT_KEY) {
        _lastkey = static_cast<std::int32_t>(param1);
        return 0;
    }
    if (_fault == PLANTED_PARAM1_AS_KEY) _lastkey = static_cast<std::int32_t>(param1);
    if (_fault == PLANTED_DRAWS_ON_ZERO && param1 == 0) moveCard(kHomeX, kHomeY);
    return param1;
}
