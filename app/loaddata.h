// loaddata.h - data files of the receiver's disk read whole, refused when
// damaged: a channel list, settings, a table of texts of any length.
//
// The host gives no file's length and promises nothing about what a read
// yields or leaves past a file's end, so a data file carries its own length
// and a check value, packed on the desk by trovask-data (docs/tools.md).
// Numbers are 32 bits, high byte first:
// - bytes 0 to 3: 'T' 'R' 'V' 'D'; byte 4: the version, 1; bytes 5 to 7: 0
// - bytes 8 to 11: the data's length n; bytes 12 to 15: the data's CRC-32,
//  the check value of zlib and PNG (datCrc32)
// - n bytes of data, then 8 bytes: n and the CRC-32 again, every bit inverted.
// A file cut anywhere, or whose length field is wrong, does not end with the
// inverted pair where its length says; a byte changed in the data fails the
// CRC-32. Bytes after the inverted pair are never read (nothing tells the
// receiver they are there; trovask-data check refuses them on the desk).
//
//   std::uint32_t length = 0;
//   std::int32_t reason = DAT_OK;
//   std::uint8_t* names = datLoad("channels.dat", 4096, &length, &reason);  // null and a reason when refused
//   std::uint32_t lines = 0;
//   for (std::uint32_t k = 0; k < length; ++k) lines += names[k] == '\n';    // length is 0 when refused
//   if (names != nullptr) TAP_MemFree(names);
#ifndef TROVASK_APP_LOADDATA_H
#define TROVASK_APP_LOADDATA_H

#include "tap.h"

#include <cstdint>

// Why datLoad refused a file; DAT_OK when it did not.
constexpr std::int32_t DAT_OK = 0;
constexpr std::int32_t DAT_NO_FILE = 1;       // the disk has no file of that name
constexpr std::int32_t DAT_NOT_PACKED = 2;    // no packed file: its first bytes are not 'T' 'R' 'V' 'D'
constexpr std::int32_t DAT_NEWER = 3;         // a version (or reserved bytes) this loader does not know
constexpr std::int32_t DAT_TOO_LARGE = 4;     // its length is above the caller's most
constexpr std::int32_t DAT_NO_MEMORY = 5;     // the heap could not serve its block
constexpr std::int32_t DAT_WRONG_LENGTH = 6;  // cut, or its length field does not match its data
constexpr std::int32_t DAT_DAMAGED = 7;       // the data fails its CRC-32

// The bytes a packed file adds to its data: the header and the trailer.
constexpr std::uint32_t DAT_HEADER_BYTES = 16;
constexpr std::uint32_t DAT_TRAILER_BYTES = 8;
// The longest data a packed file holds: the whole file's length fits 32 bits.
constexpr std::uint32_t DAT_MOST_BYTES = 0xFFFFFFFFu - DAT_HEADER_BYTES - DAT_TRAILER_BYTES;

// Yields a new block holding the data of the packed file fileName, its
// length in *length and a 0 byte after it (so a text reads as a string);
// null when the file is refused, with *length 0. *reason (when not null)
// gets DAT_OK or why. A file whose data is longer than mostBytes is refused
// before anything is allocated. The caller owns the block and returns it with
// TAP_MemFree; nothing else stays allocated or open, refused or not.
std::uint8_t* datLoad(const char* fileName, std::uint32_t mostBytes, std::uint32_t* length, std::int32_t* reason);
// Yields the CRC-32 of n bytes continuing crc, the value so far (0 to start):
// the same value zlib's crc32 gives. Allocates nothing.
std::uint32_t datCrc32(std::uint32_t crc, const std::uint8_t* bytes, std::uint32_t n);
// Yields a constant one-line text of reason ("cut, or its length field is
// wrong"); "unknown reason" for a value that is none.
const char* datReasonText(std::int32_t reason);

#endif
