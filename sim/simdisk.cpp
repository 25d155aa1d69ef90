// simdisk.cpp - the simulated receiver's disk behind the TAP_Hdd_ services:
// a folder or a disk in memory, bare names only, the read result a host
// might give and the bytes past a file's end; the temporary folders of tests.
#include "simhost.h"

#include "simhostparts.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <unordered_map>

namespace sim {
namespace {

// The runners always name a disk; a test that names none sees the current folder.
std::filesystem::path defaultDisk() {
    if (const char* env = std::getenv("TROVASK_DISK"); env != nullptr && *env != '\0') return env;
    return ".";
}

using FileBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Disk {
    std::filesystem::path folder = defaultDisk();
    bool inMemory = false;
    std::unordered_map<std::string, FileBytes> files;  // the disk in memory
    int openFiles = 0;
    ReadResult readResult = kDefaultReadResult;
    PastEnd pastEnd = kDefaultPastEnd;
    std::vector<std::string> notFound;
};

Disk& disk() {
    static Disk d;
    return d;
}

// A bare name can never leave the disk folder: no separators, no "..", and a
// symbolic link inside the folder must not lead out of it either.
bool nameIsSafe(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
    if (std::strstr(name, "..") != nullptr) return false;
    return true;
}

}  // namespace
}  // namespace sim

// A file of the folder (stream) or of the disk in memory (bytes).
struct TapFile {
    std::FILE* stream;
    sim::FileBytes bytes;
    std::uint64_t position;  // moves over every byte asked for, past the end too
};

namespace sim {
namespace {

TapFile* openOnDisk(const char* name) {
    if (!nameIsSafe(name)) return nullptr;
    if (disk().inMemory) {
        const auto it = disk().files.find(name);
        if (it == disk().files.end()) return nullptr;
        ++disk().openFiles;
        return new TapFile{nullptr, it->second, 0};
    }
    std::error_code ec;
    const auto folder = std::filesystem::canonical(disk().folder, ec);
    if (ec) return nullptr;
    const auto target = std::filesystem::canonical(folder / name, ec);
    if (ec || target.parent_path() != folder || !std::filesystem::is_regular_file(target, ec)) return nullptr;
    std::FILE* stream = std::fopen(target.c_str(), "rb");
    if (stream == nullptr) return nullptr;
    ++disk().openFiles;
    return new TapFile{stream, nullptr, 0};
}

// The byte a read past the end leaves at that file offset: the same for the
// same offset whatever was read before, so every run and every read-result
// convention sees the same bytes.
std::uint8_t junkByte(std::uint64_t offset) {
    const std::uint64_t h = (offset + 1) * 0x9E3779B97F4A7C15u;
    return static_cast<std::uint8_t>(h >> 56);
}

TapFile* hddFopen(const char* name) {
    TapFile* file = openOnDisk(name);
    if (file == nullptr && name != nullptr) {
        std::vector<std::string>& missing = disk().notFound;
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.emplace_back(name);
    }
    return file;
}

std::uint32_t hddFread(void* buf, std::uint32_t size, std::uint32_t count, TapFile* file) {
    std::uint64_t got = 0;
    std::uint64_t want = 0;
    if (file != nullptr && buf != nullptr) {
        want = std::min<std::uint64_t>(std::uint64_t{size} * count, std::numeric_limits<std::size_t>::max());
        auto* bytes = static_cast<std::uint8_t*>(buf);
        if (file->stream != nullptr) {
            got = std::fread(bytes, 1, static_cast<std::size_t>(want), file->stream);
        } else {
            // As fread: the bytes from the position on, none once it is past the end.
            const std::uint64_t length = file->bytes->size();
            got = file->position < length ? std::min(want, length - file->position) : 0;
            if (got != 0)
                std::memcpy(bytes, file->bytes->data() + static_cast<std::size_t>(file->position),
                            static_cast<std::size_t>(got));
        }
        if (disk().pastEnd == PastEnd::Junk)
            for (std::uint64_t k = got; k < want; ++k) bytes[k] = junkByte(file->position + k);
        file->position += want;
    }
    const std::uint64_t items = size == 0 ? 0 : got / size;
    switch (disk().readResult) {
        case ReadResult::Bytes:
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(got, UINT32_MAX));
        case ReadResult::Items:
            return static_cast<std::uint32_t>(items);
        case ReadResult::Zero:
            return 0;
        case ReadResult::Junk:
            break;
    }
    // Never a value that could pass for a count by luck.
    std::uint32_t v = nextJunk();
    while (v == got || v == items || v == want || v == count) v = nextJunk();
    return v;
}

void hddFclose(TapFile* file) {
    if (file == nullptr) return;
    if (file->stream != nullptr) std::fclose(file->stream);
    --disk().openFiles;
    delete file;
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
    static std::uint64_t made = 0;
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    std::random_device rd;
    path_ = base / (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(++made) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool TempFolder::write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    std::ofstream f(path_ / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return bool(f);
}

void diskSetFolder(const std::filesystem::path& folder) {
    disk().folder = folder;
    disk().inMemory = false;
    disk().files.clear();
}

void diskUseMemory() {
    disk().inMemory = true;
    disk().files.clear();
}

bool diskInMemory() { return disk().inMemory; }

void diskPut(const std::string& name, const std::uint8_t* data, std::size_t size) {
    disk().files[name] = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
}
const std::filesystem::path& diskFolder() { return disk().folder; }
int diskOpenFiles() { return disk().openFiles; }
const std::vector<std::string>& diskNotFound() { return disk().notFound; }

void diskSetReadResult(ReadResult result) { disk().readResult = result; }
ReadResult diskReadResult() { return disk().readResult; }
void diskSetPastEnd(PastEnd pastEnd) { disk().pastEnd = pastEnd; }

const char* readResultName(ReadResult result) {
    switch (result) {
        case ReadResult::Bytes: return "bytes";
        case ReadResult::Items: return "items";
        case ReadResult::Zero: return "zero";
        case ReadResult::Junk: return "junk";
    }
    return "?";
}

bool parseReadResult(const std::string& name, ReadResult& result) {
    for (ReadResult r : kReadResults)
        if (name == readResultName(r)) {
            result = r;
            return true;
        }
    return false;
}

void diskRestart() {
    diskSetFolder(defaultDisk());
    disk().readResult = kDefaultReadResult;
    disk().pastEnd = kDefaultPastEnd;
    disk().notFound.clear();
}

}  // namespace sim

extern "C" {
TapFile* (*TAP_Hdd_Fopen)(const char*) = sim::hddFopen;
std::uint32_t (*TAP_Hdd_Fread)(void*, std::uint32_t, std::uint32_t, TapFile*) = sim::hddFread;
void (*TAP_Hdd_Fclose)(TapFile*) = sim::hddFclose;
}
