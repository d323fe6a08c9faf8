/*
 * Fills a temporary simulator folder with settings, pictures, routes and language files, and
 * builds the launcher's logic on top of it. Text goes to disk through writeLines, which encodes
 * UTF-8 as Windows-1251, and settingsLines decodes it again, so expectations can stay in UTF-8.
 * LogicUnderTest runs create() in its constructor, so a test changes the files that create()
 * should meet before building one.
 */
#include "logic_fixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/codepage.h"
#include "core/file_io.h"
#include "core/text_rules.h"

namespace korvala::test {

namespace fs = std::filesystem;

// The request is recorded even when programsStart is false, so a refused start still leaves its
// trace.
bool RecordingSystem::startProgram(const std::string& program) {
    started.push_back(program);
    return programsStart;
}

bool RecordingSystem::openDocument(const std::string& target) {
    opened.push_back(target);
    return true;
}

// LocNum, RoutePath and WagsName match folders the constructor makes (data/m62/0456, routes/Alpha,
// data/pass_wags/KUPE), so change both sides together.
const std::vector<std::string> LogicFixture::kSettings = {
    "LocomotiveType=1462", "LocNum=0456",      "WagonsAmount=12",   "WagonsWithCondition=2",
    "BrakePressureOn100=55", "Adhesion=0.280", "CompoundPercent=0", "WheelDiametr=980",
    "SpeedometerWearFactor=0", "Hour=7 morning", "Minute=$1E",     "ScreenWidth=1280",
    "ScreenHeight=1024",   "ScreenFrequency=75", "ScreenDepth=24", "StartMeter=400",
    "ChargingPressure=5.2", "TMPressure=4.9",  "TMdensity=0.25",    "Route=1",
    "RoutePath=Alpha",     "WeakComputer=1",   "MipMapping=1",      "FullScreen=0",
    "Vsync=1",             "Mirrors=0",        "CullFace=1",        "TextureCompr=0",
    "NoAir=1",             "MultiPlayer=1",    "IsWriteStrip=0",    "IP=10.0.0.7",
    "TrainNum=2",          "Winter=1",         "Freight=0",         "FreightWeight=2500",
    "Professional=1",      "scenery=0",        "SceneryName=x",     "WagsName=KUPE",
    "student=Сидоров",     "Shunting=0",       "Lang=Russian.lng",  "; a line of another program",
};

LogicFixture::LogicFixture() {
    writeLines("Settings.ini", kSettings);
    writeLines("locos.ini", {"CHS2K", "M62", "ED4m"});
    // Each picture begins with the bytes isPicture() looks for; the file name after them makes the
    // contents differ.
    for (const char* name : {"logo_chs2k.jpg", "logo_m62.jpg", "logo_ed4m.jpg"})
        writeBytes(name, std::string("\xFF\xD8\xFF", 3) + name);
    // These folders stay empty, Beta being a route without the files Alpha gets. Alpha needs no
    // entry because writeBytes makes missing parent folders.
    for (const char* folder : {"data/m62/0123", "data/m62/0456", "data/ed4m/0087", "data/chs2k/0001",
                               "data/pass_wags/KUPE", "data/freight_wags/CISTERNA", "routes/Beta"})
        makeFolder(folder);
    writeLines("routes/Alpha/start_kilometers.dat", {"A 0 900 Aa", "B 400 600 Bb", "C 900 10 Cc"});
    // Locomotive kept, twelve wagons, the rest left to the user but the
    // wagon type and the train kind.
    writeLines("routes/Alpha/scenaries/Fixed.sc1",
               {"*\t12\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t\tCISTERNA\t1\t\t"});
    writeLines("routes/Alpha/scenaries/Motor.sc1", {"3154\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t1"});
    writeLines("routes/Alpha/scenaries/Back.sc2", {"*"});
    std::vector<std::string> russian, english;
    for (int n = 1; n <= 64; ++n) {
        russian.push_back("r.текст " + std::to_string(n));
        english.push_back("e.text " + std::to_string(n) + "\tcomment");
    }
    // Indexes count from 0 and the texts from 1, so russian[13] replaces "r.текст 14". At 35, 56
    // and 58 English keeps its numbered texts.
    russian[13] = "r.диаметр бандажа";
    english[13] = "e.wheel";
    russian[56] = "r.manual.pdf";
    russian[35] = "r.help.pdf";
    russian[58] = "r.http://korvala.example.org/";
    writeLines("lang/Russian.lng", russian);
    writeLines("lang/English.lng", english);
}

void LogicFixture::writeLines(const std::string& relative, const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& line : lines) text += utf8ToCp1251(line) + "\r\n";
    writeBytes(relative, text);
}

void LogicFixture::writeBytes(const std::string& relative, const std::string& bytes) const {
    const fs::path path = fs::path(root()) / relative;
    fs::create_directories(path.parent_path());
    // Binary mode keeps CR LF as given, and the temporary stream closes at the end of the
    // statement, before any caller reads the file back.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string LogicFixture::readBytes(const std::string& relative) const { return readFile(root() + "/" + relative); }
void LogicFixture::makeFolder(const std::string& relative) const { fs::create_directories(fs::path(root()) / relative); }
// A folder goes with all its contents, and a path that does not exist is no error.
void LogicFixture::remove(const std::string& relative) const { fs::remove_all(fs::path(root()) / relative); }

std::vector<std::string> LogicFixture::listing(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(root()) / relative)) names.push_back(entry.path().filename());
    return names;
}

std::vector<std::string> LogicFixture::settingsLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(readBytes("Settings.ini"))) lines.push_back(cp1251ToUtf8(line));
    return lines;
}

void LogicFixture::changeSettings(const std::vector<std::string>& changes) const {
    std::vector<std::string> lines = settingsLines();
    for (const std::string& change : changes) {
        // The '=' is part of the key: "Freight=1" gives "Freight=", which leaves
        // "FreightWeight=2500" alone. A change must contain '=', since npos + 1 is 0 and an empty
        // key matches every line.
        const std::string key = change.substr(0, change.find('=') + 1);
        bool found = false;
        for (std::string& line : lines)
            if (line.rfind(key, 0) == 0) line = change, found = true;
        if (!found) lines.push_back(change);
    }
    writeLines("Settings.ini", lines);
}

// Members are initialised in declaration order, so logic receives a constructed system and m is
// bound after logic exists. During create() programsStart is true and modes is empty; a test can
// alter them only afterwards.
LogicUnderTest::LogicUnderTest(const LogicFixture& fixture) : logic(fixture.root(), system), m(logic.model()) {
    system.folder = fixture.root();
    logic.create();
}

}  // namespace korvala::test
