// The simulated receiver: heap accounting, the disk's name rules, the display
// planes and event delivery; its pictures are test_simpng's.
#include "testkit.h"

#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

namespace {

using SimHost = testkit::SimTest;

// Frees one block of three midway, so that live bytes, peak and running totals come out as
// different numbers.
TEST_F(SimHost, HeapCountsBlocksBytesAndPeak) {
    void* a = TAP_MemAlloc(100);
    void* b = TAP_MemAlloc(50);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 4, 0u);
    TAP_MemFree(a);
    void* c = TAP_MemAlloc(10);
    // The snapshot is taken while b and c are still live: 50 + 10 = 60 bytes. The peak stays at
    // the 100 + 50 = 150 reached before a was freed, and the two frees at the end are not in it.
    const sim::HeapStats s = sim::heapStats();
    EXPECT_EQ(s.allocations, 3u);
    EXPECT_EQ(s.frees, 1u);
    EXPECT_EQ(s.liveBlocks, 2u);
    EXPECT_EQ(s.liveBytes, 60u);
    EXPECT_EQ(s.peakBytes, 150u);
    TAP_MemFree(b);
    TAP_MemFree(c);
}

// A block comes filled with sim::kFreshFill in every byte, so code that reads memory before
// writing it meets that pattern.
TEST_F(SimHost, FreshBlocksAreNotZeroed) {
    auto* p = static_cast<std::uint8_t*>(TAP_MemAlloc(64));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], sim::kFreshFill) << "byte " << i;
    TAP_MemFree(p);
}

TEST_F(SimHost, BadFreesAreReportedNotFatal) {
    int local = 0;
    void* p = TAP_MemAlloc(8);
    TAP_MemFree(p);
    TAP_MemFree(p);       // freed twice
    TAP_MemFree(&local);  // never allocated
    // The first free of p is in order, so only the second one and the free of the stack variable
    // count, each with a report of its own. Both figures are read before the counters are reset.
    EXPECT_EQ(sim::heapStats().badFrees, 2u);
    EXPECT_EQ(sim::heapReports().size(), 2u);
    sim::heapResetCounters();
}

TEST_F(SimHost, OverrunIsReportedWhenBlockIsFreed) {
    if (sim::heapPassThrough()) GTEST_SKIP() << "the sanitizer watches overruns in this build";
    auto* p = static_cast<std::uint8_t*>(TAP_MemAlloc(8));
    // The block's bytes are 0 to 7. The write itself goes unnoticed; the overrun is looked for
    // when the block is freed, so the count is read only after TAP_MemFree.
    p[8] = 0;  // one past the end
    TAP_MemFree(p);
    EXPECT_EQ(sim::heapStats().overruns, 1u);
    sim::heapResetCounters();
}

// Two ways to make a request fail: a ceiling on live bytes, and a switch that refuses one request
// by its number.
TEST_F(SimHost, LimitAndFailureSwitchRefuseRequests) {
    sim::heapSetLimit(100);
    void* a = TAP_MemAlloc(60);
    EXPECT_NE(a, nullptr);
    // 60 + 41 = 101 bytes would pass the limit of 100, while 60 + 40 below reaches it exactly and
    // is granted: the limit itself is still allowed.
    EXPECT_EQ(TAP_MemAlloc(41), nullptr);
    void* b = TAP_MemAlloc(40);
    EXPECT_NE(b, nullptr);
    TAP_MemFree(a);
    TAP_MemFree(b);
    // Zero takes the limit away; as a real limit it would refuse the one-byte requests that
    // follow.
    sim::heapSetLimit(0);

    // Requests are numbered from this call on, so the three made above do not count: the second of
    // the next three fails and the one after it succeeds again.
    sim::heapFailAt(2);
    void* first = TAP_MemAlloc(1);
    void* second = TAP_MemAlloc(1);
    void* third = TAP_MemAlloc(1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(sim::heapRequests(), 3u);
    // One refusal by the limit (41 bytes) and one by the switch; setting the switch left the
    // earlier refusal in the count.
    EXPECT_EQ(sim::heapStats().refused, 2u);
    TAP_MemFree(first);
    TAP_MemFree(third);
}

TEST_F(SimHost, DiskRefusesNamesThatCouldLeaveTheFolder) {
    sim::TempFolder dir;
    std::filesystem::create_directories(dir.path() / "sub");
    dir.write("ok.img", {1, 2, 3});
    // This file exists, so refusing "sub/inner" below comes from the separator in the name and not
    // from a missing file.
    dir.write("sub/inner", {1});
    sim::TempFolder outside;
    outside.write("secret", {9});
    // The link's own name is harmless and its target can be read; it has to be refused because it
    // leads out of the folder.
    std::filesystem::create_symlink(outside.path() / "secret", dir.path() / "link");
    sim::diskSetFolder(dir.path());

    for (const char* name : {"", "/etc/passwd", "sub/inner", "sub\\inner", "..", "../ok.img", "a..b", "sub", "link", "missing"}) {
        TapFile* f = TAP_Hdd_Fopen(name);
        EXPECT_EQ(f, nullptr) << '"' << name << '"';
        // A name that opens against expectation is closed at once, so one failure does not also
        // upset the count of open files below.
        if (f) TAP_Hdd_Fclose(f);
    }
    EXPECT_EQ(TAP_Hdd_Fopen(nullptr), nullptr);
    TapFile* f = TAP_Hdd_Fopen("ok.img");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(sim::diskOpenFiles(), 1);
    TAP_Hdd_Fclose(f);
}

TEST_F(SimHost, FreadYieldsWhatTheChosenConventionSays) {
    sim::TempFolder dir;
    dir.write("five", {1, 2, 3, 4, 5});
    sim::diskSetFolder(dir.path());
    // Bytes past the end of the file must keep their 0xEE, or the comparison of the whole buffer
    // below could not tell them from delivered ones.
    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    struct Case {
        sim::ReadResult result;
        std::uint32_t first, second, third;  // reads of 1 x 1, 3 x 2 (4 bytes left), 1 x 1
    };
    // The second read asks for 3 x 2 = 6 bytes with 4 left. Counted in bytes that gives 4, in
    // whole items 4 / 3 = 1, and under the third convention 0.
    const Case cases[] = {
        {sim::ReadResult::Bytes, 1, 4, 0},
        {sim::ReadResult::Items, 1, 1, 0},
        {sim::ReadResult::Zero, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sim::readResultName(c.result));
        sim::diskSetReadResult(c.result);
        TapFile* f = TAP_Hdd_Fopen("five");
        ASSERT_NE(f, nullptr);
        std::uint8_t buf[8];
        std::memset(buf, 0xEE, sizeof buf);
        EXPECT_EQ(TAP_Hdd_Fread(buf, 1, 1, f), c.first);
        EXPECT_EQ(TAP_Hdd_Fread(buf + 1, 3, 2, f), c.second);
        EXPECT_EQ(TAP_Hdd_Fread(buf + 7, 1, 1, f), c.third);
        const std::uint8_t expected[8] = {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE};
        // The convention changes only the result: each time the same five bytes arrive, including
        // the last one, which belongs to an item that is not complete.
        EXPECT_EQ(std::memcmp(buf, expected, 8), 0);
        TAP_Hdd_Fclose(f);
    }
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

// The default settings are there to expose code that relies on a read's result, on bytes past the
// end of a file or on TAP_SPrint's return value.
TEST_F(SimHost, ByDefaultNothingOfAReadResultOrPastTheEndCanBeCountedOn) {
    sim::TempFolder dir;
    dir.write("five", {1, 2, 3, 4, 5});
    sim::diskSetFolder(dir.path());
    EXPECT_EQ(sim::diskReadResult(), sim::ReadResult::Junk);
    // Twice over the same file: what lands past the end depends on the offset
    // only, the results on nothing a program could use.
    std::vector<std::uint8_t> seen[2];
    for (auto& bytes : seen) {
        TapFile* f = TAP_Hdd_Fopen("five");
        ASSERT_NE(f, nullptr);
        bytes.assign(12, 0);
        // The first number is both the place in the buffer and the file offset asked for. The
        // reads cover bytes 0, 1 to 6 and 7 to 11, which fills the 12 bytes without overlap.
        for (auto [at, size, count] : {std::tuple{0, 1, 1}, std::tuple{1, 3, 2}, std::tuple{7, 5, 1}}) {
            SCOPED_TRACE(testing::Message() << "read of " << size << " x " << count << " into byte " << at);
            const std::uint32_t got = TAP_Hdd_Fread(bytes.data() + at, std::uint32_t(size), std::uint32_t(count), f);
            // What the file can really give: 1, then min(4, 6) = 4, then min(-2, 5), which is
            // raised to 0.
            const std::uint32_t delivered = std::uint32_t(std::max(0, std::min(5 - at, size * count)));
            // The result must match none of the plausible meanings. For the second read these are
            // 4 bytes, 4 / 3 = 1 whole item and the 2 items asked for.
            EXPECT_NE(got, delivered);
            EXPECT_NE(got, delivered / std::uint32_t(size));
            EXPECT_NE(got, std::uint32_t(count));
        }
        TAP_Hdd_Fclose(f);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    }
    EXPECT_EQ(seen[0], seen[1]);
    // Not the zeros a caller might have cleared the buffer to.
    EXPECT_NE(std::vector<std::uint8_t>(seen[0].begin() + 5, seen[0].end()), std::vector<std::uint8_t>(7, 0));

    char buf[16];
    std::set<int> results;
    // Eight identical calls must give at least two different results, so code that adds the result
    // to a pointer cannot work by luck.
    for (int k = 0; k < 8; ++k) results.insert(TAP_SPrint(buf, "%d", 620));
    EXPECT_GT(results.size(), 1u) << "TAP_SPrint's result is not the length, nor any one value";
}

// What a program sees of a disk: which names open, and every read's result
// and bytes, under each read convention and each past-the-end rule.
std::vector<std::uint32_t> readsOfTheDisk() {
    // Everything goes into one flat list of numbers, so two disks can be compared with a single
    // equality.
    std::vector<std::uint32_t> seen;
    for (const char* name : {"", "..", "../five", "missing", "sub"}) seen.push_back(TAP_Hdd_Fopen(name) != nullptr);
    for (sim::ReadResult result : sim::kReadResults) {
        for (sim::PastEnd pastEnd : {sim::PastEnd::Junk, sim::PastEnd::Untouched}) {
            sim::diskSetReadResult(result);
            sim::diskSetPastEnd(pastEnd);
            TapFile* f = TAP_Hdd_Fopen("five");
            seen.push_back(f != nullptr);
            // A failed open leaves its 0 and no read results, so the list gets shorter and cannot
            // equal that of a disk where the file opened.
            if (f == nullptr) continue;
            std::uint8_t buf[16];
            // The four reads ask for 1, 6, 5 and 4 bytes, together the 16 of the buffer, each into
            // its own stretch. Bytes that a read leaves alone show up as 0xEE in the list.
            std::memset(buf, 0xEE, sizeof buf);
            seen.push_back(TAP_Hdd_Fread(buf, 1, 1, f));
            seen.push_back(TAP_Hdd_Fread(buf + 1, 3, 2, f));
            seen.push_back(TAP_Hdd_Fread(buf + 7, 5, 1, f));
            seen.push_back(TAP_Hdd_Fread(buf + 12, 2, 2, f));
            seen.insert(seen.end(), buf, buf + sizeof buf);
            TAP_Hdd_Fclose(f);
        }
    }
    // Taken last, so that the count covers all the opens above.
    seen.push_back(std::uint32_t(sim::diskNotFound().size()));
    seen.push_back(std::uint32_t(sim::diskOpenFiles()));
    return seen;
}

TEST_F(SimHost, DiskInMemoryReadsAsTheFolderDoes) {
    const std::vector<std::uint8_t> five = {1, 2, 3, 4, 5};
    sim::TempFolder dir;
    dir.write("five", five);
    std::filesystem::create_directories(dir.path() / "sub");
    // Both disks start from a reset, since the list also holds counts and default results that
    // depend on what happened before.
    sim::reset();
    sim::diskSetFolder(dir.path());
    EXPECT_FALSE(sim::diskInMemory());
    const std::vector<std::uint32_t> fromFolder = readsOfTheDisk();

    sim::reset();
    sim::diskUseMemory();
    EXPECT_TRUE(sim::diskInMemory());
    EXPECT_EQ(TAP_Hdd_Fopen("five"), nullptr);  // empty at first
    // The failed open just above must not enter the not-found count that readsOfTheDisk records,
    // so the memory disk is set up afresh.
    sim::reset();
    sim::diskUseMemory();
    // The forbidden names are stored on purpose: they must stay closed because of the name rules,
    // as in the folder, and not because nothing is there.
    for (const char* name : {"five", "", "..", "../five"}) sim::diskPut(name, five.data(), five.size());
    EXPECT_EQ(readsOfTheDisk(), fromFolder);
}

TEST_F(SimHost, DiskInMemoryKeepsWhatAnOpenFileOpened) {
    const std::uint8_t first[] = {1, 2}, second[] = {7, 8, 9};
    sim::diskUseMemory();
    sim::diskPut("f", first, sizeof first);
    TapFile* f = TAP_Hdd_Fopen("f");
    ASSERT_NE(f, nullptr);
    // Replaces the contents while f is open. The open file still gives 1, 2 and then ends; only
    // the next open sees 7, 8, 9.
    sim::diskPut("f", second, sizeof second);
    // With this rule the third byte of the two-byte file stays 0, which shows that the old length
    // is kept too.
    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    std::uint8_t buf[3] = {0, 0, 0};
    TAP_Hdd_Fread(buf, 1, 3, f);
    TAP_Hdd_Fclose(f);
    EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + 3), (std::vector<std::uint8_t>{1, 2, 0}));
    f = TAP_Hdd_Fopen("f");
    ASSERT_NE(f, nullptr);
    TAP_Hdd_Fread(buf, 1, 3, f);
    TAP_Hdd_Fclose(f);
    EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + 3), (std::vector<std::uint8_t>{7, 8, 9}));

    // A folder, chosen or by reset, replaces the disk in memory.
    sim::reset();
    EXPECT_FALSE(sim::diskInMemory());
    EXPECT_EQ(TAP_Hdd_Fopen("f"), nullptr);
}

TEST_F(SimHost, RequestsNearFourGibibytesNeverWrapRound) {
    // Beyond what any receiver holds: refused and counted, never a short block.
    for (std::uint32_t size : {0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFF0u, 0x80000000u, (1u << 30) + 1}) {
        EXPECT_EQ(TAP_MemAlloc(size), nullptr) << size;
    }
    // In 32 bits 0xFFFFFFFC + 4 is 0, so a size rounded up or enlarged before the check could look
    // small. All five sizes must count as refused and leave no block.
    EXPECT_EQ(sim::heapStats().refused, 5u);
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
}

TEST_F(SimHost, BlocksAreAlignedForWordsAndPointersOnly) {
    // Wider alignment than the receiver promises is not on offer, so code
    // that needs it fails on the desk too.
    if (sim::heapPassThrough()) GTEST_SKIP() << "blocks come straight from malloc in this build";
    std::vector<void*> blocks;
    for (std::uint32_t size : {1u, 4u, 8u, 24u, 100u, 4096u}) {
        SCOPED_TRACE(testing::Message() << "a block of " << size << " bytes");
        void* p = TAP_MemAlloc(size);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        EXPECT_EQ(at % alignof(void*), 0u);
        EXPECT_EQ(at % 4, 0u);
        // With 8-byte pointers an address must be a multiple of 8 but not of 16. Several sizes are
        // tried so that the result does not hang on one lucky address.
        EXPECT_NE(at % (2 * sizeof(void*)), 0u);
        blocks.push_back(p);
    }
    for (void* p : blocks) TAP_MemFree(p);
}

TEST_F(SimHost, BaseInfoReportsBothPlanesAsExact32BitAddresses) {
    TapOsdBaseInfo info;
    // A pattern other than zero, so that the addresses compared below must have been written by
    // the call.
    std::memset(&info, 0x5A, sizeof info);
    TAP_Osd_GetBaseInfo(&info);
    EXPECT_EQ(sizeof info, 24u);
    // The fields are 32 bits wide, so equality with the full pointer holds only if the planes lie
    // below 4 GiB.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sim::planeEven()), std::uintptr_t{info.evenPlane});
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sim::planeOdd()), std::uintptr_t{info.oddPlane});
    EXPECT_NE(info.evenPlane, info.oddPlane);
    // Both planes are writable over their whole extent.
    sim::planeEven()[TAP_PLANE_ROWS * TAP_SCREEN_WIDTH - 1] = 0x1234;
    sim::planeOdd()[0] = 0x4321;
    // The planes interlace: row r of the even plane is display row 2r, that of the odd plane 2r +
    // 1. The last even row, 287, is therefore row 574, and the first odd row is row 1.
    EXPECT_EQ(sim::displayPixel(719, 574), 0x1234);
    EXPECT_EQ(sim::displayPixel(0, 1), 0x4321);
    sim::displayFill(7);
    EXPECT_EQ(sim::displayPixel(719, 575), 7);
    EXPECT_FALSE(sim::displayIsClear());
}

TEST_F(SimHost, DumpIsDisplayOrderHighByteFirst) {
    sim::displaySetPixel(0, 0, 0x8001);
    sim::displaySetPixel(1, 1, 0xABCD);
    const auto dump = sim::displayDump();
    // 720 x 576 pixels of two bytes each.
    ASSERT_EQ(dump.size(), 829440u);
    EXPECT_EQ(dump[0], 0x80);
    EXPECT_EQ(dump[1], 0x01);
    // Pixel (1, 1) is number 720 + 1 = 721, bytes 1442 and 1443: row 1 follows row 0 in the dump
    // although it lies in the other plane.
    EXPECT_EQ(dump[(720 + 1) * 2], 0xAB);
    EXPECT_EQ(dump[(720 + 1) * 2 + 1], 0xCD);
}

// Outlives a single test, so a test that uses it clears it first.
std::vector<std::string> calls;
// Notes each event as event:param@call, such as "256:9@1". Returning param1 + 1 makes the recorded
// results differ from the parameters, so the two cannot be mixed up.
std::uint32_t recordingHandler(std::uint16_t event, std::uint32_t param1) {
    calls.push_back(std::to_string(event) + ":" + std::to_string(param1) + "@" + std::to_string(sim::systemProcCalls()));
    return param1 + 1;
}

TEST_F(SimHost, EventsArriveDuringTheirCallInScriptOrder) {
    calls.clear();
    sim::setEventHandler(recordingHandler);
    sim::eventAt(2, 0x200, 5);
    sim::eventAt(2, TAP_EVENT_KEY, 7);
    // Queued last but due first: the call number decides, and the order of queuing counts only
    // among events of the same call.
    sim::eventAt(1, TAP_EVENT_KEY, 9);
    std::vector<std::uint64_t> hooked;
    // Packs two facts into one number: the call, plus 100 for each event delivered so far. 102
    // means that call 2 began after one event, 303 that call 3 began after three.
    sim::onSystemProc([&](std::uint64_t n) { hooked.push_back(n + calls.size() * 100); });
    TAP_ExitNormal();
    for (int i = 0; i < 3; ++i) TAP_SystemProc();
    TAP_EnterNormal();
    EXPECT_EQ(calls, (std::vector<std::string>{"256:9@1", "512:5@2", "256:7@2"}));
    EXPECT_EQ(sim::handlerResults(), (std::vector<std::uint32_t>{10, 6, 8}));
    // The hook runs before the call's events.
    EXPECT_EQ(hooked, (std::vector<std::uint64_t>{1, 102, 303}));
    EXPECT_EQ(sim::journal(), (std::vector<std::string>{"ExitNormal", "SystemProc", "SystemProc", "SystemProc", "EnterNormal"}));
}

TEST_F(SimHost, SPrintFormatsSignedIntegers) {
    char buf[40];
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    for (int v : {620, 0, -1, 2147483647, -2147483647 - 1}) {
        TAP_SPrint(buf, "%d", v);
        EXPECT_EQ(std::string(buf), std::to_string(v)) << v;
    }
    EXPECT_TRUE(sim::serviceMisuses().empty());
}

// Anything but "%d" works with a desk printf, so the simulator refuses it
// visibly: the text is "?" and the run reports the call.
TEST_F(SimHost, SPrintFormatsNothingButOneInteger) {
    char buf[40];
    for (const char* format : {"Key: %d", "%s", "%x", "%d%d", ""}) {
        SCOPED_TRACE(format);
        // Two integers go along so that "%d%d" has enough arguments; with "%s" a real printf would
        // take the 5 for a pointer.
        TAP_SPrint(buf, format, 5, 6);
        EXPECT_EQ(std::string(buf), "?");
    }
    // One entry for each of the five formats, the empty one included.
    ASSERT_EQ(sim::serviceMisuses().size(), 5u);
    EXPECT_EQ(sim::serviceMisuses()[0], "TAP_SPrint with the format \"Key: %d\": the host formats only \"%d\" with one integer");
    sim::reset();
    EXPECT_TRUE(sim::serviceMisuses().empty());
}

}  // namespace
