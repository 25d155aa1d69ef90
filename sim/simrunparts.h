// simrunparts.h - what the files of the runners' kit (simoptions, simscript,
// simrun) share and nothing else uses.
#ifndef TROVASK_SIM_SIMRUNPARTS_H
#define TROVASK_SIM_SIMRUNPARTS_H

#include <cstdint>
#include <string>

namespace sim {

#if defined(TROVASK_NO_WINDOW_HERE)
inline const char* const kNoWindow = "--window: the window is a desk feature; run a native build for it";
#elif !defined(TROVASK_HAVE_SDL2)
inline const char* const kNoWindow = "--window: this build has no SDL2; install it with ./scripts/deps.sh libsdl2-dev and build again";
#endif

// A call number from 1 ("end" too, as kAtEnd, when allowEnd); false for anything else.
bool parseCallNumber(const std::string& text, std::uint64_t& call, bool allowEnd);
// "N:REST" -> N and REST.
bool splitCall(const std::string& text, std::string& head, std::string& rest);

}  // namespace sim

#endif
