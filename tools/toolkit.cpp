// toolkit.cpp - command lines, pictures and image files for the tools.
#include "toolkit.h"

#include "loadimage.h"
#include "simhost.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <system_error>

namespace toolkit {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& message) { throw Failure{message, 1}; }
[[noreturn]] void usage(const std::string& message) { throw Failure{message, 2}; }

// The simulated disk opens only plain files under bare names without "..".
bool diskCanOpen(const fs::path& file) {
    const std::string name = file.filename().string();
    std::error_code ec;
    return !name.empty() && name.find("..") == std::string::npos && name.find('\\') == std::string::npos &&
           !fs::is_symlink(file, ec);
}

}  // namespace

Args::Args(int argc, char** argv, int first, const std::set<std::string>& flags, const std::set<std::string>& valued) {
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            words_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        if (flags.count(name) != 0) {
            if (eq != std::string::npos) usage("option --" + name + " takes no value");
            given_[name] = "";
        } else if (valued.count(name) != 0) {
            if (eq != std::string::npos) {
                given_[name] = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                given_[name] = argv[++i];
            } else {
                usage("option --" + name + " needs a value");
            }
        } else {
            usage("unknown option --" + name + " (see --help)");
        }
    }
}

std::optional<std::string> Args::value(const std::string& name) const {
    const auto it = given_.find(name);
    if (it == given_.end()) return std::nullopt;
    return it->second;
}

int Args::integer(const std::string& name, int fallback, int lo, int hi) const {
    const auto text = value(name);
    if (!text) return fallback;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
        usage("--" + name + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
             ", not \"" + *text + "\"");
    return static_cast<int>(v);
}

void Args::expectWords(std::size_t n, const std::string& form) const {
    if (words_.size() != n) usage("expected " + form + " (see --help)");
}

void Args::allowOnly(const std::string& command, const std::set<std::string>& names) const {
    for (const auto& [name, value] : given_)
        if (names.count(name) == 0) usage("option --" + name + " does not belong to " + command + " (see --help)");
}

void checkOutput(const fs::path& out, bool force) {
    std::error_code ec;
    if (!force && fs::exists(fs::symlink_status(out, ec)))
        fail(out.string() + " exists; give --force to overwrite it");
    if (fs::is_directory(out, ec)) fail(out.string() + " is a folder");
}

void writeBytes(const fs::path& out, const std::vector<std::uint8_t>& bytes, bool force) {
    checkOutput(out, force);
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    if (!f) fail("cannot write " + out.string() + ": " + std::strerror(errno));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) fail("cannot write " + out.string());
}

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) fail("cannot read " + file.string() + ": no such file");
    std::ifstream f(file, std::ios::binary);
    if (!f) fail("cannot read " + file.string() + ": " + std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) fail("cannot read " + file.string());
    return bytes;
}

sim::Picture readPng(const fs::path& file) {
    sim::Picture picture;
    sim::PictureInfo info;
    std::string why;
    if (!sim::pictureRead(file, sim::PictureLimits{}, &picture, &info, &why)) fail(why);
    if (info.format != sim::PictureFormat::Png)
        fail(file.string() + " is a " + sim::pictureFormatName(info.format) + " picture, not a PNG (trovask-img from reads it)");
    return picture;
}

void writePng(const fs::path& out, const sim::Picture& picture, bool force) {
    checkOutput(out, force);
    std::string why;
    if (!sim::pngWrite(out, picture, &why)) fail(why);
}

std::vector<std::uint8_t> imageFileBytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> bytes(4 + rgb.size());
    bytes[0] = std::uint8_t(width >> 8), bytes[1] = std::uint8_t(width);
    bytes[2] = std::uint8_t(height >> 8), bytes[3] = std::uint8_t(height);
    std::copy(rgb.begin(), rgb.end(), bytes.begin() + 4);
    return bytes;
}

ImageFileInfo imageFileInfo(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) fail("cannot read " + file.string() + ": no such file");
    ImageFileInfo info;
    info.fileBytes = fs::file_size(file, ec);
    if (ec) fail("cannot read " + file.string() + ": " + ec.message());
    std::ifstream f(file, std::ios::binary);
    if (!f) fail("cannot read " + file.string() + ": " + std::strerror(errno));
    unsigned char header[4] = {};
    if (!f.read(reinterpret_cast<char*>(header), 4))
        fail(file.string() + " is not an image file: " + std::to_string(info.fileBytes) +
             " bytes, shorter than the 4-byte size header");
    info.width = header[0] * 256 + header[1];
    info.height = header[2] * 256 + header[3];
    info.promisedBytes = 4 + std::uint64_t(info.width) * std::uint64_t(info.height) * 3;
    return info;
}

ImagePtr loadImageFile(const fs::path& file, std::uint8_t transparency) {
    const ImageFileInfo info = imageFileInfo(file);
    std::optional<sim::TempFolder> scratch;
    std::string name = file.filename().string();
    if (diskCanOpen(file)) {
        sim::diskSetFolder(fs::absolute(file).parent_path());
    } else {
        scratch.emplace();
        name = "picture.img";
        std::error_code ec;
        fs::copy_file(file, scratch->path() / name, ec);
        if (ec) fail("cannot read " + file.string() + ": " + ec.message());
        sim::diskSetFolder(scratch->path());
    }
    // Past a short file's end a host may leave anything; the tool shows the
    // file's own bytes and 0 for those it lacks, as where the host leaves them alone.
    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    sim::heapSetLimit(kHeapLimit);
    ImagePtr image(LoadImage(name.c_str(), transparency));
    sim::heapSetLimit(0);
    if (image == nullptr)
        fail("cannot load " + file.string() + ": its " + std::to_string(info.width) + " x " +
             std::to_string(info.height) + " pixels need more than the tool's " +
             std::to_string(kHeapLimit >> 20) + " MiB of receiver memory");
    return image;
}

sim::Picture pictureOfImage(Image* image) {
    std::vector<std::uint16_t> pixels;
    pixels.reserve(std::size_t(image->width) * std::size_t(image->height));
    for (std::int32_t y = 0; y < image->height; ++y)
        for (std::int32_t x = 0; x < image->width; ++x)
            pixels.push_back(static_cast<std::uint16_t>(grGetPixelOnImage(image, x, y)));
    return sim::pictureOfPixels(pixels.data(), image->width, image->height);
}

int guarded(const char* tool, int (*body)(int, char**), int argc, char** argv) {
    try {
        return body(argc, argv);
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s: %s\n", tool, f.message.c_str());
        return f.status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", tool);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
    }
    return 1;
}

int dispatch(int argc, char** argv, const char* usage, const std::set<std::string>& flags,
             const std::set<std::string>& valued, const std::map<std::string, Command>& commands) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    const Args args(argc, argv, 1, flags, valued);
    if (args.words().empty()) throw Failure{"no command given (see --help)", 2};
    const auto command = commands.find(args.words()[0]);
    if (command == commands.end()) throw Failure{"unknown command \"" + args.words()[0] + "\" (see --help)", 2};
    return command->second(args);
}

}  // namespace toolkit
