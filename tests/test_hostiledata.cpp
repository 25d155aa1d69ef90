// Packed data files (loaddata.h), sound and hostile, case by case from
// tables: cut at every byte, grown, lying about their length, every byte
// flipped, lengths near 2^32, no data at all, and every way a host may
// answer a read past a file's end. Each case runs under every read result
// and past-end convention of the simulated host, and must end with the data
// or with null and its reason, without a live block or an open file.
#include "hostiletest.h"
#include "crcbybits.h"
#include "loaddata.h"
#include "sweep.h"

#include "tap.h"

#include <cstdint>
#include <string>
#include <vector>

#ifdef TROVASK_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

using namespace hostiletest;

void putWord(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A packed file of data as the format describes it, with its length field
// and check value given apart so that a case can lie in them.
Bytes packedAs(const Bytes& data, std::uint32_t lengthField, std::uint32_t crc) {
    Bytes out = {'T', 'R', 'V', 'D', 1, 0, 0, 0};
    putWord(out, lengthField);
    putWord(out, crc);
    out = out + data;
    putWord(out, ~lengthField);
    putWord(out, ~crc);
    return out;
}

Bytes packed(const Bytes& data) { return packedAs(data, static_cast<std::uint32_t>(data.size()), crcByBits(data)); }

// n bytes that differ from their neighbours: a shifted or cut copy never passes for them.
Bytes sample(std::size_t n) {
    Bytes out;
    for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(k * 37 + 11));
    return out;
}

Bytes withByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Every convention of the simulated host for a read's result and what lands past a file's end.
struct HostWay {
    sim::ReadResult result;
    sim::PastEnd pastEnd;
};

std::vector<HostWay> everyHostWay() {
    std::vector<HostWay> ways;
    for (sim::ReadResult r : sim::kReadResults)
        for (sim::PastEnd p : {sim::PastEnd::Junk, sim::PastEnd::Untouched}) ways.push_back({r, p});
    return ways;
}

std::string wayName(const HostWay& way) {
    return std::string("read result ") + sim::readResultName(way.result) +
           (way.pastEnd == sim::PastEnd::Junk ? ", junk past the end" : ", past the end untouched");
}

class HostileData : public HostileTest {
protected:
    // Loads file as "data.bin" and checks the outcome: the data, or null with reason.
    void expectLoad(const std::string& what, const Bytes& file, std::uint32_t most, std::int32_t reason,
                    const Bytes& data = {}) {
        for (const HostWay& way : everyHostWay()) {
            SCOPED_TRACE(what + ", " + wayName(way));
            sim::diskSetReadResult(way.result);
            sim::diskSetPastEnd(way.pastEnd);
            ASSERT_TRUE(disk.write("data.bin", file));
            std::uint32_t length = 12345;
            std::int32_t why = -1;
            std::uint8_t* block = datLoad("data.bin", most, &length, &why);
            EXPECT_EQ(why, reason) << datReasonText(why);
            if (reason == DAT_OK) {
                ASSERT_NE(block, nullptr);
                ASSERT_EQ(length, data.size());
                EXPECT_EQ(Bytes(block, block + length), data);
                EXPECT_EQ(block[length], 0) << "no 0 byte after the data";
                TAP_MemFree(block);
            } else {
                EXPECT_EQ(block, nullptr);
                EXPECT_EQ(length, 0u);
                if (block != nullptr) TAP_MemFree(block);
            }
            EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
            EXPECT_EQ(sim::diskOpenFiles(), 0);
        }
    }
};

TEST_F(HostileData, TheCheckValueIsTheCrc32OfZlibAndPng) {
    // The check value every CRC-32 of this kind is known by, then lengths
    // round the table's byte steps, whole and continued in two pieces.
    EXPECT_EQ(datCrc32(0, reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xCBF43926u);
    EXPECT_EQ(datCrc32(0, nullptr, 0), 0u);
    EXPECT_EQ(datCrc32(0xCBF43926u, nullptr, 0), 0xCBF43926u);
    for (std::size_t n : {1u, 2u, 3u, 4u, 7u, 8u, 255u, 256u, 257u, 1000u}) {
        SCOPED_TRACE(n);
        Bytes bytes = sample(n);
        bytes[n / 2] ^= 0xFF;
        const std::uint32_t whole = datCrc32(0, bytes.data(), static_cast<std::uint32_t>(n));
        EXPECT_EQ(whole, crcByBits(bytes));
        const std::uint32_t half = static_cast<std::uint32_t>(n / 3);
        EXPECT_EQ(datCrc32(datCrc32(0, bytes.data(), half), bytes.data() + half, static_cast<std::uint32_t>(n) - half),
                  whole);
#ifdef TROVASK_HAVE_ZLIB
        EXPECT_EQ(whole, static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(n))));
#endif
    }
}

TEST_F(HostileData, SoundFilesLoadWholeUnderEveryHost) {
    struct Sound {
        const char* what;
        Bytes data;
        Bytes after;  // bytes after the trailer, which nothing lets the receiver see
    };
    const Sound cases[] = {
        {"no data", {}, {}},
        {"one byte", {0x00}, {}},
        {"a text", {'B', 'B', 'C', '\n', 'Z', 'D', 'F', '\n'}, {}},
        {"1,000 bytes", sample(1000), {}},
        {"data whose last bytes are the trailer's", {0xFF, 0xFF, 0xFF, 0xFF}, {}},
        {"bytes after the trailer", sample(20), sample(5)},
    };
    for (const Sound& c : cases) expectLoad(c.what, packed(c.data) + c.after, 4096, DAT_OK, c.data);
    // The most is inclusive.
    expectLoad("data of exactly the most", packed(sample(64)), 64, DAT_OK, sample(64));
}

TEST_F(HostileData, EveryCutIsRefused) {
    // Cut after every byte, the whole header and trailer included: the host's
    // bytes past the end never pass for the rest, whatever it leaves there.
    const Bytes whole = packed(sample(9));
    for (std::size_t keep = 0; keep < whole.size(); ++keep) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
        if (keep < 4) {
            expectLoad("cut to " + std::to_string(keep) + " bytes", cut, 4096, DAT_NOT_PACKED);
            continue;
        }
        // The rest of a cut header may be read as anything; the loader must refuse all the same.
        for (const HostWay& way : everyHostWay()) {
            SCOPED_TRACE("cut to " + std::to_string(keep) + " bytes, " + wayName(way));
            sim::diskSetReadResult(way.result);
            sim::diskSetPastEnd(way.pastEnd);
            ASSERT_TRUE(disk.write("data.bin", cut));
            std::uint32_t length = 1;
            std::int32_t why = DAT_OK;
            std::uint8_t* block = datLoad("data.bin", 4096, &length, &why);
            EXPECT_EQ(block, nullptr);
            EXPECT_EQ(length, 0u);
            if (keep >= DAT_HEADER_BYTES) EXPECT_EQ(why, DAT_WRONG_LENGTH) << datReasonText(why);
            else EXPECT_TRUE(why == DAT_NEWER || why == DAT_WRONG_LENGTH || why == DAT_TOO_LARGE) << datReasonText(why);
            if (block != nullptr) TAP_MemFree(block);
        }
    }
}

TEST_F(HostileData, FilesThatLieAboutTheirLengthAreRefused) {
    const Bytes data = sample(12);
    const std::uint32_t crc = crcByBits(data);
    const Bytes grown = data + Bytes{0x42};
    struct Lie {
        const char* what;
        Bytes file;
        std::int32_t reason;
    };
    const Lie cases[] = {
        {"a byte added to the data", packedAs(grown, 12, crc), DAT_WRONG_LENGTH},
        {"a byte added, the check value of the grown data", packedAs(grown, 12, crcByBits(grown)), DAT_WRONG_LENGTH},
        {"a byte taken from the data", packedAs(Bytes(data.begin(), data.end() - 1), 12, crc), DAT_WRONG_LENGTH},
        {"the length field one more than its data", withByte(packed(data), 11, 13), DAT_WRONG_LENGTH},
        {"the length field one less than its data", withByte(packed(data), 11, 11), DAT_WRONG_LENGTH},
        {"the length field 0", withByte(packed(data), 11, 0), DAT_WRONG_LENGTH},
        {"data and trailer again after the trailer", packed(data) + data + packed(data), DAT_OK},
    };
    for (const Lie& c : cases) expectLoad(c.what, c.file, 4096, c.reason, c.reason == DAT_OK ? data : Bytes{});
}

TEST_F(HostileData, EveryFlippedByteIsRefusedWithItsReason) {
    // A bit flipped in each byte in turn, low and high: the header's parts,
    // the data and the trailer each refuse with their own reason.
    const Bytes data = sample(6);
    const Bytes whole = packed(data);
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (std::uint8_t bit : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
            const Bytes file = withByte(whole, at, static_cast<std::uint8_t>(whole[at] ^ bit));
            const std::uint32_t lengthField = std::uint32_t{file[8]} << 24 | std::uint32_t{file[9]} << 16 |
                                              std::uint32_t{file[10]} << 8 | file[11];
            std::int32_t reason = DAT_WRONG_LENGTH;  // the check value field and the trailer
            if (at < 4) reason = DAT_NOT_PACKED;
            else if (at < 8) reason = DAT_NEWER;
            else if (at < 12) reason = lengthField > 4096 ? DAT_TOO_LARGE : DAT_WRONG_LENGTH;
            else if (at >= DAT_HEADER_BYTES && at < DAT_HEADER_BYTES + data.size()) reason = DAT_DAMAGED;
            expectLoad("byte " + std::to_string(at) + " ^ " + std::to_string(bit), file, 4096, reason);
        }
}

TEST_F(HostileData, HugeLengthsAreRefusedWithoutTheirBlock) {
    // The length is checked against the most before anything is taken, and
    // no sum of sizes wraps: the longest length the format has is asked for
    // as one block, which the simulated heap (1 GiB at most) refuses.
    struct Huge {
        const char* what;
        std::uint32_t length;
        std::uint32_t most;
        std::int32_t reason;
        std::uint64_t requests;
    };
    const Huge cases[] = {
        {"2^32 - 1 bytes, no most", 0xFFFFFFFFu, 0xFFFFFFFFu, DAT_TOO_LARGE, 0},
        {"one more than the format holds", DAT_MOST_BYTES + 1, 0xFFFFFFFFu, DAT_TOO_LARGE, 0},
        {"the most the format holds", DAT_MOST_BYTES, 0xFFFFFFFFu, DAT_NO_MEMORY, 1},
        {"2 GiB", 0x80000000u, 0xFFFFFFFFu, DAT_NO_MEMORY, 1},
        {"one more than the most", 65, 64, DAT_TOO_LARGE, 0},
        {"any data, most 0", 1, 0, DAT_TOO_LARGE, 0},
    };
    for (const Huge& c : cases) {
        const Bytes data = sample(8);
        sim::heapResetCounters();
        expectLoad(c.what, packedAs(data, c.length, crcByBits(data)), c.most, c.reason);
        EXPECT_EQ(sim::heapRequests(), c.requests * everyHostWay().size()) << c.what;
    }
}

TEST_F(HostileData, FilesThatAreNoPackedFileAreRefused) {
    const Bytes whole = packed(sample(3));
    struct Other {
        const char* what;
        Bytes file;
        std::int32_t reason;
    };
    const Other cases[] = {
        {"an empty file", {}, DAT_NOT_PACKED},
        {"zeros where the header is", Bytes(40, 0), DAT_NOT_PACKED},
        {"an image file", header(2, 1) + pixels(2, 9, 9, 9), DAT_NOT_PACKED},
        {"the magic in lower case", withByte(whole, 0, 't'), DAT_NOT_PACKED},
        {"version 2", withByte(whole, 4, 2), DAT_NEWER},
        {"version 0", withByte(whole, 4, 0), DAT_NEWER},
        {"a reserved byte set", withByte(whole, 7, 1), DAT_NEWER},
    };
    for (const Other& c : cases) expectLoad(c.what, c.file, 4096, c.reason);
    std::uint32_t length = 7;
    std::int32_t why = DAT_OK;
    EXPECT_EQ(datLoad("missing.bin", 4096, &length, &why), nullptr);
    EXPECT_EQ(why, DAT_NO_FILE);
    EXPECT_EQ(length, 0u);
    // Neither out-parameter is needed.
    EXPECT_EQ(datLoad("missing.bin", 4096, nullptr, nullptr), nullptr);
    ASSERT_TRUE(disk.write("good.bin", packed(sample(3))));
    std::uint8_t* block = datLoad("good.bin", 4096, nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + 3), sample(3));
    TAP_MemFree(block);
}

TEST_F(HostileData, EachReasonHasItsOwnText) {
    const std::int32_t reasons[] = {DAT_OK,        DAT_NO_FILE,   DAT_NOT_PACKED,   DAT_NEWER,
                                    DAT_TOO_LARGE, DAT_NO_MEMORY, DAT_WRONG_LENGTH, DAT_DAMAGED};
    std::vector<std::string> seen;
    for (std::int32_t r : reasons) {
        const std::string text = datReasonText(r);
        EXPECT_NE(text, datReasonText(-1)) << r;
        for (const std::string& other : seen) EXPECT_NE(text, other) << r;
        seen.push_back(text);
    }
    EXPECT_EQ(std::string(datReasonText(8)), datReasonText(-1));
}

TEST_F(HostileData, ARefusedBlockLeavesNothingBehind) {
    ASSERT_TRUE(disk.write("data.bin", packed(sample(100))));
    std::uint64_t refused = 0;
    const std::uint64_t n = testkit::sweepAllocations("datLoad", [&](std::uint64_t k, std::uint64_t) {
        std::uint32_t length = 1;
        std::int32_t why = -1;
        std::uint8_t* block = datLoad("data.bin", 4096, &length, &why);
        if (k == 0) {
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(Bytes(block, block + length), sample(100));
            TAP_MemFree(block);
            return;
        }
        ++refused;
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(why, DAT_NO_MEMORY);
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
        EXPECT_EQ(sim::diskOpenFiles(), 0);
    });
    EXPECT_EQ(n, 1u) << "one block: the data's";
    EXPECT_EQ(refused, n);
}

}  // namespace
