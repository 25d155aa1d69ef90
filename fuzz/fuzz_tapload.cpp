// fuzz_tapload.cpp - an arbitrary file loaded as the receiver's application
// image: either refused with a one-line reason and nothing left mapped, or
// mapped at its link address with every word the linker writes into the start
// table (0-9) inside the image, its entry points in the code and the host's
// words (10-20) filled in; unloading leaves nothing mapped. Nothing of the
// image is run. The input is the file.
#include "fuzzkit.h"
#include "simload.h"
#include "tapimage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

// Far beyond what a loaded image may span: what must be free after a refusal.
constexpr std::size_t kProbeBytes = std::size_t{17} << 20;

std::uint32_t wordAt(std::uint32_t base, std::uint32_t word) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(std::uintptr_t{base}) + TAP_START_TABLE_OFFSET + 4 * word;
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// True when no page of the link address range is mapped.
bool nothingMapped() {
    void* want = reinterpret_cast<void*>(std::uintptr_t{TAP_IMAGE_LINK_ADDRESS});
    void* got = mmap(want, kProbeBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) return false;
    munmap(got, kProbeBytes);
    return got == want;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of this process's own, removed when the process ends.
    static const sim::TempFolder folder("trovask-fuzz-tapload");
    fuzzkit::check(folder.write("app.tap", data, size), "the fuzz input is written to the folder");
    fuzzkit::begin(0);

    sim::TapImage image;
    std::string why;
    if (!sim::tapLoad(folder.path() / "app.tap", image, why)) {
        fuzzkit::check(!why.empty() && why.find('\n') == std::string::npos, "a refusal gives one line of reason");
        fuzzkit::check(image.start == nullptr && image.base == 0, "a refused file hands out nothing");
        fuzzkit::check(nothingMapped(), "a refused file leaves nothing mapped");
        fuzzkit::end("fuzz_tapload");
        return 0;
    }
    const std::uint32_t base = image.base, end = image.end;
    fuzzkit::check(base == TAP_IMAGE_LINK_ADDRESS && image.fileBytes == size && end >= base + size,
                   "the image lies at its link address and holds the whole file");
    for (std::uint32_t w = 0; w < TAP_START_HOST_VERSION; ++w) {
        const std::uint32_t v = wordAt(base, w);
        fuzzkit::check(v >= base && v <= end, "every word the linker writes lies inside the image");
    }
    const std::uint32_t textEnd = wordAt(base, TAP_START_TEXT_END);
    for (std::uint32_t w : {TAP_START_ENTRY, TAP_START_MAIN, TAP_START_EVENT_HANDLER}) {
        const std::uint32_t v = wordAt(base, w);
        fuzzkit::check(v >= base + TAP_HEADER_SIZE && v < textEnd && v % 4 == 0, "entry points lie in the code");
    }
    fuzzkit::check(reinterpret_cast<std::uintptr_t>(image.start) == wordAt(base, TAP_START_ENTRY) &&
                       reinterpret_cast<std::uintptr_t>(image.eventHandler) == wordAt(base, TAP_START_EVENT_HANDLER),
                   "the start-up routine and the handler handed out are words 0 and 7");
    fuzzkit::check(wordAt(base, TAP_START_HOST_VERSION) == sim::kHostVersion &&
                       wordAt(base, TAP_START_HDD_FREAD) == reinterpret_cast<std::uintptr_t>(TAP_Hdd_Fread) &&
                       wordAt(base, TAP_START_ENTER_NORMAL) == reinterpret_cast<std::uintptr_t>(TAP_EnterNormal),
                   "the host's words are filled in");
    sim::tapUnload(image);
    fuzzkit::check(nothingMapped(), "an unloaded image leaves nothing mapped");
    fuzzkit::end("fuzz_tapload");
    return 0;
}
