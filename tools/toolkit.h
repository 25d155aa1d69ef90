// toolkit.h - what the picture and font tools share: command lines, picture
// files, image files of the receiver's disk, and loading them exactly as the
// receiver does.
#ifndef TROVASK_TOOLS_TOOLKIT_H
#define TROVASK_TOOLS_TOOLKIT_H

#include "fntprim.h"
#include "grprim.h"
#include "simhost.h"
#include "simpng.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

// Exit statuses of the tools besides 0. Every operation that can fail yields
// false with a one-line reason in error; a command yields one of these with
// the reason, and the tool prints "tool: reason" on stderr.
constexpr int kFailed = 1;  // the input, or a file that cannot be read or written
constexpr int kUsage = 2;   // a command line the tool cannot make sense of

// Owners of the library's records for host-side code.
struct ImageDeleter {
    void operator()(Image* image) const { grDeleteImage(image); }
};
struct FontDeleter {
    void operator()(Font* font) const { fntFreeFontMemory(font); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;
using FontPtr = std::unique_ptr<Font, FontDeleter>;

// One option of a tool, as its table lists it: the parser and --help are
// made from the table.
struct ToolOption {
    const char* name;   // "resize", without the dashes
    const char* value;  // what --help calls its value ("WxH"); nullptr: it takes none
    const char* help;   // its --help text, lines separated by '\n'
};

// A command line split into positional words and options, parsed as the
// runners parse theirs (sim::parseOption): "--name", "--name VALUE" or
// "--name=VALUE"; "--" ends the options.
class Args {
public:
    // Takes argv[first] on; false for an option not in options, a missing
    // value or a value given to an option that takes none. help is set when
    // --help or -h is among them.
    bool parse(int argc, char** argv, int first, const std::vector<ToolOption>& options, bool& help,
               std::string& error);
    const std::vector<std::string>& words() const { return words_; }
    // The names of the options given.
    std::vector<std::string> names() const;
    bool has(const std::string& name) const { return given_.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
    // The option as an integer within [lo, hi] in number, fallback when
    // absent; false for anything else.
    bool integer(const std::string& name, int fallback, int lo, int hi, int& number, std::string& error) const;

private:
    std::vector<std::string> words_;
    std::map<std::string, std::string> given_;
};

// False when out exists and force is false, or out is a folder.
bool checkOutput(const std::filesystem::path& out, bool force, std::string& error);
// Writes bytes to out (checkOutput first); false when that fails, and then
// out does not exist.
bool writeBytes(const std::filesystem::path& out, const std::vector<std::uint8_t>& bytes, bool force,
                std::string& error);
// The whole file into bytes; false when it cannot be read.
bool readBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes, std::string& error);

// Reads any PNG as 8-bit RGBA; false for a file that is not one or is larger
// than sim::PictureLimits allows.
bool readPng(const std::filesystem::path& file, sim::Picture& picture, std::string& error);
// Writes an 8-bit RGBA PNG (checkOutput first); false when that fails.
bool writePng(const std::filesystem::path& out, const sim::Picture& picture, bool force, std::string& error);

// Largest width and height of an image file: its 16-bit size fields.
constexpr int kMaxImageSide = 65535;
// Image file bytes: width and height high byte first, then r, g, b per pixel.
std::vector<std::uint8_t> imageFileBytes(int width, int height, const std::vector<std::uint8_t>& rgb);

// What the header of an image file promises against what the file holds.
struct ImageFileInfo {
    int width = 0;
    int height = 0;
    std::uint64_t fileBytes = 0;
    std::uint64_t promisedBytes = 0;  // 4 + width * height * 3
};
// False for a file that cannot be read or is shorter than its header.
bool imageFileInfo(const std::filesystem::path& file, ImageFileInfo& info, std::string& error);

// Heap of the simulated receiver while a tool works: larger pictures do not load.
constexpr std::uint64_t kHeapLimit = std::uint64_t{1} << 30;
// Loads the file with the application's LoadImage on the simulated receiver,
// so the image is exactly what the receiver makes of it; false when it
// cannot be loaded.
bool loadImageFile(const std::filesystem::path& file, std::uint8_t transparency, ImagePtr& image, std::string& error);
// The image's display pixels (low 16 bits) as RGBA; clear pixels get alpha 0.
sim::Picture pictureOfImage(Image* image);

// One command of a tool.
struct Command {
    // Its name and positional words as the usage shows them: "topng IN.img
    // OUT.png"; for a tool of one command its words alone: "OUTDIR".
    std::string form;
    // The options it takes, in the order its usage line lists them.
    std::vector<std::string> options;
    // What it does, for --help: lines separated by '\n'.
    const char* help;
    // Runs it on the checked command line: 0, or kFailed or kUsage with a
    // one-line reason in error.
    int (*run)(const Args& args, std::string& error);
};

// A tool: its commands and its options' table, from which both the parser
// and --help are made.
struct Tool {
    const char* name;                 // "trovask-img"
    const char* about;                // the paragraph after the usage line; "" for none
    std::vector<ToolOption> options;  // every command's, in --help's order
    std::vector<Command> commands;    // one without a name when the tool has one command
    const char* notes;                // the paragraph after the commands; "" for none
    bool oneCommand = false;          // the first word is no command name
};

// The tool's --help: usage, about, each command with its options and text,
// notes, and the options' table.
std::string toolHelp(const Tool& tool);
// A tool's main: parses the command line with the tool's options, checks the
// words and options of the command named by the first word and runs it;
// prints toolHelp for --help on a command line without an error. A failure
// is printed as "tool: reason" on stderr. Yields the exit status.
int runTool(const Tool& tool, int argc, char** argv);
// A character (a Unicode code point) as UTF-8.
std::string utf8Of(std::int32_t character);

}  // namespace toolkit

#endif
