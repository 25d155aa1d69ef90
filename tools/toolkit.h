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
#include <set>
#include <string>
#include <vector>

namespace toolkit {

// A failure with a one-line reason; the tools print it and exit with status
// 1, or 2 for a command line they cannot make sense of.
struct Failure {
    std::string message;
    int status = 1;
};

// Owners of the library's records for host-side code.
struct ImageDeleter {
    void operator()(Image* image) const { grDeleteImage(image); }
};
struct FontDeleter {
    void operator()(Font* font) const { fntFreeFontMemory(font); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;
using FontPtr = std::unique_ptr<Font, FontDeleter>;

// A command line split into positional words and options. Options are
// "--name" or "--name VALUE" / "--name=VALUE"; "--" ends the options.
class Args {
public:
    // Throws Failure (status 2) for an option not among flags or valued, or a
    // missing value.
    Args(int argc, char** argv, int first, const std::set<std::string>& flags, const std::set<std::string>& valued);
    const std::vector<std::string>& words() const { return words_; }
    bool has(const std::string& name) const { return given_.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
    // The option as an integer within [lo, hi], or fallback when absent.
    int integer(const std::string& name, int fallback, int lo, int hi) const;
    // Throws Failure (status 2) unless exactly n positional words were given.
    void expectWords(std::size_t n, const std::string& form) const;
    // Throws Failure (status 2) for a given option that command does not take.
    void allowOnly(const std::string& command, const std::set<std::string>& names) const;

private:
    std::vector<std::string> words_;
    std::map<std::string, std::string> given_;
};

// Throws Failure when out exists and force is false.
void checkOutput(const std::filesystem::path& out, bool force);
// Writes bytes to out (checkOutput first); throws Failure when that fails.
void writeBytes(const std::filesystem::path& out, const std::vector<std::uint8_t>& bytes, bool force);
// The whole file; throws Failure when it cannot be read.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

// Reads any PNG as 8-bit RGBA; throws Failure for a file that is not one or
// is larger than sim::PictureLimits allows.
sim::Picture readPng(const std::filesystem::path& file);
// Writes an 8-bit RGBA PNG (checkOutput first); throws Failure when that fails.
void writePng(const std::filesystem::path& out, const sim::Picture& picture, bool force);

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
// Throws Failure for a file that cannot be read or is shorter than its header.
ImageFileInfo imageFileInfo(const std::filesystem::path& file);

// Heap of the simulated receiver while a tool works: larger pictures do not load.
constexpr std::uint64_t kHeapLimit = std::uint64_t{1} << 30;
// Loads the file with the application's LoadImage on the simulated receiver,
// so the image is exactly what the receiver makes of it. Throws Failure when
// it cannot be loaded.
ImagePtr loadImageFile(const std::filesystem::path& file, std::uint8_t transparency);
// The image's display pixels (low 16 bits) as RGBA; clear pixels get alpha 0.
sim::Picture pictureOfImage(Image* image);

// Runs body, turning a Failure or any other exception into "tool: message" on
// stderr and a non-zero exit status.
int guarded(const char* tool, int (*body)(int, char**), int argc, char** argv);

// One command of a tool, given the whole command line.
using Command = int (*)(const Args& args);
// Prints usage for --help; otherwise runs the command named by the first
// word. Throws Failure (status 2) for a missing or unknown command.
int dispatch(int argc, char** argv, const char* usage, const std::set<std::string>& flags,
             const std::set<std::string>& valued, const std::map<std::string, Command>& commands);

}  // namespace toolkit

#endif
