// simkeys.cpp - the remote control's keys on the desk.
#include "simkeys.h"

#include "remote_keys.h"

#include <cstdio>

namespace sim {
namespace {

// The code and the constant's name from the one constant.
#define TROVASK_KEY(name, constant, ...) \
    RemoteKeyEntry { name, constant, #constant, { __VA_ARGS__ } }

}  // namespace

// No leading zeros are added, so 42 gives "0x2A" and 0 gives "0x0".
std::string hexCode(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(code));
    return text;
}

// The table is built on the first call and kept until the program ends, so the entry pointers that
// remoteKeyNamed and remoteKeyOfCode hand out stay valid and belong to the table, not to the
// caller.
const std::vector<RemoteKeyEntry>& remoteKeys() {
    static const std::vector<RemoteKeyEntry> keys = {
        TROVASK_KEY("0", RKEY_0, "0", "Keypad 0"),
        TROVASK_KEY("1", RKEY_1, "1", "Keypad 1"),
        TROVASK_KEY("2", RKEY_2, "2", "Keypad 2"),
        TROVASK_KEY("3", RKEY_3, "3", "Keypad 3"),
        TROVASK_KEY("4", RKEY_4, "4", "Keypad 4"),
        TROVASK_KEY("5", RKEY_5, "5", "Keypad 5"),
        TROVASK_KEY("6", RKEY_6, "6", "Keypad 6"),
        TROVASK_KEY("7", RKEY_7, "7", "Keypad 7"),
        TROVASK_KEY("8", RKEY_8, "8", "Keypad 8"),
        TROVASK_KEY("9", RKEY_9, "9", "Keypad 9"),
        TROVASK_KEY("up", RKEY_UP, "Up"),
        TROVASK_KEY("down", RKEY_DOWN, "Down"),
        TROVASK_KEY("left", RKEY_LEFT, "Left"),
        TROVASK_KEY("right", RKEY_RIGHT, "Right"),
        TROVASK_KEY("ok", RKEY_OK, "Enter", "Keypad Enter"),
        TROVASK_KEY("exit", RKEY_EXIT, "Escape", "Backspace"),
        TROVASK_KEY("menu", RKEY_MENU, "M"),
        TROVASK_KEY("info", RKEY_INFO, "I"),
        TROVASK_KEY("red", RKEY_RED, "F1", "R"),
        TROVASK_KEY("green", RKEY_GREEN, "F2", "G"),
        TROVASK_KEY("yellow", RKEY_YELLOW, "F3", "Y"),
        TROVASK_KEY("blue", RKEY_BLUE, "F4", "B"),
        // '+' sits on the '=' key of many keyboards and on a key of its own on others.
        TROVASK_KEY("vol+", RKEY_VOL_UP, "+", "=", "Keypad +"),
        TROVASK_KEY("vol-", RKEY_VOL_DOWN, "-", "Keypad -"),
        TROVASK_KEY("ch+", RKEY_CH_UP, "Page Up"),
        TROVASK_KEY("ch-", RKEY_CH_DOWN, "Page Down"),
        TROVASK_KEY("mute", RKEY_MUTE, "S"),
        TROVASK_KEY("power", RKEY_POWER, "P"),
    };
    return keys;
}

#undef TROVASK_KEY

// The comparison is exact, case included: "ok" finds an entry, "OK" yields null.
const RemoteKeyEntry* remoteKeyNamed(const std::string& name) {
    for (const RemoteKeyEntry& k : remoteKeys())
        if (name == k.name) return &k;
    return nullptr;
}

const RemoteKeyEntry* remoteKeyOfCode(std::uint32_t code) {
    for (const RemoteKeyEntry& k : remoteKeys())
        if (k.code == code) return &k;
    return nullptr;
}

// Several keyboard keys can lead to one code, as "+", "=" and "Keypad +" all do for "vol+".
// Letters count only as the table writes them: "M" finds the menu key, "m" yields 0. Should two
// entries share a keyboard key, the earlier one wins.
std::uint32_t remoteKeyOfKeyboard(const std::string& keyboardKey) {
    for (const RemoteKeyEntry& k : remoteKeys())
        for (const char* key : k.keyboard)
            if (keyboardKey == key) return k.code;
    return 0;
}

std::string remoteKeysHelp(std::size_t width, const char* indent) {
    // out collects the finished lines and line the one being filled; a line no longer than indent
    // holds no item yet.
    std::string out, line = indent;
    for (const RemoteKeyEntry& k : remoteKeys()) {
        std::string item;
        for (const char* key : k.keyboard) item += (item.empty() ? "" : ", ") + std::string(key);
        item += std::string(" = ") + k.name + ";";
        // The 1 is the space before the item. With width 40 and a two-space indent, "0, Keypad 0 =
        // 0;" makes 18 characters, the next item 35, and a third would make 52, so it starts a new
        // line. An item too wide for any line still gets one to itself, without an empty line
        // before it.
        if (line.size() > std::string(indent).size() && line.size() + 1 + item.size() > width) {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() > std::string(indent).size() ? " " : "") + item;
    }
    return out + line + "\n";
}

std::string remoteKeysJson() {
    std::string out = "[";
    for (const RemoteKeyEntry& k : remoteKeys()) {
        // A size above 1 means an entry already follows the "[", so a comma is due. Names and
        // keyboard keys go in unescaped: a table entry must hold no quote or backslash.
        out += std::string(out.size() > 1 ? "," : "") + "{\"name\":\"" + k.name + "\",\"code\":" + std::to_string(k.code) +
               ",\"keyboard\":[";
        for (std::size_t i = 0; i < k.keyboard.size(); ++i)
            out += std::string(i > 0 ? "," : "") + "\"" + k.keyboard[i] + "\"";
        out += "]}";
    }
    return out + "]";
}

std::string remoteKeysMarkdown() {
    std::string out = "| Keyboard | Name | Code |\n|---|---|---|\n";
    for (const RemoteKeyEntry& k : remoteKeys()) {
        std::string keys;
        // The first key opens the cell without a comma; an entry with two keys yields both in code
        // marks, separated by a comma.
        for (const char* key : k.keyboard) keys += (keys.empty() ? "`" : ", `") + std::string(key) + "`";
        out += "| " + keys + " | `" + k.name + "` | `" + k.constant + "` (" + hexCode(k.code) + ") |\n";
    }
    return out;
}

}  // namespace sim
