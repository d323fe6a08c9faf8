/*
 * Runs SimulatorFolder against a real temporary directory, so that lookup, links and failed writes
 * meet the actual file system. A test builds its files with write, calls the folder, and where
 * bytes matter reads them back with read. Settings pass through a SettingsTable: they are read or
 * parsed, changed and written. The other calls look up names without regard to letter case or
 * encoding and return lists, lines or parsed scenarios. Missing files end in an IoError for
 * settings, scenarios and languages, but in an empty optional for stations.
 */
#include "core/simulator_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/file_io.h"
#include "test_support/file_size_limit.h"
#include "test_support/temp_dir.h"

namespace {

using namespace korvala;
namespace fs = std::filesystem;

class SimulatorFolderTest : public ::testing::Test {
protected:
    // Must stay above folder: members are initialised in the order of declaration, and folder
    // takes its root from dir. Each test gets a new fixture and so its own directory.
    vx::test::TempDir dir;
    SimulatorFolder folder{dir.root()};

    // Missing parent folders are made on the way, so writing an empty file is also how a test
    // creates a folder.
    void write(const std::string& relative, const std::string& text) {
        fs::path p = fs::path(dir.root()) / relative;
        fs::create_directories(p.parent_path());
        // Binary mode keeps the line ends as given. The unnamed stream closes at the end of the
        // statement, so the bytes are in the file before the test goes on.
        std::ofstream(p, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    std::string read(const std::string& relative) {
        std::ifstream in(fs::path(dir.root()) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Directory iteration has no fixed order, so lists with more than one name are sorted before
    // they are compared.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(SimulatorFolderTest, PathsIgnoreLetterCaseAndTakeBackslashes) {
    write("Data/M62/0123/x", "");
    // Each part found takes the spelling it has on disk. A part with no match, like "none" below,
    // keeps the spelling of the request.
    EXPECT_EQ(folder.path("data\\m62\\0123"), dir.root() + "/Data/M62/0123");
    EXPECT_EQ(folder.locomotiveNumbers("data\\m62"), std::vector<std::string>{"0123"});
    EXPECT_EQ(folder.path("data\\none"), dir.root() + "/Data/none");
}

TEST_F(SimulatorFolderTest, AMissingSettingsFileIsAnInputOutputErrorWithTheSystemText) {
    // Caught by hand because the message matters too: it has to name the file and give the
    // system's reason.
    try {
        folder.readSettings();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("Settings.ini: No such file or directory"), std::string::npos) << e.what();
    }
}

TEST_F(SimulatorFolderTest, SettingsAreReplacedWholeAndAFailedWriteKeepsTheOldFile) {
    write("Settings.ini", "Hour=7 morning\r\n");
    SettingsTable table = folder.readSettings();
    table.set("Hour", std::string(50, '9'));
    {
        // The new text is 57 bytes: 5 for "Hour=", 50 nines and the line end, well past 10. The
        // block ends the limit before the second write.
        vx::test::FileSizeLimit limit(10);
        EXPECT_THROW(folder.writeSettings(table), IoError);
    }
    EXPECT_EQ(read("Settings.ini"), "Hour=7 morning\r\n");
    // One entry means that Settings.ini is alone in the folder; a temporary file left by the
    // failed write would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1) << "temporary file left";

    folder.writeSettings(table);
    EXPECT_EQ(read("Settings.ini"), "Hour=" + std::string(50, '9') + "\r\n");
}

// A settings file kept elsewhere and linked in stays linked: the target takes
// the new text, atomically, and no temporary file is left beside the link.
TEST_F(SimulatorFolderTest, SettingsWriteThroughSymbolicLinks) {
    write("shared/real.ini", "Hour=7\r\n");
    const fs::path link = fs::path(dir.root()) / "Settings.ini";
    fs::create_symlink("hop.ini", link);                      // relative, through a second link
    // Relative targets count from the folder that holds the link, so the write has to resolve each
    // hop in turn: Settings.ini, hop.ini, shared/real.ini.
    fs::create_symlink("shared/real.ini", fs::path(dir.root()) / "hop.ini");
    SettingsTable table = folder.readSettings();
    table.set("Hour", "9");
    folder.writeSettings(table);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(fs::path(dir.root()) / "hop.ini"));
    EXPECT_EQ(read("shared/real.ini"), "Hour=9\r\n");
    // This counts the folder of the target, where real.ini must be alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root() + "/shared"), fs::directory_iterator()), 1)
        << "temporary file left";

    // An absolute target, and a link that leads nowhere yet: the target is made.
    fs::remove(link);
    // Removing the link left its target alone; the new link skips hop.ini and names a file that
    // does not exist yet.
    fs::create_symlink(dir.root() + "/shared/new.ini", link);
    folder.writeSettings(table);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read("shared/new.ini"), "Hour=9\r\n");

    // A loop of links is an error, and nothing is written.
    fs::remove(link);
    fs::create_symlink("Settings.ini", link);
    EXPECT_THROW(folder.writeSettings(table), IoError);
    // is_symlink looks at the link itself without following it, so it works on a loop, and it
    // would be false had a plain file replaced the link.
    EXPECT_TRUE(fs::is_symlink(link));
}

// The system follows 40 links in a row and no more; so does the write.
TEST_F(SimulatorFolderTest, SettingsFollowAsManyLinksAsTheSystemDoes) {
    // The two counts stand on either side of the limit: 40 links must work and 41 must fail.
    for (const int links : {40, 41}) {
        const std::string sub = "chain" + std::to_string(links);
        write(sub + "/real.ini", "Hour=7\r\n");
        for (int i = 0; i < links; ++i) {
            // The chain starts at Settings.ini and runs over hop1, hop2 and so on. For 40 links
            // the last is hop39, which points to real.ini.
            const std::string name = i == 0 ? "Settings.ini" : "hop" + std::to_string(i);
            const std::string next = i + 1 == links ? "real.ini" : "hop" + std::to_string(i + 1);
            fs::create_symlink(next, fs::path(dir.root()) / sub / name);
        }
        const SimulatorFolder chained(dir.root() + "/" + sub);
        const SettingsTable table = SettingsTable::parse("Hour=9\r\n");
        if (links == 40) {
            chained.writeSettings(table);
            EXPECT_EQ(read(sub + "/real.ini"), "Hour=9\r\n");
        } else {
            EXPECT_THROW(chained.writeSettings(table), IoError);
            // Read by its own name, not through the chain, which is too long to open.
            EXPECT_EQ(read(sub + "/real.ini"), "Hour=7\r\n");
        }
        EXPECT_TRUE(fs::is_symlink(fs::path(dir.root()) / sub / "Settings.ini"));
    }
}

// Windows data unpacked without converting names: folders whose names are
// Windows-1251 bytes are found by the names they show.
TEST_F(SimulatorFolderTest, Windows1251NamesAreFoundByTheNameTheyShow) {
    const std::string moskva = "\xCC\xEE\xF1\xEA\xE2\xE0";  // Москва in Windows-1251
    write("routes/" + moskva + "/start_kilometers.dat", "A 0 1\r\n");
    write("routes/" + moskva + "/scenaries/" + moskva + ".sc1", "*\t12\r\n");
    // Listing returns the bytes as they are on disk; the lookups below take either those bytes or
    // the UTF-8 name.
    EXPECT_EQ(folder.routes(), std::vector<std::string>{moskva});
    EXPECT_EQ(folder.stationLines("Москва").value(), std::vector<std::string>{"A 0 1"});
    EXPECT_EQ(folder.stationLines(moskva).value(), std::vector<std::string>{"A 0 1"});
    EXPECT_EQ(folder.readScenario("Москва", "Москва.sc1").field(2), "12");
    // Letter case, backslash and encoding are all resolved in one path, and the result has the
    // spelling on disk.
    EXPECT_EQ(folder.path("ROUTES\\Москва"), dir.root() + "/routes/" + moskva);
    // The whole name must match; its first four letters find nothing.
    EXPECT_FALSE(folder.stationLines("Моск").has_value());
}

TEST_F(SimulatorFolderTest, CataloguesKeepEmptyLinesAndListsTakeOnlyTheirKind) {
    write("locos.ini", "M62\r\n\r\nED4m\r\n");
    // The blank line keeps its place, so the entries after it do not move up.
    EXPECT_EQ(folder.locomotiveCatalogue(), (std::vector<std::string>{"M62", "", "ED4m"}));
    write("lang/Russian.lng", "");
    write("lang/English.LNG", "");
    write("lang/readme.txt", "");
    fs::create_directories(fs::path(dir.root()) / "lang/folder.lng");
    // The ending is compared without letter case, and folder.lng is left out because it is a
    // folder.
    EXPECT_EQ(sorted(folder.languageFiles()), (std::vector<std::string>{"English.LNG", "Russian.lng"}));
    write("data/pass_wags/KUPE/a", "");
    write("data/pass_wags/file", "");
    EXPECT_EQ(folder.wagonTypes(false), std::vector<std::string>{"KUPE"});
    // The other kind of wagon has no folder here, which gives an empty list and no error.
    EXPECT_TRUE(folder.wagonTypes(true).empty());
}

TEST_F(SimulatorFolderTest, StationsAreMissingWithoutTheirFile) {
    write("routes/A/start_kilometers.dat", "Moskva 0 84000\r\nKlin 84000 0\r\n");
    fs::create_directories(fs::path(dir.root()) / "routes/B");
    EXPECT_EQ(sorted(folder.routes()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(folder.stationLines("A").value(), (std::vector<std::string>{"Moskva 0 84000", "Klin 84000 0"}));
    // Route B is listed although it has no station file; the empty optional tells that apart from
    // a file with no lines.
    EXPECT_FALSE(folder.stationLines("B").has_value());
}

TEST_F(SimulatorFolderTest, ScenariosFollowTheDirectionAndSavedGamesTheirScenario) {
    write("routes/A/scenaries/Fast.sc1", "*\t12\r\nignored\r\n");
    write("routes/A/scenaries/Back.sc2", "1462\r\n");
    // A saved game names its scenario on its first line, so reading it yields the fields of
    // Fast.sc1.
    write("routes/A/scenaries/game_saved.sc1", "Fast.sc1\r\nposition data\r\n");
    write("routes/A/scenaries/loop_saved.sc1", "loop_saved.sc1\r\n");
    // Direction 1 takes the .sc1 files and direction 2 the .sc2 ones; saved games are listed with
    // the rest.
    EXPECT_EQ(sorted(folder.scenarioFiles("A", 1)),
              (std::vector<std::string>{"Fast.sc1", "game_saved.sc1", "loop_saved.sc1"}));
    EXPECT_EQ(folder.scenarioFiles("A", 2), std::vector<std::string>{"Back.sc2"});

    EXPECT_EQ(folder.readScenario("A", "Fast.sc1").field(2), "12");
    EXPECT_EQ(folder.readScenario("A", "game_saved.sc1").field(2), "12");
    // A saved game that names itself must not be followed for ever: its own first line is returned
    // instead.
    EXPECT_EQ(folder.readScenario("A", "loop_saved.sc1").field(1), "loop_saved.sc1");
    EXPECT_THROW(folder.readScenario("A", "None.sc1"), IoError);
}

TEST_F(SimulatorFolderTest, ALanguageFileFillsTheTexts) {
    write("lang/English.lng", "1.One\r\n");
    LanguageTexts texts;
    folder.readLanguage("English.lng", texts);
    EXPECT_EQ(texts.text(1), "One");
    EXPECT_THROW(folder.readLanguage("None.lng", texts), IoError);
}

}  // namespace
