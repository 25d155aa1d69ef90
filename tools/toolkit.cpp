// toolkit.cpp - command lines, pictures and image files for the tools.
#include "toolkit.h"

#include "loadimage.h"
#include "simhost.h"
#include "simrun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

namespace toolkit {

namespace fs = std::filesystem;

namespace {

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// The simulated disk opens only plain files under bare names without "..".
bool diskCanOpen(const fs::path& file) {
    // A ".." anywhere in the name counts, so "a..b.img" is refused as well; loadImageFile then
    // goes through a copy.
    const std::string name = file.filename().string();
    std::error_code ec;
    return !name.empty() && name.find("..") == std::string::npos && name.find('\\') == std::string::npos &&
           !fs::is_symlink(file, ec);
}

// The number of words of a command's form: "strip FONT.ttf OUT.fnt" has 3.
std::size_t wordsOf(const std::string& form) {
    std::size_t n = 0;
    // Each step jumps to the next blank and then past the run of blanks, so double spaces count
    // once. After the last word both searches give npos and the loop ends.
    for (std::size_t at = form.find_first_not_of(' '); at != std::string::npos;
         at = form.find_first_not_of(' ', form.find(' ', at)))
        ++n;
    return n;
}

// Runs the command once its words and options are those its form and options allow.
int runCommand(const Command& command, const Args& args, std::size_t firstWord, std::string& error) {
    // With several commands the form starts with the command's name, which is words()[0] too, so
    // both counts include it; in a tool of one command neither does.
    const std::size_t words = wordsOf(command.form);
    if (args.words().size() > words) {
        // Index words is the first word too many, the one worth naming to the user.
        error = sim::notAnOption(args.words()[words]) + " (see --help)";
        return kUsage;
    }
    if (args.words().size() < words) {
        error = "expected " + command.form + " (see --help)";
        return kUsage;
    }
    // The parser accepts every option of the tool; this narrows them to the ones this command
    // lists.
    for (const std::string& name : args.names())
        if (std::find(command.options.begin(), command.options.end(), name) == command.options.end()) {
            // firstWord serves only this message: with 0 the first word is no command name and may
            // even be absent.
            error = "option --" + name + " does not belong to " +
                    (firstWord == 0 ? std::string("this tool") : args.words()[0]) + " (see --help)";
            return kUsage;
        }
    return command.run(args, error);
}

// Parses the command line and runs the command it names; help is set for
// --help on a line without an error, and then nothing runs.
int dispatch(const Tool& tool, int argc, char** argv, bool& help, std::string& error) {
    Args args;
    // A bad option wins over --help on the same line, so the user sees the error.
    if (!args.parse(argc, argv, 1, tool.options, help, error)) {
        error += " (see --help)";
        return kUsage;
    }
    // Before any check of the words, so --help works without a command or its files.
    if (help) return 0;
    if (tool.oneCommand) return runCommand(tool.commands.front(), args, 0, error);
    if (args.words().empty()) {
        error = "no command given (see --help)";
        return kUsage;
    }
    const std::string& name = args.words()[0];
    // The form's first word must equal the whole name: "topng IN.img OUT.png" matches "topng" but
    // not "top". In a form without a blank, find gives npos and the entire form is compared.
    for (const Command& command : tool.commands)
        if (command.form.compare(0, command.form.find(' '), name) == 0) return runCommand(command, args, 1, error);
    error = "unknown command \"" + name + "\" (see --help)";
    return kUsage;
}

// The pointer leads into tool.options and holds while that vector is unchanged.
const ToolOption* optionNamed(const Tool& tool, const std::string& name) {
    for (const ToolOption& o : tool.options)
        if (name == o.name) return &o;
    return nullptr;
}

// Each line of text after indent, the text's lines separated by '\n'.
void appendIndented(std::string& out, const char* text, const std::string& indent) {
    // Each line gets its '\n' even if the text lacks a last one, and a trailing '\n' adds no empty
    // line.
    for (const char* line = text; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) end = line + std::strlen(line);
        // Empty lines stay without the indent, so no trailing blanks are printed.
        out += end == line ? "" : indent;
        out.append(line, end);
        out += '\n';
        line = *end == '\n' ? end + 1 : end;
    }
}

}  // namespace

// Builds a sim::Option table whose handlers store values in given_, then sorts the arguments into
// options and words. Words and options found before an error stay in the object.
bool Args::parse(int argc, char** argv, int first, const std::vector<ToolOption>& options, bool& help,
                 std::string& error) {
    std::vector<sim::Option> table;
    for (const ToolOption& o : options) {
        const std::string name = o.name;
        // name is captured by value, as the local ends with this pass while the handler runs
        // later.
        table.push_back({nullptr, o.value, o.help, [this, name](const std::string& value, std::string&) {
                             // An option given twice keeps its last value.
                             given_[name] = value;
                             return true;
                         }});
    }
    // The table's names with their dashes, alive while it is.
    std::vector<std::string> dashed;
    // The table keeps pointers into these strings. Without the reserve, growth could move them,
    // and a short string's characters move along with it.
    dashed.reserve(options.size());
    for (std::size_t k = 0; k < options.size(); ++k) {
        dashed.push_back(std::string("--") + options[k].name);
        table[k].name = dashed.back().c_str();
    }
    const std::vector<std::string> args(argv, argv + argc);
    bool optionsEnded = false;
    for (std::size_t i = static_cast<std::size_t>(first); i < args.size(); ++i) {
        // After "--" nothing is offered to the option parser, so a file named "--force" can be
        // given as a word.
        const sim::ParseStatus status = optionsEnded ? sim::ParseStatus::NotMine : sim::parseOption(table, args, i, error);
        if (status == sim::ParseStatus::Error) return false;
        // Parsing goes on after --help, since a later argument may still be an error.
        if (status == sim::ParseStatus::Help) help = true;
        if (status != sim::ParseStatus::NotMine) continue;
        // The first "--" is dropped; a second one is an ordinary word.
        if (!optionsEnded && args[i] == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && args[i].size() > 1 && args[i][0] == '-') {
            // A single "-" is not caught here, because of the size test, and becomes a word.
            return fail(error, sim::notAnOption(args[i]));
        } else {
            words_.push_back(args[i]);
        }
    }
    return true;
}

std::vector<std::string> Args::names() const {
    std::vector<std::string> names;
    // The map yields each name once, in alphabetical order rather than that of the command line.
    for (const auto& given : given_) names.push_back(given.first);
    return names;
}

std::optional<std::string> Args::value(const std::string& name) const {
    const auto it = given_.find(name);
    // An absent option gives nullopt, which a caller can tell from an option given with an empty
    // value.
    if (it == given_.end()) return std::nullopt;
    return it->second;
}

bool Args::integer(const std::string& name, int fallback, int lo, int hi, int& number, std::string& error) const {
    const auto text = value(name);
    if (!text) {
        // The fallback is taken as it is, without a check against lo and hi.
        number = fallback;
        return true;
    }
    // strtol sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    // An empty text needs its own test: strtol reads it as 0 with end at the terminator. For "12x"
    // end stops at the 'x', which refuses it.
    if (text->empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
        return fail(error, "--" + name + " must be a whole number from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", not \"" + *text + "\"");
    number = static_cast<int>(v);
    return true;
}

bool checkOutput(const fs::path& out, bool force, std::string& error) {
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link to nothing counts as existing and
    // needs force.
    if (!force && fs::exists(fs::symlink_status(out, ec)))
        return fail(error, out.string() + " exists; give --force to overwrite it");
    // Tested with force as well, since force is meant for files only.
    if (fs::is_directory(out, ec)) return fail(error, out.string() + " is a folder");
    return true;
}

bool writeBytes(const fs::path& out, const std::vector<std::uint8_t>& bytes, bool force, std::string& error) {
    if (!checkOutput(out, force, error)) return false;
    // Opening empties an existing file at once, so with force the old contents are lost even if
    // the write then fails.
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    if (!f) return fail(error, "cannot write " + out.string() + ": " + std::strerror(errno));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show only now; the stream is
    // tested afterwards for that reason.
    f.close();
    if (!f) {
        // A part of a file is no file: nothing is left behind.
        std::error_code ec;
        fs::remove(out, ec);
        return fail(error, "cannot write " + out.string());
    }
    return true;
}

bool readBytes(const fs::path& file, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // Folders and devices are refused here too; a link to a plain file passes.
    if (!fs::is_regular_file(file, ec)) return fail(error, "cannot read " + file.string() + ": no such file");
    std::ifstream f(file, std::ios::binary);
    if (!f) return fail(error, "cannot read " + file.string() + ": " + std::strerror(errno));
    // Replaces whatever bytes held before.
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) return fail(error, "cannot read " + file.string());
    return true;
}

bool readPng(const fs::path& file, sim::Picture& picture, std::string& error) {
    sim::PictureInfo info;
    if (!sim::pictureRead(file, sim::PictureLimits{}, &picture, &info, error)) return false;
    // The format is known only after decoding, so on this failure picture has already been handed
    // to the reader.
    if (info.format != sim::PictureFormat::Png)
        return fail(error, file.string() + " is a " + sim::pictureFormatName(info.format) +
                               " picture, not a PNG (trovask-img from reads it)");
    return true;
}

bool writePng(const fs::path& out, const sim::Picture& picture, bool force, std::string& error) {
    // The check comes first, so pngWrite is not called for an output that is refused.
    return checkOutput(out, force, error) && sim::pngWrite(out, picture, error);
}

std::vector<std::uint8_t> imageFileBytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> bytes(4 + rgb.size());
    // A width of 720 gives the bytes 2 and 208. Bits above the 16th are cut off, so callers must
    // keep both sides within kMaxImageSide.
    bytes[0] = std::uint8_t(width >> 8), bytes[1] = std::uint8_t(width);
    bytes[2] = std::uint8_t(height >> 8), bytes[3] = std::uint8_t(height);
    // rgb is copied as it comes; the caller sees to it that it has width * height * 3 bytes.
    std::copy(rgb.begin(), rgb.end(), bytes.begin() + 4);
    return bytes;
}

bool imageFileInfo(const fs::path& file, ImageFileInfo& info, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return fail(error, "cannot read " + file.string() + ": no such file");
    // Clears what an earlier call left, so a failure later on shows no old sizes.
    info = ImageFileInfo{};
    info.fileBytes = fs::file_size(file, ec);
    if (ec) return fail(error, "cannot read " + file.string() + ": " + ec.message());
    std::ifstream f(file, std::ios::binary);
    if (!f) return fail(error, "cannot read " + file.string() + ": " + std::strerror(errno));
    unsigned char header[4] = {};
    if (!f.read(reinterpret_cast<char*>(header), 4))
        return fail(error, file.string() + " is not an image file: " + std::to_string(info.fileBytes) +
                               " bytes, shorter than the 4-byte size header");
    // The reverse of imageFileBytes: 2 and 208 give 2 * 256 + 208 = 720.
    info.width = header[0] * 256 + header[1];
    info.height = header[2] * 256 + header[3];
    // 64 bits are needed, as the largest sides promise over 12 billion bytes. A file holding fewer
    // or more than promised still yields true; comparing is up to the caller.
    info.promisedBytes = 4 + std::uint64_t(info.width) * std::uint64_t(info.height) * 3;
    return true;
}

bool loadImageFile(const fs::path& file, std::uint8_t transparency, ImagePtr& image, std::string& error) {
    ImageFileInfo info;
    // Reads the header first, which refuses a missing or too short file and supplies the sizes for
    // the message below.
    if (!imageFileInfo(file, info, error)) return false;
    // Declared outside the branch so that the folder object lives until LoadImage is done with the
    // copy.
    std::optional<sim::TempFolder> scratch;
    std::string name = file.filename().string();
    if (diskCanOpen(file)) {
        // LoadImage gets only the bare name, so the simulated disk must point at the file's own
        // folder.
        sim::diskSetFolder(fs::absolute(file).parent_path());
    } else {
        scratch.emplace();
        // A fixed plain name that the disk accepts, whatever the file is called.
        name = "picture.img";
        std::error_code ec;
        // copy_file follows a link, so the copy is a plain file with the target's contents.
        fs::copy_file(file, scratch->path() / name, ec);
        if (ec) return fail(error, "cannot read " + file.string() + ": " + ec.message());
        sim::diskSetFolder(scratch->path());
    }
    // Past a short file's end a host may leave anything; the tool shows the
    // file's own bytes and 0 for those it lacks, as where the host leaves them alone.
    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    sim::heapSetLimit(kHeapLimit);
    // reset also frees an image the caller's pointer held before, even when the load yields null.
    image.reset(LoadImage(name.c_str(), transparency));
    // Set back before the result is looked at, so the failure path does not leave the tool's limit
    // in force.
    sim::heapSetLimit(0);
    if (image == nullptr)
        return fail(error, "cannot load " + file.string() + ": its " + std::to_string(info.width) + " x " +
                               std::to_string(info.height) + " pixels need more than the tool's " +
                               std::to_string(kHeapLimit >> 20) + " MiB of receiver memory");
    return true;
}

// image must not be null, as its sizes are read at once.
sim::Picture pictureOfImage(Image* image) {
    std::vector<std::uint16_t> pixels;
    pixels.reserve(std::size_t(image->width) * std::size_t(image->height));
    // Row by row from the top, left to right, the order in which pixels is handed on with the
    // width and height.
    for (std::int32_t y = 0; y < image->height; ++y)
        for (std::int32_t x = 0; x < image->width; ++x)
            pixels.push_back(static_cast<std::uint16_t>(grGetPixelOnImage(image, x, y)));
    return sim::pictureOfPixels(pixels.data(), image->width, image->height);
}

std::string toolHelp(const Tool& tool) {
    std::string out = std::string("usage: ") + tool.name + " " +
                      (tool.oneCommand ? tool.commands.front().form + " [options]" : "COMMAND [options] FILES") + "\n";
    // about and notes are dereferenced, so an absent text must be "" and not nullptr.
    if (*tool.about != '\0') {
        out += "\n";
        appendIndented(out, tool.about, "");
    }
    if (!tool.oneCommand) {
        out += "\ncommands:\n";
        for (const Command& command : tool.commands) {
            out += "  " + command.form;
            for (const std::string& name : command.options) {
                const ToolOption* o = optionNamed(tool, name);
                // An option missing from the tool's table is still listed, just without a value
                // name.
                out += " [--" + name + (o != nullptr && o->value != nullptr ? std::string(" ") + o->value : "") + "]";
            }
            out += "\n";
            appendIndented(out, command.help, "      ");
        }
    }
    if (*tool.notes != '\0') {
        out += "\n";
        appendIndented(out, tool.notes, "");
    }
    std::vector<sim::Option> table;
    std::vector<std::string> dashed;
    // As in Args::parse, the table points into these strings, so they must not move while it is
    // filled.
    dashed.reserve(tool.options.size() + 1);
    for (const ToolOption& o : tool.options) {
        dashed.push_back(std::string("--") + o.name);
        // The handler stays empty because this table is only printed, never parsed with.
        table.push_back({dashed.back().c_str(), o.value, o.help, {}});
    }
    // Added by hand, since --help is not among the tool's own options.
    table.push_back({"--help", nullptr, "show this text", {}});
    return out + "\noptions:\n" + sim::optionsHelp(table);
}

int runTool(const Tool& tool, int argc, char** argv) {
    std::string error;
    // Starts as a failure, so an exception that leaves dispatch early still ends with a nonzero
    // status.
    int status = kFailed;
    bool help = false;
    // The tools' own code reports by its results; what the standard library
    // throws (no memory, a file system refusal) still ends in one line.
    try {
        status = dispatch(tool, argc, argv, help, error);
        // The help goes to stdout as the result asked for, while failures go to stderr.
        if (status == 0 && help) std::fputs(toolHelp(tool).c_str(), stdout);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to come first to give this
        // wording.
        error = "out of memory";
    } catch (const std::exception& e) {
        error = e.what();
    }
    // "failed" stands in when a command returns a nonzero status without a reason.
    if (status != 0) std::fprintf(stderr, "%s: %s\n", tool.name, error.empty() ? "failed" : error.c_str());
    return status;
}

std::string utf8Of(std::int32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        s += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    } else {
        s += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return s;
}

}  // namespace toolkit
