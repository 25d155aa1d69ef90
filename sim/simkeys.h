// simkeys.h - the remote control's keys on the desk, in one table: the name
// each goes by (in the runners' options and recordings, the window's title,
// the web page), its code from host/remote_keys.h, and the keyboard keys that
// press it in the live window and on the web page.
//
//   for (const sim::RemoteKeyEntry& k : sim::remoteKeys())
//       std::printf("%s = %s (0x%X)\n", k.name, k.constant, static_cast<unsigned>(k.code));
//
// Keyboard keys are named as people read them, one vocabulary for the window
// and the page: a character key by its character ("M", "+", "5"), the others
// by name ("Enter", "Escape", "Backspace", "Up", "Down", "Left", "Right",
// "Page Up", "Page Down", "F1" ... "F4"), the keypad's with "Keypad " before
// ("Keypad 5", "Keypad Enter", "Keypad +").
#ifndef TROVASK_SIM_SIMKEYS_H
#define TROVASK_SIM_SIMKEYS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct RemoteKeyEntry {
    const char* name;                   // "ok", "vol+", "5"
    std::uint32_t code;                 // RKEY_OK, as param1 of a key event
    const char* constant;               // "RKEY_OK"
    std::vector<const char*> keyboard;  // the keyboard keys that press it, in the order docs list them
};

// Every key of the remote, digits first, in the order of their codes.
const std::vector<RemoteKeyEntry>& remoteKeys();
// The entry of a key name or of a code; null for none.
const RemoteKeyEntry* remoteKeyNamed(const std::string& name);
const RemoteKeyEntry* remoteKeyOfCode(std::uint32_t code);
// The remote key a keyboard key presses (a name of the vocabulary above); 0 for none.
std::uint32_t remoteKeyOfKeyboard(const std::string& keyboardKey);
// A code in hexadecimal as the table and the runners show one without a name: "0x2A".
std::string hexCode(std::uint32_t code);
// The key table as text for --help: each key's keyboard keys and its name,
// wrapped to lines of at most width characters, each begun with indent.
std::string remoteKeysHelp(std::size_t width, const char* indent);
// The key table as JSON for the web page: [{"name":"ok","code":65796,"keyboard":["Enter",...]}, ...].
std::string remoteKeysJson();
// The key table as docs/runners.md shows it: a Markdown table, one row per
// key, "| Keyboard | Name | Code |".
std::string remoteKeysMarkdown();

}  // namespace sim

#endif
