// simnoise.cpp - the busy host's events and the check of every result.
#include "simnoise.h"

#include "simkeys.h"
#include "simrun.h"

namespace sim {
namespace {

Noise* _attached;

std::uint32_t noisyHandler(std::uint16_t event, std::uint32_t param1) {
    return _attached != nullptr ? _attached->deliver(event, param1) : param1;
}

// Codes a handler that compares carelessly would take for a key.
constexpr std::uint16_t kNearKey[] = {0x0000, 0x00FF, 0x0101, 0x01FF, 0x8100, 0xFFFF};

}  // namespace

Noise::Noise(std::uint64_t seed) : seed_(seed), state_(seed) {}

Noise::~Noise() { detach(); }

EventHandler Noise::attach(EventHandler handler) {
    if (_attached != nullptr) _attached->detach();
    _attached = this;
    inner_ = handler;
    return noisyHandler;
}

void Noise::detach() {
    if (_attached == this) _attached = nullptr;
    inner_ = nullptr;
}

// splitmix64: a few lines, the same numbers on every host for one seed.
std::uint64_t Noise::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// One time in oneIn, 1 to most events: any code but a key's, any param1,
// the remote's key codes and 0 among them often, as a careless handler
// would take them for a key.
void Noise::burst(std::uint64_t oneIn, std::uint64_t most) {
    const std::uint64_t r = next();
    if (r % oneIn != 0) return;
    const std::uint64_t count = 1 + (r >> 16) % most;
    const std::vector<RemoteKeyEntry>& keys = remoteKeys();
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t e = next();
        auto event = static_cast<std::uint16_t>(e % 8 == 0 ? kNearKey[static_cast<std::size_t>((e >> 3) % std::size(kNearKey))] : (e >> 3) & 0xFFFF);
        if (event == TAP_EVENT_KEY) ++event;
        const std::uint64_t p = next();
        std::uint32_t param1 = static_cast<std::uint32_t>(p >> 32);
        switch (p % 8) {
            case 0: case 1: case 2: param1 = keys[static_cast<std::size_t>((p >> 3) % keys.size())].code; break;
            case 3: param1 = 0; break;
            case 4: param1 = TAP_EVENT_KEY; break;
            default: break;
        }
        ++events_;
        pass(event, param1);
    }
}

std::uint32_t Noise::pass(std::uint16_t event, std::uint32_t param1) {
    const std::uint32_t result = inner_ != nullptr ? inner_(event, param1) : param1;
    const bool key = event == TAP_EVENT_KEY;
    const std::uint32_t expected = key ? 0 : param1;
    if (result == expected) return result;
    if (wrong_++ < kMaxReports) {
        const std::string what = key ? "key event with param1 " + keyName(param1)
                                     : "event " + hexCode(event) + " with param1 " + hexCode(param1);
        reports_.push_back("call " + std::to_string(systemProcCalls()) + ": " + what + " came back " + hexCode(result) +
                           ", not " + hexCode(expected));
    }
    return result;
}

void Noise::atCall(std::uint64_t) { burst(4, 3); }

std::uint32_t Noise::deliver(std::uint16_t event, std::uint32_t param1) {
    const std::uint32_t result = pass(event, param1);
    if (event == TAP_EVENT_KEY) burst(2, 2);
    return result;
}

std::string Noise::summary() const {
    std::string line = "noise: seed " + std::to_string(seed_) + ", " + std::to_string(events_) + " event" +
                       (events_ == 1 ? "" : "s") + " other than keys, ";
    if (wrong_ == 0) return line + "every result right";
    return line + std::to_string(wrong_) + " result" + (wrong_ == 1 ? "" : "s") + " wrong";
}

}  // namespace sim
