// loaddata.cpp - packed data files read whole and checked.
//
// Three reads: the header, the data straight into the caller's block, the
// trailer. What a read yields is never used, and a read past the file's end
// may leave its buffer alone or fill it with anything: so every buffer the
// checks look at is filled first with bytes that cannot pass, and a cut file
// is caught by its trailer whatever the host does past the end.
#include "loaddata.h"

namespace {

// The 256 steps of the reflected CRC-32 (polynomial 0xEDB88320), a byte at a
// time; made by the compiler, so the image carries them as constant data.
struct DatCrcTable {
    std::uint32_t step[256];
};

constexpr DatCrcTable makeCrcTable() {
    DatCrcTable table{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.step[b] = c;
    }
    return table;
}

constexpr DatCrcTable _datCrcTable = makeCrcTable();

constexpr std::uint8_t _datMagic[4] = {'T', 'R', 'V', 'D'};
constexpr std::uint8_t _datVersion = 1;

std::uint32_t wordAt(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

void putWord(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The reason the header refuses the file, DAT_OK when it does not.
std::int32_t checkHeader(const std::uint8_t* header) {
    for (int k = 0; k < 4; ++k)
        if (header[k] != _datMagic[k]) return DAT_NOT_PACKED;
    if (header[4] != _datVersion || header[5] != 0 || header[6] != 0 || header[7] != 0) return DAT_NEWER;
    return DAT_OK;
}

// Closes the file and reports the refusal; yields null for the caller to return.
std::uint8_t* refuse(TapFile* file, std::int32_t why, std::int32_t* reason) {
    TAP_Hdd_Fclose(file);
    if (reason != nullptr) *reason = why;
    return nullptr;
}

}  // namespace

std::uint32_t datCrc32(std::uint32_t crc, const std::uint8_t* bytes, std::uint32_t n) {
    std::uint32_t c = ~crc;
    for (std::uint32_t k = 0; k < n; ++k) c = _datCrcTable.step[(c ^ bytes[k]) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::uint8_t* datLoad(const char* fileName, std::uint32_t mostBytes, std::uint32_t* length, std::int32_t* reason) {
    if (length != nullptr) *length = 0;
    if (reason != nullptr) *reason = DAT_OK;
    TapFile* file = TAP_Hdd_Fopen(fileName);
    if (file == nullptr) {
        if (reason != nullptr) *reason = DAT_NO_FILE;
        return nullptr;
    }

    // Zeros fail the magic, so an empty file is refused whatever the host leaves.
    std::uint8_t header[DAT_HEADER_BYTES];
    for (std::uint32_t k = 0; k < DAT_HEADER_BYTES; ++k) header[k] = 0;
    TAP_Hdd_Fread(header, DAT_HEADER_BYTES, 1, file);
    const std::int32_t headerReason = checkHeader(header);
    if (headerReason != DAT_OK) return refuse(file, headerReason, reason);
    const std::uint32_t n = wordAt(header + 8);
    const std::uint32_t crc = wordAt(header + 12);
    if (n > mostBytes || n > DAT_MOST_BYTES) return refuse(file, DAT_TOO_LARGE, reason);

    // n <= DAT_MOST_BYTES, so n + 1 does not wrap.
    auto* data = static_cast<std::uint8_t*>(TAP_MemAlloc(n + 1));
    if (data == nullptr) return refuse(file, DAT_NO_MEMORY, reason);
    if (n != 0) TAP_Hdd_Fread(data, n, 1, file);

    // The pair as written, not inverted: a buffer the read leaves alone fails.
    std::uint8_t trailer[DAT_TRAILER_BYTES];
    putWord(trailer, n);
    putWord(trailer + 4, crc);
    TAP_Hdd_Fread(trailer, DAT_TRAILER_BYTES, 1, file);
    std::int32_t why = DAT_OK;
    if (wordAt(trailer) != ~n || wordAt(trailer + 4) != ~crc)
        why = DAT_WRONG_LENGTH;
    else if (datCrc32(0, data, n) != crc)
        why = DAT_DAMAGED;
    if (why != DAT_OK) {
        TAP_MemFree(data);
        return refuse(file, why, reason);
    }
    TAP_Hdd_Fclose(file);
    data[n] = 0;
    if (length != nullptr) *length = n;
    return data;
}

const char* datReasonText(std::int32_t reason) {
    switch (reason) {
        case DAT_OK: return "loaded";
        case DAT_NO_FILE: return "no such file on the disk";
        case DAT_NOT_PACKED: return "not a packed data file (no TRVD at its start)";
        case DAT_NEWER: return "a version of the packed format this loader does not know";
        case DAT_TOO_LARGE: return "its data is longer than the most asked for";
        case DAT_NO_MEMORY: return "no memory for its data";
        case DAT_WRONG_LENGTH: return "cut, or its length field is wrong";
        case DAT_DAMAGED: return "damaged: its data fails the CRC-32";
    }
    return "unknown reason";
}
