// The receiver's loader of the simulated receiver: what it refuses, what it
// writes into the start table, and a run of quilmaro.tap through it.
#include "simload.h"
#include "simrun.h"
#include "simstack.h"
#include "tapimage.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The built image as raw bytes. A file that cannot be opened gives an empty vector, which the
// callers' first assertion turns into a failure.
Bytes theImage() {
    std::ifstream f(TROVASK_TAP_FILE, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Reads a word of the start table, high byte first whatever the desk machine's own order. It takes
// a plain pointer so that it serves both the file's bytes and the mapped image.
std::uint32_t wordOf(const std::uint8_t* image, std::uint32_t word) {
    const std::uint8_t* at = image + TAP_START_TABLE_OFFSET + 4 * word;
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// The counterpart of wordOf: the shifts 24, 16, 8 and 0 store 0x01020304 as the bytes 1, 2, 3, 4.
void setWord(Bytes& image, std::uint32_t word, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[TAP_START_TABLE_OFFSET + 4 * word + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Keeps the one image a test loads, since the image has a fixed address and two cannot be mapped
// together. load() may be called again after a refusal, and why then holds the latest reason.
class SimLoad : public testkit::SimTest {
protected:
    void TearDown() override {
        // Runs for tests that failed halfway too; an image left mapped would hold the link address
        // against the next test.
        sim::tapUnload(image);
        SimTest::TearDown();
    }
    bool load(const Bytes& bytes) {
        disk.write("app.tap", bytes);
        return sim::tapLoad(disk.path() / "app.tap", image, why);
    }
    sim::TempFolder disk;
    sim::TapImage image;
    std::string why;
};

TEST_F(SimLoad, RefusesFilesThatAreNoImageForThisReceiver) {
    const Bytes good = theImage();
    ASSERT_GE(good.size(), TAP_HEADER_SIZE);
    // Table words hold absolute addresses, so the spoiled values are built from the link address.
    constexpr std::uint32_t base = TAP_IMAGE_LINK_ADDRESS;
    struct Case {
        const char* name;
        // The lambdas below capture nothing, which lets them convert to this plain function
        // pointer.
        void (*spoil)(Bytes& image);
        const char* reason;
    };
    // Each case breaks one rule of an otherwise good image, and the reason must name the word or
    // rule concerned. Adding 2 to TAP_Main's address, for example, leaves it inside the image but
    // off a 4-byte boundary.
    const Case cases[] = {
        {"short", [](Bytes& b) { b.resize(TAP_HEADER_SIZE - 1); }, "shorter than"},
        {"magic", [](Bytes& b) { b[4] = 'X'; }, "magic"},
        {"end before the file's end", [](Bytes& b) { setWord(b, TAP_START_IMAGE_END, base + 100); }, "word 9"},
        {"huge bss", [](Bytes& b) { setWord(b, TAP_START_IMAGE_END, base + (64u << 20)); }, "word 9"},
        {"code end past the file", [](Bytes& b) { setWord(b, TAP_START_TEXT_END, 0xFFFFFFF0u); }, "word 4"},
        {"entry in the header", [](Bytes& b) { setWord(b, TAP_START_ENTRY, base + 512); }, "word 0"},
        {"TAP_Main unaligned", [](Bytes& b) { setWord(b, TAP_START_MAIN, wordOf(b.data(), TAP_START_MAIN) + 2); }, "word 1"},
        {"handler zero", [](Bytes& b) { setWord(b, TAP_START_EVENT_HANDLER, 0); }, "word 7"},
        {"words 2 and 8 differ", [](Bytes& b) { setWord(b, TAP_START_GOT_AGAIN, wordOf(b.data(), TAP_START_GOT) + 4); }, "offset table"},
        {"fixups", [](Bytes& b) { setWord(b, TAP_START_FIXUP_END, wordOf(b.data(), TAP_START_FIXUP) + 8); }, "fixups"},
        {"no fixups, but outside the image", [](Bytes& b) { setWord(b, TAP_START_FIXUP, 0); setWord(b, TAP_START_FIXUP_END, 0); }, "fixups"},
        {"host word filled", [](Bytes& b) { setWord(b, TAP_START_MEM_ALLOC, 1); }, "word 11"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no damage carries over and hides the next reason.
        Bytes bytes = good;
        c.spoil(bytes);
        EXPECT_FALSE(load(bytes)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.name;
        // A refused load must leave no start address behind that a caller could jump to.
        EXPECT_EQ(image.start, nullptr) << c.name;
    }
    // Nothing stayed mapped: the good image still finds its address free.
    EXPECT_TRUE(load(good)) << why;
}

TEST_F(SimLoad, MapsAtTheLinkAddressAndFillsTheHostWords) {
    const Bytes bytes = theImage();
    ASSERT_TRUE(load(bytes)) << why;
    // The address is taken from the constant and not from image, so the checks below look at the
    // memory where the program was linked to run.
    const auto* mapped = reinterpret_cast<const std::uint8_t*>(std::uintptr_t{TAP_IMAGE_LINK_ADDRESS});
    EXPECT_EQ(image.base, TAP_IMAGE_LINK_ADDRESS);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.start), wordOf(bytes.data(), TAP_START_ENTRY));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.eventHandler), wordOf(bytes.data(), TAP_START_EVENT_HANDLER));
    EXPECT_EQ(wordOf(mapped, TAP_START_HOST_VERSION), sim::kHostVersion);
    // In the order of the table words from TAP_START_MEM_ALLOC on, because the loop below pairs
    // them by position. A new service needs its place in both.
    const std::uintptr_t services[] = {
        reinterpret_cast<std::uintptr_t>(TAP_MemAlloc),        reinterpret_cast<std::uintptr_t>(TAP_MemFree),
        reinterpret_cast<std::uintptr_t>(TAP_Hdd_Fopen),       reinterpret_cast<std::uintptr_t>(TAP_Hdd_Fread),
        reinterpret_cast<std::uintptr_t>(TAP_Hdd_Fclose),      reinterpret_cast<std::uintptr_t>(TAP_Osd_GetBaseInfo),
        reinterpret_cast<std::uintptr_t>(TAP_SPrint),          reinterpret_cast<std::uintptr_t>(TAP_SystemProc),
        reinterpret_cast<std::uintptr_t>(TAP_ExitNormal),      reinterpret_cast<std::uintptr_t>(TAP_EnterNormal),
    };
    for (std::uint32_t k = 0; k < 10; ++k)
        EXPECT_EQ(wordOf(mapped, TAP_START_MEM_ALLOC + k), services[k]) << "word " << TAP_START_MEM_ALLOC + k;
    // Words without a meaning yet must stay zero.
    for (std::uint32_t w = TAP_START_FIRST_FREE; w < TAP_START_TABLE_WORDS; ++w) EXPECT_EQ(wordOf(mapped, w), 0u) << "word " << w;
    // The rest of the file as it stands, the bss beyond it zero.
    EXPECT_TRUE(std::equal(bytes.begin() + TAP_HEADER_SIZE, bytes.end(), mapped + TAP_HEADER_SIZE));
    // The bss has no bytes in the file: it runs from the file's length up to the end address that
    // the image states.
    for (std::uint32_t a = image.fileBytes; a < image.end - image.base; ++a) ASSERT_EQ(mapped[a], 0) << "bss byte " << a;

    // The first image still holds the link address, so loading the same good file again has to
    // fail with a reason and not move or replace the mapping.
    sim::TapImage second;
    EXPECT_FALSE(sim::tapLoad(disk.path() / "app.tap", second, why));
    EXPECT_NE(why.find("cannot be mapped"), std::string::npos) << why;
}

TEST_F(SimLoad, ImageRunsTwiceFromItsStartRoutine) {
    ASSERT_TRUE(load(theImage())) << why;
    sim::RunOptions opts;
    // The handler sets the exit flag during call 3, so a run makes three passes. A flag left over
    // from the first run would end the second one early.
    opts.events.push_back({3, TAP_EVENT_KEY, 7});
    // The second run starts from a cleared bss: its exit flag is 0 again.
    for (int run = 0; run < 2; ++run) {
        // Enters through the image's own start routine and handler, not through the TAP_Main
        // linked into this test.
        const sim::RunReport report = sim::runApplication(opts, image.start, image.eventHandler);
        EXPECT_EQ(report.result, 0) << "run " << run;
        EXPECT_EQ(report.passes, 3u) << "run " << run;
        EXPECT_EQ(report.heap.liveBlocks, 0u) << "run " << run;
        EXPECT_TRUE(report.displayClear) << "run " << run;
        EXPECT_EQ(sim::journal().front(), "ExitNormal");
        EXPECT_EQ(sim::handlerResults(), std::vector<std::uint32_t>{0}) << "run " << run;
    }
}

// On a stack of its own the image's figure is its own: the host's work in
// the services (here pictures and digests) runs elsewhere.
TEST_F(SimLoad, StackPeakIsTheImagesWhateverTheServicesDo) {
    ASSERT_TRUE(load(theImage())) << why;
    // Must come after the load and before the runs: from here on the image runs on a separate
    // stack whose depth can be measured.
    ASSERT_TRUE(sim::stackAttach(image, why)) << why;
    // A second attach is refused while the first holds. It is tried on a copy so that the image in
    // use is not touched.
    sim::TapImage again = image;
    EXPECT_FALSE(sim::stackAttach(again, why));
    sim::TempFolder out;
    sim::RunOptions quiet;
    // Both runs end at call 12, so they take the same path through the image and their peaks can
    // be compared.
    quiet.events.push_back({12, TAP_EVENT_KEY, 7});
    sim::RunOptions busy = quiet;
    busy.digests = out.path() / "digests.txt";
    // Pictures at calls 3, 6, 9 and 12, on top of the digests, give the host far more work than in
    // the quiet run.
    for (std::uint64_t call = 3; call <= 12; call += 3) busy.captures.push_back({call, out.path() / ("p" + std::to_string(call) + ".png"), true});
    std::uint32_t peaks[2] = {};
    for (int run = 0; run < 2; ++run) {
        const sim::RunReport report = sim::runApplication(run == 0 ? quiet : busy, image.start, image.eventHandler);
        EXPECT_EQ(sim::exitStatus(report), 0) << "run " << run;
        EXPECT_EQ(sim::handlerResults(), std::vector<std::uint32_t>{0}) << "run " << run;
        peaks[run] = sim::stackPeak();
    }
    EXPECT_GT(peaks[0], 0u);
    EXPECT_LT(peaks[0], 4096u);
    // Exactly equal, not just close: any stack used by the host's extra work would show up here.
    EXPECT_EQ(peaks[1], peaks[0]);

    // A soak with noise on the image: the deepest so far as each call
    // begins never falls, is the image's own, and never passes the run's peak.
    std::vector<std::uint64_t> depths;
    sim::RunOptions soak;
    soak.soak = 100;
    soak.noise = true;
    soak.noiseSeed = 3;
    // Asked once in each call, which gives the 100 depths checked below; the value is kept for the
    // test and also handed back to the run.
    soak.stackDepth = [&] {
        depths.push_back(sim::stackPeakSoFar());
        return depths.back();
    };
    std::string error;
    ASSERT_TRUE(sim::scriptKeys(soak, error)) << error;
    const sim::RunReport soaked = sim::runApplication(soak, image.start, image.eventHandler);
    EXPECT_EQ(sim::exitStatus(soaked), 0) << (soaked.errors.empty() ? "" : soaked.errors[0]);
    EXPECT_NE(soaked.noise.find("every result right"), std::string::npos) << soaked.noise;
    ASSERT_EQ(depths.size(), 100u);
    EXPECT_GT(depths.front(), 0u);
    // A running maximum may stay level but not sink, so equal neighbours are accepted.
    EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end()));
    // The last reading is taken before the run ends, and what follows may still go deeper.
    EXPECT_LE(depths.back(), sim::stackPeak());

    // Detaching must undo the detour: the service words point straight at the host's functions
    // again, and image.start is once more the entry named in the table.
    sim::stackDetach(image);
    EXPECT_EQ(sim::stackPeakSoFar(), 0u);
    const auto* mapped = reinterpret_cast<const std::uint8_t*>(std::uintptr_t{TAP_IMAGE_LINK_ADDRESS});
    EXPECT_EQ(wordOf(mapped, TAP_START_SYSTEM_PROC), reinterpret_cast<std::uintptr_t>(TAP_SystemProc));
    EXPECT_EQ(wordOf(mapped, TAP_START_SPRINT), reinterpret_cast<std::uintptr_t>(TAP_SPrint));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.start), wordOf(mapped, TAP_START_ENTRY));
}

}  // namespace
