// trovask-data - data files for the receiver's disk: any file packed with its
// length and CRC-32 so that the receiver's loader (loaddata.h) reads it whole
// and refuses it damaged; unpacked and checked with that same loader on the
// simulated receiver, so the desk refuses exactly what the receiver would.
#include "loaddata.h"
#include "simhost.h"
#include "toolkit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef TROVASK_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

namespace fs = std::filesystem;
using toolkit::Args;
using toolkit::kFailed;
using Bytes = std::vector<std::uint8_t>;

// The receiver holds far less; the simulated heap serves no larger block.
constexpr std::uint64_t kMostData = std::uint64_t{1} << 30;

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

std::uint32_t crcOf(const Bytes& data) {
#ifdef TROVASK_HAVE_ZLIB
    // zlib's, from the system: the receiver's own is tested against it.
    uLong crc = crc32(0, Z_NULL, 0);
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t piece = std::min<std::size_t>(data.size() - at, 1u << 30);
        crc = crc32(crc, data.data() + at, static_cast<uInt>(piece));
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
#else
    return datCrc32(0, data.data(), static_cast<std::uint32_t>(data.size()));
#endif
}

void putWord(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t wordAt(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

std::string hex8(std::uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(v));
    return text;
}

// False when out names the input itself (by any path, a link included).
bool notTheInput(const fs::path& in, const fs::path& out, std::string& error) {
    std::error_code ec, ecIn, ecOut;
    const bool same = fs::equivalent(in, out, ec);
    const fs::path inPath = fs::weakly_canonical(in, ecIn), outPath = fs::weakly_canonical(out, ecOut);
    if ((!ec && same) || (!ecIn && !ecOut && inPath == outPath))
        return fail(error, out.string() + " is the input " + in.string() + "; name another output");
    return true;
}

bool readInput(const fs::path& in, Bytes& bytes, std::string& error) {
    std::error_code ec;
    if (fs::is_regular_file(in, ec) && fs::file_size(in, ec) > kMostData + DAT_HEADER_BYTES + DAT_TRAILER_BYTES)
        return fail(error, in.string() + " holds more than " + std::to_string(kMostData) +
                               " bytes, more than a receiver's heap serves");
    return toolkit::readBytes(in, bytes, error);
}

// Loads the packed bytes with the receiver's loader on the simulated
// receiver's disk; false with its reason, or when bytes follow the trailer.
bool loadPacked(const fs::path& in, const Bytes& file, Bytes& data, std::string& error) {
    sim::reset();
    sim::diskUseMemory();
    sim::diskPut("packed.dat", file.data(), file.size());
    std::uint32_t length = 0;
    std::int32_t reason = DAT_OK;
    std::uint8_t* block = datLoad("packed.dat", DAT_MOST_BYTES, &length, &reason);
    if (block == nullptr) return fail(error, in.string() + ": " + datReasonText(reason));
    data.assign(block, block + length);
    TAP_MemFree(block);
    const std::uint64_t whole = std::uint64_t{length} + DAT_HEADER_BYTES + DAT_TRAILER_BYTES;
    if (file.size() > whole)
        return fail(error, in.string() + ": " + std::to_string(file.size() - whole) +
                               (file.size() - whole == 1 ? " byte" : " bytes") +
                               " after its end, which the receiver never reads");
    return true;
}

int pack(const Args& args, std::string& error) {
    const fs::path in = args.words()[1], out = args.words()[2];
    Bytes data;
    if (!notTheInput(in, out, error) || !toolkit::checkOutput(out, args.has("force"), error) ||
        !readInput(in, data, error))
        return kFailed;
    if (data.size() > kMostData) {
        error = in.string() + " holds more than " + std::to_string(kMostData) + " bytes, more than a receiver's heap serves";
        return kFailed;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    const std::uint32_t crc = crcOf(data);
    Bytes file = {'T', 'R', 'V', 'D', 1, 0, 0, 0};
    putWord(file, n);
    putWord(file, crc);
    file.insert(file.end(), data.begin(), data.end());
    putWord(file, ~n);
    putWord(file, ~crc);
    if (!toolkit::writeBytes(out, file, args.has("force"), error)) return kFailed;
    return 0;
}

int unpack(const Args& args, std::string& error) {
    const fs::path in = args.words()[1], out = args.words()[2];
    Bytes file, data;
    if (!notTheInput(in, out, error) || !toolkit::checkOutput(out, args.has("force"), error) ||
        !readInput(in, file, error) || !loadPacked(in, file, data, error) ||
        !toolkit::writeBytes(out, data, args.has("force"), error))
        return kFailed;
    return 0;
}

int check(const Args& args, std::string& error) {
    const fs::path in = args.words()[1];
    Bytes file, data;
    if (!readInput(in, file, error) || !loadPacked(in, file, data, error)) return kFailed;
    std::printf("%s: packed data, version %u, %zu bytes, CRC-32 %s\n", in.string().c_str(), unsigned{file[4]},
                data.size(), hex8(wordAt(file, 12)).c_str());
    return 0;
}

const toolkit::Tool kTool = {
    "trovask-data",
    "A packed data file holds any file's bytes with their length and CRC-32\n"
    "(zlib's), which the receiver's loader datLoad (loaddata.h) checks before it\n"
    "hands the data over: 16 header bytes ('T' 'R' 'V' 'D', version 1, three 0\n"
    "bytes, the length, the CRC-32), the data, then the length and the CRC-32\n"
    "again with every bit inverted; numbers 32 bits, high byte first.",
    {
        {"force", nullptr, "overwrite an existing output file (never the input)"},
    },
    {
        {"pack IN OUT", {"force"}, "writes IN, any file of up to 1 GiB, packed as OUT.", pack},
        {"unpack IN OUT", {"force"},
         "writes the data of the packed file IN as OUT, after the checks of check.", unpack},
        {"check IN", {},
         "loads IN with the receiver's loader on the simulated receiver and prints\n"
         "its version, length and CRC-32; refuses it with the loader's reason, or\n"
         "when bytes follow its end (the receiver cannot see them).",
         check},
    },
    "OUT is never the input, whatever the path that names it.",
};

}  // namespace

int main(int argc, char** argv) { return toolkit::runTool(kTool, argc, argv); }
