// trovask-data: what it packs is the format byte for byte and loads on the
// receiver as the file it was; unpack gives that file back; and a damaged,
// cut or grown packed file, a missing input or an output that is the input
// gets one line, a non-zero exit and nothing written.
#include "crcbybits.h"
#include "loaddata.h"
#include "testkit.h"
#include "tooltest.h"

#include "tap.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tooltest;
using Bytes = std::vector<std::uint8_t>;
using DataTool = ToolTest;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Builds the packed form by hand, apart from the tool's own code, so a mistake in the tool can't
// hide in the expected value. A packed file is 24 bytes longer than its data: a 16-byte head, then
// the data, then an 8-byte tail.
Bytes expectedPacking(const Bytes& data) {
    const auto n = static_cast<std::uint32_t>(data.size());
    const std::uint32_t crc = crcByBits(data);
    Bytes out = {'T', 'R', 'V', 'D', 1, 0, 0, 0};
    // Shifts from 24 down to 0 put the high byte first whatever the host's byte order: a length of
    // 13 becomes 00 00 00 0D, and 300 becomes 00 00 01 2C.
    for (std::uint32_t v : {n, crc})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    out.insert(out.end(), data.begin(), data.end());
    // The tail repeats length and CRC with every bit inverted, in the same order, so a length of
    // 13 ends as FF FF FF F2.
    for (std::uint32_t v : {~n, ~crc})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    return out;
}

// Pads with leading zeros to eight capital digits, as the tool's check line prints the CRC; the
// buffer has room for these and the terminator.
std::string hex8(std::uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(v));
    return text;
}

TEST_F(DataTool, PackedFilesAreTheFormatAndLoadAsTheyWere) {
    Bytes everyByte;
    // The values run down from 255 to 0, so zero bytes, line ends and bytes above 127 all have to
    // pass through unchanged.
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<std::uint8_t>(255 - b));
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"an empty file", {}},
        {"one byte", {0x00}},
        {"a channel list", bytesOf("BBC One\nZDF\nRai 1\n")},
        {"every byte value, 300 bytes", [](Bytes b) { b.insert(b.end(), b.begin(), b.begin() + 44); return b; }(everyByte)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(dir.write("in.bin", c.data));
        // Both outputs have the same names in each round, and the tool refuses an existing output
        // without --force, so those of the round before must go first.
        fs::remove(path("in.dat"));
        fs::remove(path("back.bin"));
        const Outcome packed = run(TROVASK_DATA_TOOL, {"pack", path("in.bin"), path("in.dat")});
        ASSERT_EQ(packed.status, 0) << packed.err;
        EXPECT_EQ(packed.err, "");
        EXPECT_EQ(bytesOf(slurp(path("in.dat"))), expectedPacking(c.data));
        EXPECT_EQ(bytesOf(slurp(path("in.bin"))), c.data) << "the input changed";

        // On the receiver, from the simulated disk (this test's folder).
        std::uint32_t length = 0;
        std::int32_t reason = -1;
        std::uint8_t* block = datLoad("in.dat", 4096, &length, &reason);
        // The empty file must give a block as well, with length 0; null stands for failure alone.
        ASSERT_NE(block, nullptr) << datReasonText(reason);
        EXPECT_EQ(Bytes(block, block + length), c.data);
        TAP_MemFree(block);

        const Outcome unpacked = run(TROVASK_DATA_TOOL, {"unpack", path("in.dat"), path("back.bin")});
        ASSERT_EQ(unpacked.status, 0) << unpacked.err;
        EXPECT_EQ(bytesOf(slurp(path("back.bin"))), c.data);

        const Outcome checked = run(TROVASK_DATA_TOOL, {"check", path("in.dat")});
        EXPECT_EQ(checked.status, 0) << checked.err;
        // The whole line is compared, and the word after the count doesn't change: one byte of
        // data reads "1 bytes".
        EXPECT_EQ(checked.out, path("in.dat") + ": packed data, version 1, " + std::to_string(c.data.size()) +
                                   " bytes, CRC-32 " + hex8(crcByBits(c.data)) + "\n");
    }
}

TEST_F(DataTool, RefusesWithOneLineAndWritesNothing) {
    const Bytes data = bytesOf("ARD\nZDF\n3sat\n");
    const Bytes good = expectedPacking(data);
    dir.write("plain.txt", data);
    dir.write("good.dat", good);
    // One byte short: the length field still says 13, which calls for 37 bytes, and 36 are there.
    dir.write("cut.dat", Bytes(good.begin(), good.end() - 1));
    dir.write("grown.dat", [&] { Bytes b = good; b.push_back('\n'); return b; }());
    // Offset 20 is the fifth data byte, behind the 16-byte head: the Z of ZDF becomes ^, while
    // length and both CRC fields stay as they were.
    dir.write("damaged.dat", [&] { Bytes b = good; b[20] ^= 0x04; return b; }());
    // Byte 4 is the version, right after the four letters.
    dir.write("newer.dat", [&] { Bytes b = good; b[4] = 2; return b; }());
    dir.write("empty.dat", {});
    fs::create_symlink(path("plain.txt"), path("link.txt"));
    // The cases that name the input as output pass --force, so the refusal can't come from the
    // output merely existing. A dotted path and a symbolic link reach the same file under a
    // different spelling.
    const struct {
        std::vector<std::string> args;
        std::string error;  // in the one line
    } cases[] = {
        {{"pack", path("absent.txt"), path("out.dat")}, "absent.txt"},
        {{"pack", path("plain.txt"), path("plain.txt"), "--force"}, "is the input"},
        {{"pack", path("plain.txt"), dir.path().string() + "/./plain.txt", "--force"}, "is the input"},
        {{"pack", path("plain.txt"), path("link.txt"), "--force"}, "is the input"},
        {{"pack", path("plain.txt"), dir.path().string()}, ""},
        {{"unpack", path("good.dat"), path("good.dat"), "--force"}, "is the input"},
        {{"unpack", path("plain.txt"), path("out.dat")}, "not a packed data file"},
        {{"unpack", path("cut.dat"), path("out.dat")}, "cut, or its length field is wrong"},
        {{"unpack", path("damaged.dat"), path("out.dat")}, "fails the CRC-32"},
        {{"unpack", path("grown.dat"), path("out.dat")}, "1 byte after its end"},
        {{"check", path("grown.dat")}, "1 byte after its end"},
        {{"check", path("newer.dat")}, "version"},
        {{"check", path("empty.dat")}, "not a packed data file"},
        {{"check", path("absent.dat")}, "absent.dat"},
        {{"check"}, ""},
        {{"pack", path("plain.txt")}, ""},
        {{"squeeze", path("plain.txt"), path("out.dat")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome o = run(TROVASK_DATA_TOOL, c.args);
        EXPECT_TRUE(failsWithOneLine(o, "trovask-data"));
        EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(path("out.dat")));
        // Checked after every case, because later cases read the same two files.
        EXPECT_EQ(bytesOf(slurp(path("plain.txt"))), data) << "the input changed";
        EXPECT_EQ(bytesOf(slurp(path("good.dat"))), good) << "the input changed";
    }
}

TEST_F(DataTool, KeepsAnExistingOutputUnlessForced) {
    dir.write("plain.txt", bytesOf("x"));
    dir.write("packed.dat", expectedPacking(bytesOf("y")));
    // A std::string here makes the comparisons with "pack" below compare text, not pointers.
    for (const std::string command : {"pack", "unpack"}) {
        SCOPED_TRACE(command);
        // Written anew for each command, since the forced run of the round before replaced it.
        dir.write("out.bin", bytesOf("keep"));
        std::vector<std::string> args = {command, path(command == "pack" ? "plain.txt" : "packed.dat"), path("out.bin")};
        EXPECT_TRUE(failsWithOneLine(run(TROVASK_DATA_TOOL, args), "trovask-data"));
        EXPECT_EQ(slurp(path("out.bin")), "keep");
        args.push_back("--force");
        const Outcome forced = run(TROVASK_DATA_TOOL, args);
        EXPECT_EQ(forced.status, 0) << forced.err;
        // Equality also shows that nothing of the old content is left: unpacking gives one byte
        // over the four of "keep".
        EXPECT_EQ(bytesOf(slurp(path("out.bin"))), command == "pack" ? expectedPacking(bytesOf("x")) : bytesOf("y"));
    }
}

}  // namespace
