// The busy host's parts on their own: the noise and its checks, the soak's
// watch over the heap and the stack, traces of runs and their comparison.
#include "remote_keys.h"
#include "simkeys.h"
#include "simnoise.h"
#include "simsoak.h"
#include "simtrace.h"
#include "testkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The fieldwise == lets whole deliveries be compared as vectors. Because call is one of the
// fields, the same events spread differently over the calls count as a different delivery.
struct Delivered {
    std::uint64_t call;
    std::uint16_t event;
    std::uint32_t param1;
    bool operator==(const Delivered& o) const { return call == o.call && event == o.event && param1 == o.param1; }
};

// Points at the vector local to the running deliver, so recordingHandler may run only while
// deliver has not returned.
std::vector<Delivered>* _delivered;
std::uint32_t _keyResult;  // what the handler gives for a key
bool _othersZero;          // the handler gives 0 for every other event

// A plain function without captures, so its list and its answers live in the variables above. By
// default it answers as the noise expects: 0 for a key and param1 itself for another event. The
// two settings break one half of that at a time.
std::uint32_t recordingHandler(std::uint16_t event, std::uint32_t param1) {
    _delivered->push_back({sim::systemProcCalls(), event, param1});
    if (event == TAP_EVENT_KEY) return _keyResult;
    return _othersZero ? 0 : param1;
}

class NoiseTest : public testkit::SimTest {
protected:
    // The two settings are globals and outlive a test, so each test starts by putting the right
    // answers back.
    void SetUp() override {
        SimTest::SetUp();
        _keyResult = 0;
        _othersZero = false;
    }

    // calls calls of TAP_SystemProc with the noise of seed, keys scripted
    // during every call divisible by 5 (two of them in calls divisible by 20).
    std::vector<Delivered> deliver(std::uint64_t seed, std::uint64_t calls) {
        // Two deliveries are compared by call number, so each has to begin from the same fresh
        // state. The reset comes first because the handler, the hook and the scripted keys set
        // below belong to the new run.
        sim::reset();
        std::vector<Delivered> out;
        _delivered = &out;
        sim::Noise local(seed);
        sim::setEventHandler(local.attach(recordingHandler));
        // The hook holds local by reference. It is taken away again before deliver returns, since
        // local is gone after that.
        sim::onSystemProc([&local](std::uint64_t call) { local.atCall(call); });
        // With 2000 calls this scripts 400 times ok, at 5, 10, 15 and so on, and 100 times up, at
        // 20, 40, 60 and so on.
        for (std::uint64_t c = 5; c <= calls; c += 5) {
            sim::eventAt(c, TAP_EVENT_KEY, RKEY_OK);
            if (c % 20 == 0) sim::eventAt(c, TAP_EVENT_KEY, RKEY_UP);
        }
        for (std::uint64_t c = 0; c < calls; ++c) TAP_SystemProc();
        sim::onSystemProc(nullptr);
        // The counts are copied into the fixture because local dies with this function. Each
        // deliver overwrites those of the one before.
        events = local.events();
        wrong = local.wrongResults();
        reports = local.reports();
        summary = local.summary();
        return out;
    }

    std::uint64_t events = 0, wrong = 0;
    std::vector<std::string> reports;
    std::string summary;
};

TEST_F(NoiseTest, SameSeedSameEventsNeverAKeyOftenSeveralAndBesideKeys) {
    const std::vector<Delivered> first = deliver(11, 2000);
    EXPECT_EQ(deliver(11, 2000), first);
    EXPECT_NE(deliver(12, 2000), first);
    // The fixture's counts are those of seed 12 by now. Seed 11 runs once more so that events,
    // wrong and summary belong to the delivery in first.
    deliver(11, 2000);
    std::uint64_t keys = 0, noise = 0, keyCodes = 0, zeros = 0, nearKey = 0, afterKey = 0, severalInCall = 0;
    std::set<std::uint16_t> codes;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Delivered& d = first[i];
        if (d.event == TAP_EVENT_KEY) {
            ++keys;
            // Catches a noise event that has the key event's code: it would fall in a call not
            // divisible by 5, carry another param1, or push the count of keys above 500.
            EXPECT_TRUE(d.call % 5 == 0 && (d.param1 == RKEY_OK || d.param1 == RKEY_UP)) << "a key not scripted at call " << d.call;
            continue;
        }
        ++noise;
        codes.insert(d.event);
        if (sim::remoteKeyOfCode(d.param1) != nullptr) ++keyCodes;
        if (d.param1 == 0) ++zeros;
        // Codes that a sloppy comparison could take for the key event 0x100: one above it, one
        // below it, and the same code with the top bit set.
        if (d.event == 0x0101 || d.event == 0x00FF || d.event == 0x8100) ++nearKey;
        // The list is in order of arrival, so looking one entry back is enough. A noise event
        // counts here when a key came just before it in the same call, and in the next line when
        // another noise event did.
        if (i > 0 && first[i - 1].event == TAP_EVENT_KEY && first[i - 1].call == d.call) ++afterKey;
        if (i > 0 && first[i - 1].event != TAP_EVENT_KEY && first[i - 1].call == d.call) ++severalInCall;
    }
    EXPECT_EQ(keys, 400u + 100u);
    // What the handler received and what the noise counted must agree. An event lost on the way,
    // or counted twice, shows here.
    EXPECT_EQ(noise, events);
    EXPECT_GT(noise, 500u);
    EXPECT_GT(codes.size(), 300u);
    EXPECT_GT(keyCodes, noise / 5) << "the remote's key codes as param1, as a careless handler would take them";
    EXPECT_GT(zeros, 0u);
    EXPECT_GT(nearKey, 0u);
    EXPECT_GT(afterKey, 100u);
    EXPECT_GT(severalInCall, 100u);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(summary, "noise: seed 11, " + std::to_string(noise) + " events other than keys, every result right");
}

// The same seed makes the same events on every host: the desk, the
// receiver's CPU and WebAssembly all get this digest of seed 1's first 3000 calls.
TEST_F(NoiseTest, SeedOneIsTheSameOnEveryHost) {
    // FNV-1a's steps, taken over whole 64-bit values instead of bytes. Each multiplication carries
    // the earlier values along, so the order of the events matters as well as their content.
    // Unsigned arithmetic wraps the same way everywhere, and widening each field first keeps the
    // sum free of a host's type sizes.
    std::uint64_t h = 0xCBF29CE484222325u;
    for (const Delivered& d : deliver(1, 3000))
        for (std::uint64_t v : {d.call, std::uint64_t{d.event}, std::uint64_t{d.param1}}) h = (h ^ v) * 0x100000001B3u;
    EXPECT_EQ(h, 0xC1A59733347AB89Bu) << std::hex << h;
}

TEST_F(NoiseTest, WrongResultsAreNamedWithTheirCallEventAndResult) {
    // From here an event with a nonzero param1 gets a wrong answer. One with param1 0 is still
    // answered rightly, because 0 is what it should get, and the search for the first wrong one
    // skips it for that reason.
    _othersZero = true;
    const std::vector<Delivered> got = deliver(3, 400);
    // The count goes on after the reports stop: wrong exceeds kMaxReports while the list holds
    // exactly that many. The first reports are the ones kept, so reports[0] must describe the
    // earliest wrong event.
    EXPECT_GT(wrong, sim::Noise::kMaxReports);
    ASSERT_EQ(reports.size(), sim::Noise::kMaxReports);
    const auto firstWrong = std::find_if(got.begin(), got.end(), [](const Delivered& d) {
        return d.event != TAP_EVENT_KEY && d.param1 != 0;
    });
    ASSERT_NE(firstWrong, got.end());
    char expected[96];
    std::snprintf(expected, sizeof expected, "call %llu: event 0x%X with param1 0x%X came back 0x0, not 0x%X",
                  static_cast<unsigned long long>(firstWrong->call), unsigned(firstWrong->event),
                  unsigned(firstWrong->param1), unsigned(firstWrong->param1));
    EXPECT_EQ(reports[0], expected);
    EXPECT_NE(summary.find(std::to_string(wrong) + " results wrong"), std::string::npos) << summary;

    // The other half: ordinary events are answered rightly again and only keys get 7. Ten calls
    // hold keys at 5 and 10, so the first report is of call 5, and it gives the key by name
    // instead of by number.
    _othersZero = false;
    _keyResult = 7;
    deliver(3, 10);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], "call 5: key event with param1 ok came back 0x7, not 0x0");
}

// ---- soak -------------------------------------------------------------------

struct SoakCase {
    // One run as two curves: heap and stack give the bytes at the end of a pass, counted from 1.
    // An endAt below 100 is a run that stops short.
    const char* what;
    std::uint64_t endAt;                                  // the run's last pass
    std::uint64_t (*heap)(std::uint64_t pass);
    std::uint64_t (*stack)(std::uint64_t pass);
    std::vector<std::string> failures;                    // each a part of one failure, in order
};

TEST(Soak, TellsALevelFromGrowthAndNamesThePassAndTheGrowth) {
    // 100 passes: the warm-up is passes 1-10, the level is set by 11-55.
    const SoakCase cases[] = {
        {"flat", 100, [](std::uint64_t) { return std::uint64_t{4096}; }, [](std::uint64_t) { return std::uint64_t{600}; }, {}},
        {"a level reached in the warm-up", 100, [](std::uint64_t p) { return std::uint64_t{p < 5 ? 100u : 900u}; },
         [](std::uint64_t p) { return std::uint64_t{p < 8 ? 0u : 300u}; }, {}},
        {"a level reached once after it", 100, [](std::uint64_t p) { return std::uint64_t{p < 30 ? 100u : 900u}; },
         [](std::uint64_t) { return std::uint64_t{0}; }, {}},
        {"up and down within the level", 100, [](std::uint64_t p) { return std::uint64_t{p % 7 == 0 ? 2000u : 1000u}; },
         [](std::uint64_t p) { return std::uint64_t{p % 3 * 100}; }, {}},
        {"16 bytes a pass", 100, [](std::uint64_t p) { return 1000 + 16 * p; }, [](std::uint64_t) { return std::uint64_t{0}; },
         {"soak: the live heap keeps growing: pass 56 ends with 1896 bytes live, 16 above the most of passes 11-55; "
          "1424 bytes more from pass 11 to 100 (16.0 a pass)"}},
        {"a buffer every tenth pass", 100, [](std::uint64_t p) { return 1000 + 256 * (p / 10); },
         [](std::uint64_t) { return std::uint64_t{0}; }, {"soak: the live heap keeps growing: pass 60 ends with 2536 bytes live, 256 above"}},
        {"a stack a frame deeper each pass", 100, [](std::uint64_t) { return std::uint64_t{0}; }, [](std::uint64_t p) { return 64 * p; },
         {"soak: the stack keeps growing: pass 56 ends with 3584 bytes deep, 64 above the most of passes 11-55"}},
        {"a run that ends early", 40, [](std::uint64_t) { return std::uint64_t{0}; }, [](std::uint64_t) { return std::uint64_t{0}; },
         {"soak: the run ended after 40 of its 100 passes"}},
    };
    for (const SoakCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Soak soak(100);
        EXPECT_EQ(soak.warmUp(), 10u);
        for (std::uint64_t p = 1; p <= c.endAt; ++p) soak.endOfPass(p, c.heap(p), c.stack(p));
        const std::vector<std::string> got = soak.failures();
        // The sizes must match before the loop below indexes both lists. Each expected text is
        // then compared with the start of its failure, so it may leave off the end.
        ASSERT_EQ(got.size(), c.failures.size()) << (got.empty() ? soak.summary() : got[0]);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.failures[i], 0), 0u) << got[i];
    }
    sim::Soak flat(100);
    // p % 2 * 32 gives 32 in odd passes and 0 in even ones, so the heap swings between 4128 and
    // 4096 and the summary has to show both ends.
    for (std::uint64_t p = 1; p <= 100; ++p) flat.endOfPass(p, 4096 + p % 2 * 32, 600);
    EXPECT_EQ(flat.summary(), "soak: 100 passes, the live heap 4096 to 4128 bytes and the stack up to 600 bytes at the ends of passes 11-100");
}

// ---- traces -------------------------------------------------------------------

sim::RunTrace sampleTrace() {
    // Entry i of displays and of liveBytes belongs to pass i + 1, so the two lists keep the same
    // length.
    sim::RunTrace t;
    t.displays = {11, 12, 13, 14};
    t.liveBytes = {100, 200, 200, 100};
    t.ended = true;
    t.result = 0;
    t.heap.allocations = 9;
    t.heap.frees = 9;
    t.heap.peakBytes = 300;
    t.endDisplay = 99;
    return t;
}

TEST(RunTrace, FirstDifferenceNamesThePassOrWhatDiffersAfterTheRun) {
    struct Case {
        void (*change)(sim::RunTrace&);
        const char* expected;
    };
    // The passes are compared in order before the totals. With the display of pass 4 and the heap
    // of pass 2 both changed, pass 2 is named. A run one pass shorter but equal up to there is
    // reported by its number of calls. In a message the changed trace's value comes first and the
    // sample's follows "not".
    const Case cases[] = {
        {[](sim::RunTrace&) {}, ""},
        {[](sim::RunTrace& t) { t.displays[2] = 0; }, "pass 3: the display at its end differs"},
        {[](sim::RunTrace& t) { t.liveBytes[1] = 216; }, "pass 2: 216 bytes live at its end, not 200"},
        {[](sim::RunTrace& t) { t.displays[3] = 0; t.liveBytes[1] = 0; }, "pass 2: 0 bytes live at its end, not 200"},
        {[](sim::RunTrace& t) { t.displays.pop_back(); t.liveBytes.pop_back(); }, "the run made 3 calls of TAP_SystemProc, not 4"},
        {[](sim::RunTrace& t) { t.result = 2; }, "TAP_Main returned 2, not 0"},
        {[](sim::RunTrace& t) { t.heap.frees = 8; t.heap.liveBlocks = 1; },
         "the heap after TAP_Main: 9 allocations, 8 frees, 1 live blocks of 0 bytes, peak 300, not 9 allocations, 9 frees, "
         "0 live blocks of 0 bytes, peak 300"},
        {[](sim::RunTrace& t) { t.endDisplay = 1; }, "the display after TAP_Main differs"},
    };
    for (const Case& c : cases) {
        sim::RunTrace other = sampleTrace();
        c.change(other);
        EXPECT_EQ(sim::firstDifference(sampleTrace(), other), c.expected);
    }
}

TEST(RunTrace, GoesThroughBytesWholeAndRefusesAPart) {
    const sim::RunTrace t = sampleTrace();
    std::vector<std::uint8_t> bytes = sim::traceBytes(t);
    sim::RunTrace back;
    ASSERT_TRUE(sim::traceFromBytes(bytes, back));
    EXPECT_EQ(sim::firstDifference(t, back), "");
    // An empty difference says the two traces agree. This checks one of the sample's own numbers
    // in the copy.
    EXPECT_EQ(back.heap.allocations, 9u);
    // One byte short is already refused, so a trace cut off in transfer is not taken for a shorter
    // run.
    bytes.pop_back();
    EXPECT_FALSE(sim::traceFromBytes(bytes, back));
    bytes.assign(8, 0xFF);
    EXPECT_FALSE(sim::traceFromBytes(bytes, back));
}

TEST(RunTrace, QuickDigestSeesEveryPixel) {
    sim::displayFill(0);
    const std::uint64_t clear = sim::displayQuickDigest();
    // Each pixel is set alone and cleared again, so every comparison is against the same empty
    // display. The value 1 changes a single bit, the smallest change a pixel can have. The points
    // take in both ends of the first row, the start of the second and the far corner.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{719, 0}, std::pair{0, 1}, std::pair{719, 575}, std::pair{360, 288}}) {
        sim::displaySetPixel(x, y, 1);
        EXPECT_NE(sim::displayQuickDigest(), clear) << x << ", " << y;
        sim::displaySetPixel(x, y, 0);
    }
    // The digest depends on what the display holds now, not on what was drawn in between.
    EXPECT_EQ(sim::displayQuickDigest(), clear);
}

int _changedInChild;

TEST(RunTrace, AChildRunsFromThisStateAndLeavesItAlone) {
    _changedInChild = 5;
    sim::RunTrace got;
    std::string why;
    const bool ran = sim::traceInChild(
        [] {
            // The child reads the 5 set before it started, which shows it begins from the parent's
            // state. The increment leaves 6 in the child alone, and the parent must still read 5
            // afterwards.
            sim::RunTrace t;
            t.displays = {std::uint64_t(_changedInChild++)};
            t.liveBytes = {0};
            return t;
        },
        got, why);
#ifdef __EMSCRIPTEN__
    EXPECT_FALSE(ran);
    EXPECT_NE(why.find("WebAssembly"), std::string::npos) << why;
#else
    ASSERT_TRUE(ran) << why;
    EXPECT_EQ(got.displays, std::vector<std::uint64_t>{5});
    EXPECT_EQ(_changedInChild, 5);
    // A child that dies must come back as false with a reason, without taking the test program
    // down. The lambda names its return type because its body returns nothing to deduce it from.
    EXPECT_FALSE(sim::traceInChild([]() -> sim::RunTrace { std::abort(); }, got, why));
    EXPECT_NE(why.find("signal"), std::string::npos) << why;
#endif
}

}  // namespace
