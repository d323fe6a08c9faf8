/*
 * Checks how the update server's address is read from ini text, first by the parser alone and then
 * through SimulatorFolder with real files. The parser cases are a table run as a parameterized
 * test, each giving a text and the value expected for one fixed section and key. An absent key
 * gives nullopt, which the parser keeps apart from a key that is present but empty.
 */
#include "core/korvala_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/simulator_folder.h"
#include "test_support/temp_dir.h"

namespace {

using namespace korvala;

struct IniCase {
    const char* name;
    const char* text;
    // nullopt means the key is not found, while "" means it is there with nothing after the equals
    // sign.
    std::optional<std::string> server;  // Server= of [Update]
};

class IniValueTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniValueTest, FindsTheKeyOfItsSection) {
    EXPECT_EQ(iniValue(GetParam().text, kUpdateSection, kUpdateServerKey), GetParam().server);
}

// The missing-key case holds two near misses: Servers, which only begins with the key, and Server
// without an equals sign.
const IniCase kIniCases[] = {
    {"plain", "[Update]\r\nServer=http://files.example:8080\r\n", "http://files.example:8080"},
    {"letter case and spaces", " [ update ] \r\n  SERVER = files.example \t\r\n", "files.example"},
    {"among other sections", "[Paths]\r\nServer=wrong\r\n[Update]\r\nTimeout=5\r\nServer=right\r\n[Other]\r\n", "right"},
    {"first occurrence counts", "[Update]\r\nServer=first\r\n[Update]\r\nServer=second\r\n", "first"},
    {"value keeps its own =", "[Update]\nServer=http://h/v?a=b\n", "http://h/v?a=b"},
    {"comments and LF ends", "; where updates come from\n[Update]\n;Server=commented\nServer=h\n", "h"},
    {"last line without an end", "[Update]\r\nServer=h", "h"},
    {"byte-order mark", "\xEF\xBB\xBF[Update]\r\nServer=h\r\n", "h"},
    {"present but empty", "[Update]\r\nServer=\r\n", ""},
    {"missing key", "[Update]\r\nServers=h\r\nServer\r\n", std::nullopt},
    {"key of another section", "[Other]\r\nServer=h\r\n", std::nullopt},
    {"key before every section", "Server=h\r\n[Update]\r\n", std::nullopt},
    {"unclosed section name", "[Update\r\nServer=h\r\n", std::nullopt},
    {"empty text", "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniValueTest, ::testing::ValuesIn(kIniCases), [](const auto& info) {
    std::string name = info.param.name;
    // Test names can't hold spaces or signs, so "byte-order mark" becomes byte_order_mark. Case
    // names must stay distinct after this change.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(KorvalaIniTest, TheServerComesFromTheFileInTheSimulatorsFolder) {
    vx::test::TempDir dir;
    SimulatorFolder folder(dir.root());
    EXPECT_EQ(folder.updateServer(), std::nullopt);  // no file: no check

    // Written on Windows: any letter case in the name, Windows-1251 text kept as bytes.
    std::ofstream(std::filesystem::path(dir.root()) / "KORVALA.INI", std::ios::binary)
        << "[Update]\r\nServer=http://\xEF\xE8\xF1\xFC\xEC\xE0.example\r\n";
    // The bytes come back exactly as written, with no conversion to UTF-8, and the capitals in the
    // file name do not matter.
    EXPECT_EQ(folder.updateServer(), std::optional<std::string>("http://\xEF\xE8\xF1\xFC\xEC\xE0.example"));

    // Opening the stream again empties the file first, so the section is now there without its
    // key.
    std::ofstream(std::filesystem::path(dir.root()) / "KORVALA.INI", std::ios::binary) << "[Update]\r\n";
    EXPECT_EQ(folder.updateServer(), std::nullopt);

    // A folder of that name is no settings file.
    std::filesystem::remove(std::filesystem::path(dir.root()) / "KORVALA.INI");
    // The file has to be removed first, or on a case-sensitive file system both names would exist
    // and the folder would not be tested alone.
    std::filesystem::create_directory(std::filesystem::path(dir.root()) / "Korvala.ini");
    EXPECT_EQ(folder.updateServer(), std::nullopt);
}

}  // namespace
