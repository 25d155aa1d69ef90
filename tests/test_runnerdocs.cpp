// test_runnerdocs.cpp - docs/runners.md and the remote's key table against
// the runners' kit: the option table against --help, the key table against
// the kit's, and the kit's table against host/remote_keys.h.
#include "remote_keys.h"
#include "simkeys.h"
#include "simrun.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream f(file);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// docs/runners.md, whose tables must say what the kit does.
std::string runnersDoc() { return slurp(fs::path(testkit::kSourceDir) / "docs" / "runners.md"); }

// The text with its Markdown code marks taken out.
std::string plain(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

TEST(RunnerDocs, OptionTableMatchesHelp) {
    const std::string doc = runnersDoc();
    const std::size_t start = doc.find("\n| Option | Meaning |\n");
    ASSERT_NE(start, std::string::npos) << "no option table in docs/runners.md";
    const std::size_t end = doc.find("\n\n", start + 1);
    // Each row: the options it explains (`--name VALUE`, ...), then what it says.
    std::map<std::string, std::string> rows;
    std::istringstream lines(doc.substr(start + 1, end - start - 1));
    std::string line;
    const std::regex option("`(--[a-z-]+(?: [^`]+)?)`");
    while (std::getline(lines, line)) {
        if (line.rfind("| `--", 0) != 0) continue;
        const std::size_t split = line.find(" | ", 2);
        const std::string names = line.substr(2, split - 2);
        for (std::sregex_iterator m(names.begin(), names.end(), option), none; m != none; ++m)
            rows[(*m)[1]] = plain(line.substr(split + 3));
    }
    sim::RunOptions unused;
    std::set<std::string> inHelp;
    const std::regex defaultIs("\\(default:? ([^;),]+)");
    for (const sim::Option& o : sim::runOptions(unused)) {
        const std::string name = std::string(o.name) + (o.value != nullptr ? std::string(" ") + o.value : "");
        SCOPED_TRACE(name);
        inHelp.insert(name);
        const auto row = rows.find(name);
        ASSERT_NE(row, rows.end()) << "docs/runners.md lacks " << name;
        std::string help = o.help;
        std::replace(help.begin(), help.end(), '\n', ' ');
        std::smatch d;
        if (std::regex_search(help, d, defaultIs)) {
            EXPECT_NE(row->second.find(d[1].str()), std::string::npos) << "--help's default is '" << d[1] << "'";
        }
    }
    for (const auto& row : rows) EXPECT_EQ(inHelp.count(row.first), 1u) << row.first << " is in the docs, not in --help";
}

TEST(RunnerDocs, KeyTableIsTheKitsTable) {
    const std::string table = sim::remoteKeysMarkdown();
    EXPECT_NE(runnersDoc().find("\n" + table + "\n"), std::string::npos)
        << "docs/runners.md should show the key table as sim::remoteKeysMarkdown() makes it:\n" << table;
}

// The key table: names and codes each once, every remote key of
// remote_keys.h in it, keyboard keys each pressing one remote key.
TEST(RemoteKeys, EveryKeyOnceWithItsNameCodeAndKeyboardKeys) {
    const auto& keys = sim::remoteKeys();
    std::set<std::string> names, keyboard;
    std::set<std::uint32_t> codes;
    for (const sim::RemoteKeyEntry& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(names.insert(k.name).second) << "name twice";
        EXPECT_TRUE(codes.insert(k.code).second) << "code twice";
        EXPECT_FALSE(k.keyboard.empty()) << "no keyboard key presses it";
        for (const char* key : k.keyboard) {
            EXPECT_TRUE(keyboard.insert(key).second) << key << " presses two remote keys";
            EXPECT_EQ(sim::remoteKeyOfKeyboard(key), k.code) << key;
        }
        std::uint32_t parsed = 0;
        EXPECT_TRUE(sim::parseKey(k.name, parsed));
        EXPECT_EQ(parsed, k.code);
        EXPECT_EQ(sim::keyName(k.code), k.name);
    }
    // The constants as host/remote_keys.h declares them, each value given or one past the last.
    const std::string header = slurp(fs::path(testkit::kSourceDir) / "host" / "remote_keys.h");
    const std::regex item(R"((RKEY_\w+)(\s*=\s*(0x[0-9A-Fa-f]+))?\s*,)");
    std::map<std::string, std::uint32_t> declared;
    std::uint32_t next = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), item); it != std::sregex_iterator(); ++it) {
        if ((*it)[3].matched) next = static_cast<std::uint32_t>(std::stoul((*it)[3].str(), nullptr, 16));
        declared[(*it)[1].str()] = next++;
    }
    std::map<std::string, std::uint32_t> inTable;
    for (const sim::RemoteKeyEntry& k : keys) inTable[k.constant] = k.code;
    EXPECT_EQ(inTable, declared);
    EXPECT_EQ(declared.size(), 28u);
    EXPECT_EQ(sim::remoteKeyOfKeyboard("Tab"), 0u);
    EXPECT_EQ(sim::keyName(0x2A), "0x2A");
    const std::string json = sim::remoteKeysJson();
    EXPECT_EQ(json.rfind("[{\"name\":\"0\",\"code\":65536,\"keyboard\":[\"0\",\"Keypad 0\"]},{\"name\":\"1\",", 0), 0u) << json;
    EXPECT_NE(json.find(",{\"name\":\"vol+\",\"code\":66304,\"keyboard\":[\"+\",\"=\",\"Keypad +\"]},"), std::string::npos) << json;
}

}  // namespace
