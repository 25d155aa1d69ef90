// tooltest.h - what the tests of the picture and font tools share: running a
// tool as a person runs it (under the emulator in a cross build), the answer
// it gives, and the checks on the fonts its strips build into. A test program
// that includes it is given TROVASK_TOOL_EMULATOR and the tools' paths by the
// build.
#ifndef TROVASK_TESTS_TOOLTEST_H
#define TROVASK_TESTS_TOOLTEST_H

#include "charset.h"
#include "fntprim.h"
#include "simhost.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {

namespace fs = std::filesystem;

const std::string kCharset = APP_CHARSET;
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A tool's exit status and what it printed.
struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The argument quoted for the shell.
inline std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char ch : arg) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// The simulated host's disk is the test's own folder.
class ToolTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::diskSetFolder(dir.path());
    }
    // Runs one of the project's tools; a cross build runs them under the
    // emulator that runs the tests.
    Outcome run(const std::string& tool, const std::vector<std::string>& args) {
        return runProgram(std::string(TROVASK_TOOL_EMULATOR) + " " + quoted(tool), args);
    }
    // Runs a program of the desk.
    Outcome runProgram(std::string command, const std::vector<std::string>& args) {
        for (const std::string& a : args) command += " " + quoted(a);
        const fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
        command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
        const int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        o.out = slurp(out);
        o.err = slurp(err);
        return o;
    }
    std::string path(const std::string& name) const { return (dir.path() / name).string(); }
    sim::TempFolder dir;
};

// A failure: non-zero, not a crash, and one line on stderr naming the tool.
inline ::testing::AssertionResult failsWithOneLine(const Outcome& o, const std::string& tool) {
    if (o.status == 0) return ::testing::AssertionFailure() << "exit status 0";
    if (o.status >= 128) return ::testing::AssertionFailure() << "killed by a signal: " << o.err;
    const bool oneLine = !o.err.empty() && o.err.find('\n') == o.err.size() - 1;
    if (!oneLine || o.err.compare(0, tool.size() + 2, tool + ": ") != 0)
        return ::testing::AssertionFailure() << "stderr is not one line \"" << tool << ": ...\": " << o.err;
    return ::testing::AssertionSuccess();
}

// A channel of the receiver's 5 bits as 8 bits, as the display's pictures show it.
inline std::int32_t widened(int v5) { return (v5 << 3) | (v5 >> 2); }

// Every character of charset has a glyph, and they stand left to right.
inline void expectEveryCharacterHasAGlyph(Font* font, const std::string& charset) {
    std::int32_t lastStart = -1;
    for (unsigned char code : charset) {
        ASSERT_NE(font->glyphs[code], nullptr) << "code " << int(code);
        EXPECT_GT(font->widths[code], 0) << "code " << int(code);
        EXPECT_GT(font->startColumns[code], lastStart) << "code " << int(code);
        lastStart = font->startColumns[code];
    }
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// 8 x 4 pixels: colours, a near-black, alpha on both sides of 128, and clear
// pixels; binary keeps only alpha 0 and 255, for palette formats.
inline std::vector<std::uint8_t> samplePixels(bool binary) {
    const Rgba row[8] = {{0x12, 0x34, 0x56, 255}, {0xFF, 0x00, 0x80, 255}, {0xF8, 0xF8, 0xF8, 200},
                         {0x07, 0x07, 0x07, 255}, {0x08, 0x00, 0x00, 128}, {0xC0, 0xA0, 0x60, 127},
                         {0x40, 0x80, 0xC0, 0},   {0x00, 0x00, 0x08, 255}};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgba p = row[(x + y) % 8];
            if (binary) p.a = p.a < 128 ? 0 : 255;
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    return rgba;
}

}  // namespace tooltest

#endif
