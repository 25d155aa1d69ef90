// simload.h - loads a receiver's application image (a .tap file laid out as
// tapimage.h describes) into this process the way the receiver does: maps it
// at its link address, writes the host's version and the simulated services
// into its start table, and hands out its start-up routine (word 0) and event
// handler (word 7) for runApplication.
//
// An image runs only where the simulator itself runs on the receiver's CPU,
// that is in the 32-bit big-endian MIPS build (under qemu-mips on the desk).
// Elsewhere tapLoad still checks a file and refuses it at the end, since the
// services' addresses do not fit the start table's 32-bit words there.
//
//   sim::TapImage image;
//   std::string why;
//   sim::RunReport report;
//   if (sim::tapLoad("quilmaro.tap", image, why)) {  // else why says what is wrong, in one line
//       report = sim::runApplication(opts, image.start, image.eventHandler);
//       sim::tapUnload(image);
//   }
#ifndef TROVASK_SIM_SIMLOAD_H
#define TROVASK_SIM_SIMLOAD_H

#include "simhost.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace sim {

// What the simulated host writes into start-table word 10.
constexpr std::uint32_t kHostVersion = 0x0100;

struct TapImage {
    std::int32_t (*start)() = nullptr;  // word 0: clears the bss, binds the services, runs TAP_Main
    EventHandler eventHandler = nullptr;  // word 7
    std::uint32_t base = 0;               // link address, where the image is mapped
    std::uint32_t fileBytes = 0;          // bytes taken from the file
    std::uint32_t end = 0;                // word 9: end of the image with its bss
};

// Checks the file's header record and start table, maps the image and fills
// words 10-20. False with a one-line reason in why when the file is no image
// for this receiver or cannot be mapped; nothing stays mapped then.
bool tapLoad(const std::filesystem::path& file, TapImage& image, std::string& why);
// Unmaps a loaded image; its functions must not be called afterwards.
void tapUnload(TapImage& image);

// Word w of the start table of the image whose header record begins at
// record, high byte first as the receiver's CPU stores it.
std::uint32_t startWord(const std::uint8_t* record, std::uint32_t w);
// Stores value as that word, high byte first.
void setStartWord(std::uint8_t* record, std::uint32_t w, std::uint32_t value);
// The address of f as a start-table word; false when it does not fit 32 bits
// (on a 64-bit host, where an image can be checked and mapped but never run).
template <typename Function>
bool startWordOf(Function* f, std::uint32_t& word) {
    const auto address = reinterpret_cast<std::uintptr_t>(f);
    word = static_cast<std::uint32_t>(address);
    return address == word;
}

}  // namespace sim

#endif
