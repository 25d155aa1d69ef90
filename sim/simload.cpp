// simload.cpp - the receiver's loader on the simulated receiver.
#include "simload.h"

#include "tapimage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace sim {
namespace {

// Far more than any application of the receiver; bounds what a file can make us map.
constexpr std::uint32_t kMaxImageBytes = 16u << 20;

// Why the start table cannot describe the image in bytes, linked at base;
// empty when it can.
std::string checkStartTable(const std::vector<std::uint8_t>& bytes, std::uint32_t base) {
    // tapLoad has already held the size between TAP_HEADER_SIZE and kMaxImageBytes, so the cast
    // loses nothing and the header record is there to read.
    const std::uint32_t fileEnd = base + static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t textStart = base + TAP_HEADER_SIZE;
    const std::uint32_t textEnd = startWord(bytes.data(), TAP_START_TEXT_END);
    const std::uint32_t end = startWord(bytes.data(), TAP_START_IMAGE_END);
    // The end may lie past the file's bytes, the rest being bss. Testing end against fileEnd first
    // keeps end - base from wrapping below zero.
    if (end < fileEnd || end - base > kMaxImageBytes) return "word 9 (end of the image) lies outside the image";
    if (textEnd < textStart || textEnd > fileEnd) return "word 4 (end of the code) lies outside the file";
    for (std::uint32_t w : {TAP_START_ENTRY, TAP_START_MAIN, TAP_START_EVENT_HANDLER}) {
        const std::uint32_t a = startWord(bytes.data(), w);
        // These words become addresses to jump to, and MIPS instructions are 4 bytes on 4-byte
        // boundaries. textEnd itself is already outside, so an image with no code fails here even
        // though the check above lets textEnd equal textStart.
        if (a < textStart || a >= textEnd || a % 4 != 0) return "word " + std::to_string(w) + " is no address in the code";
    }
    const std::uint32_t got = startWord(bytes.data(), TAP_START_GOT), gotEnd = startWord(bytes.data(), TAP_START_GOT_END);
    // An empty table, with got equal to gotEnd, passes. Since got may not exceed gotEnd, testing
    // one against base and the other against fileEnd bounds both.
    if (got != startWord(bytes.data(), TAP_START_GOT_AGAIN) || got > gotEnd || got < base || gotEnd > fileEnd)
        return "words 2, 3 and 8 (the global offset table) do not describe a part of the file";
    const std::uint32_t fixup = startWord(bytes.data(), TAP_START_FIXUP);
    // Equal start and end mean an empty list. Only such images can run here, because tapLoad
    // copies the bytes without adjusting any address in them.
    if (fixup != startWord(bytes.data(), TAP_START_FIXUP_END))
        return "the image needs fixups, which this loader does not apply";
    if (fixup < base || fixup > end) return "words 5 and 6 (the fixups) lie outside the image";
    for (std::uint32_t w = TAP_START_HOST_VERSION; w < TAP_START_TABLE_WORDS; ++w)
        if (startWord(bytes.data(), w) != 0) return "start-table word " + std::to_string(w) + " is not zero in the file";
    return {};
}

}  // namespace

// Every check comes before the mapping, so a failed load leaves nothing mapped, image empty and
// the reason in why.
bool tapLoad(const std::filesystem::path& file, TapImage& image, std::string& why) {
    // This forgets an earlier image without unmapping it, so call tapUnload first when image still
    // holds one; otherwise its link address stays occupied and the new load fails.
    image = TapImage{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = file.string() + ": cannot be read";
        return false;
    }
    // Read in one go: a byte at a time through the stream's iterator took
    // most of a load of a small image.
    std::vector<std::uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // One read takes a std::streamsize, 32 bits on the receiver's CPU.
    const bool fits = size >= 0 && static_cast<std::uintmax_t>(size) <= std::uintmax_t{std::numeric_limits<std::streamsize>::max()};
    // An empty file skips the read and is refused below as shorter than the header.
    if (fits && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    }
    // A read that delivers fewer bytes than asked sets the stream's fail state, so a file that
    // shrank after its size was taken is refused too.
    if (!fits || !in) {
        why = file.string() + ": cannot be read";
        return false;
    }
    const auto fail = [&](const std::string& what) {
        why = file.string() + ": " + what;
        return false;
    };
    // The size checks must come first: the magic comparison and the start-table words read from
    // bytes without looking at its length.
    if (bytes.size() < TAP_HEADER_SIZE) return fail("shorter than the 1536-byte header record");
    if (bytes.size() > kMaxImageBytes) return fail("larger than any application image");
    if (std::memcmp(bytes.data(), "TFAPMIPS", 8) != 0) return fail("no application image (no \"TFAPMIPS\" magic)");
    const std::uint32_t base = TAP_IMAGE_LINK_ADDRESS;
    if (const std::string problem = checkStartTable(bytes, base); !problem.empty()) return fail(problem);

    // Words 10-20, the host's: its version, then the services in the order of tap.h.
    std::uint32_t host[TAP_START_FIRST_FREE - TAP_START_HOST_VERSION] = {kHostVersion};
    // host[i] ends up in word TAP_START_HOST_VERSION + i, so the order here decides which service
    // the application reaches through each word. The chain stops at the first address that does
    // not fit.
    const bool fit = startWordOf(TAP_MemAlloc, host[1]) && startWordOf(TAP_MemFree, host[2]) &&
                     startWordOf(TAP_Hdd_Fopen, host[3]) && startWordOf(TAP_Hdd_Fread, host[4]) &&
                     startWordOf(TAP_Hdd_Fclose, host[5]) && startWordOf(TAP_Osd_GetBaseInfo, host[6]) &&
                     startWordOf(TAP_SPrint, host[7]) && startWordOf(TAP_SystemProc, host[8]) &&
                     startWordOf(TAP_ExitNormal, host[9]) && startWordOf(TAP_EnterNormal, host[10]);
    if (!fit) return fail("the simulated services lie above 4 GiB, beyond the start table's 32-bit words");

    const std::uint32_t end = startWord(bytes.data(), TAP_START_IMAGE_END);
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages: with 4096-byte pages an image of 6145 bytes takes 8192.
    const std::size_t span = (std::size_t{end - base} + page - 1) / page * page;
    void* want = reinterpret_cast<void*>(std::uintptr_t{base});
    // The image's addresses are absolute, so no other place will do. MAP_FIXED_NOREPLACE fails
    // where something is mapped already, while plain MAP_FIXED would silently replace it. Kernels
    // that do not know the flag take the address as a mere hint, which is why got is compared with
    // want below.
    void* got = mmap(want, span, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED || got != want) {
        if (got != MAP_FAILED) munmap(got, span);
        char text[64];
        std::snprintf(text, sizeof text, "its link address 0x%08x cannot be mapped", base);
        return fail(text);
    }
    // The bss past the file's bytes stays as mapped: zero.
    auto* mapped = static_cast<std::uint8_t*>(got);
    // The copy fits, as checkStartTable refused an end before the file's last byte.
    std::memcpy(mapped, bytes.data(), bytes.size());
    // Only the mapped copy gets the host's words; bytes keeps the file's zeros there.
    for (std::uint32_t w = TAP_START_HOST_VERSION; w < TAP_START_FIRST_FREE; ++w)
        setStartWord(mapped, w, host[w - TAP_START_HOST_VERSION]);
    // The code was written as data; the CPU must fetch it fresh.
    __builtin___clear_cache(reinterpret_cast<char*>(mapped), reinterpret_cast<char*>(mapped + bytes.size()));

    image.base = base;
    image.fileBytes = static_cast<std::uint32_t>(bytes.size());
    image.end = end;
    // The word serves as a pointer unchanged because the image lies exactly at its link address.
    // Nothing of the application has run yet; that begins when the caller calls start.
    image.start = reinterpret_cast<std::int32_t (*)()>(std::uintptr_t{startWord(bytes.data(), TAP_START_ENTRY)});
    image.eventHandler = reinterpret_cast<EventHandler>(std::uintptr_t{startWord(bytes.data(), TAP_START_EVENT_HANDLER)});
    return true;
}

// Afterwards the image's start and eventHandler point into unmapped memory, so a handler given to
// setEventHandler must be replaced before the next event is delivered.
void tapUnload(TapImage& image) {
    // A base of 0 marks an image that is not mapped, so a second call does nothing.
    if (image.base == 0) return;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // This must round as tapLoad does, or pages would stay mapped and block the next load at the
    // same address.
    const std::size_t span = (std::size_t{image.end - image.base} + page - 1) / page * page;
    munmap(reinterpret_cast<void*>(std::uintptr_t{image.base}), span);
    image = TapImage{};
}

std::uint32_t startWord(const std::uint8_t* record, std::uint32_t w) {
    const std::uint8_t* at = record + TAP_START_TABLE_OFFSET + 4 * std::size_t{w};
    // Words are stored high byte first, whatever the host's own order: 12 34 56 78 in hexadecimal
    // reads as 0x12345678. Each byte is widened before its shift, as a byte of 0x80 or more moved
    // up 24 bits would overflow a signed int.
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// The inverse of startWord; each cast keeps just the low 8 bits of the shifted value. The record
// must be writable and reach past word w, since nothing here checks it.
void setStartWord(std::uint8_t* record, std::uint32_t w, std::uint32_t value) {
    std::uint8_t* at = record + TAP_START_TABLE_OFFSET + 4 * std::size_t{w};
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

}  // namespace sim
