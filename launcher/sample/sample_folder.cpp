/*
 * Builds a small simulator folder from constant tables, and generates the language files and JPEG
 * pictures in code. writeSampleFolder walks the tables in turn. Text passes through writeText,
 * which encodes it and ends its lines, and then through writeFile; pictures go to writeFile
 * directly as bytes. A failed write throws IoError, which writeSampleFolder turns into false and a
 * message, so files written before the failure stay on disk.
 */
#include "sample/sample_folder.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

#include <string>

#include "core/codepage.h"
#include "core/file_io.h"
#include "core/locomotives.h"
#include "sample/sample_texts.h"

namespace korvala::sample {

namespace {

// Some values must agree with the tables below: RoutePath with a name in kRoutes, WagsName with a
// folder in kWagons, and LocNum 0123 with a number under data/m62.
const char* const kSettings[] = {
    "WagonsAmount=12",       "WagonsWithCondition=2", "BrakePressureOn100=60", "Adhesion=0.28",
    "CompoundPercent=0",     "WheelDiametr=1000",     "SpeedometerWearFactor=4", "Hour=7",
    "Minute=30",             "ScreenWidth=1024",      "ScreenHeight=768",      "ScreenFrequency=60",
    "ScreenDepth=32",        "StartMeter=0",          "ChargingPressure=5",    "TMPressure=5",
    "TMdensity=0.2",         "LocomotiveType=1462",   "Route=1",               "RoutePath=Moskva-Klin",
    "WeakComputer=0",        "MipMapping=1",          "FullScreen=0",          "Vsync=1",
    "Mirrors=1",             "CullFace=1",            "TextureCompr=0",        "NoAir=0",
    "MultiPlayer=0",         "IsWriteStrip=0",        "IP=192.168.1.1",        "TrainNum=1",
    "Winter=0",              "Freight=0",             "FreightWeight=3000",    "Professional=1",
    "scenery=0",             "SceneryName=<Нет>",     "LocNum=0123",           "WagsName=KUPE",
    "student=Иванов",        "Shunting=0",            "Lang=Russian.lng",
};

// In lower case, each name is the last part of a path in kLocomotiveNumbers, as CHS2K and
// data/chs2k; a new locomotive needs an entry in both.
const char* const kCatalogue[] = {"CHS2K", "CHS4t", "CHS7", "VL80t", "M62", "TEP70", "ED4m", "2TE10U"};

// Each number becomes a subfolder of path: data/chs4t with 0502 and 0611 gives data/chs4t/0502 and
// data/chs4t/0611.
struct Folder {
    const char* path;
    QStringList numbers;
};

// Numbers are strings to keep their leading zeros. 0087, 1563 and 0611 also appear in kScenarios,
// so removing one here leaves a scenario naming a folder that does not exist.
const Folder kLocomotiveNumbers[] = {
    {"data/chs2k", {"0660"}},         {"data/chs4t", {"0502", "0611"}}, {"data/chs7", {"0235"}},
    {"data/vl80t", {"1411", "1563"}}, {"data/m62", {"0123", "1547"}},   {"data/tep70", {"0310"}},
    {"data/ed4m", {"0001", "0087"}},  {"data/2te10u", {"0034"}},
};

// The route must be a name from kRoutes, or the file lands in a route folder without stations.
struct Scenario {
    const char* route;
    const char* file;
    const char* firstLine;  // TAB-separated fields
};

// The entry for game_saved.sc1 holds a CR LF and so becomes two lines: the name of another
// scenario of the route, then three fields.
const Scenario kScenarios[] = {
    {"Moskva-Klin", "Elektrichka.sc1",
     "3154\t10\t0\t60\t0.3\t0\t1000\t4\t0\t4.6\t0.2\t0\t8\t15\t0087\t*\t0\t*\t0"},
    {"Moskva-Klin", "Svobodny.sc1", "*\t12\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*"},
    {"Moskva-Klin", "Gruzovoy.sc2",
     "880\t40\t0\t33\t0.25\t100\t1250\t4\t84000\t5\t0.2\t0\t22\t40\t1563\tCISTERNA\t1\t4800\t0"},
    {"Moskva-Klin", "game_saved.sc1", "Elektrichka.sc1\r\n12034.5\t31\t0"},
    {"Kiev-Fastov", "Skory.sc1", "621\t14\t4\t60\t0.28\t0\t1200\t4\t0\t5\t0.2\t0\t12\t5\t0611\tKUPE\t0\t*\t*"},
    {"Kiev-Fastov", "Manevry.sc2", "1462\t0\t0\t*\t*\t*\t*\t*\t64000\t*\t*\t1\t6\t0\t*\t*\t*\t*\t3"},
};

struct Route {
    const char* name;
    QStringList stations;
};

// In each station line the two numbers add up to the same total along a route: 19000 + 65000 and
// 38000 + 46000 both give 84000, and 25000 + 39000 gives 64000.
const Route kRoutes[] = {
    {"Moskva-Klin",
     {"Москва 0 84000 Moscow", "Химки 19000 65000 Khimki", "Зеленоград 38000 46000 Zelenograd",
      "Клин 84000 0 Klin"}},
    {"Kiev-Fastov", {"Киев 0 64000 Kyiv", "Боярка 25000 39000 Boyarka", "Фастов 64000 0 Fastiv"}},
};

// Parent folder and wagon folder; only the folders are made, with no files inside.
const char* const kWagons[][2] = {
    {"data/pass_wags", "KUPE"},         {"data/pass_wags", "PLATSKART"},
    {"data/freight_wags", "POLUVAGON"}, {"data/freight_wags", "CISTERNA"},
};

const char* const kDocuments[][2] = {
    {"doc/manual.txt", "Руководство машиниста (образец)."},
    {"doc/manual_en.txt", "Driver's manual (sample)."},
    {"doc/sound_help.txt", "Если нет звука: проверьте звуковую карту."},
    {"doc/sound_help_en.txt", "No sound: check the sound card."},
    {"doc/start_help.txt", "Если тренажер не запускается: включите режим совместимости."},
    {"doc/start_help_en.txt", "If the simulator does not start: switch on compatibility mode."},
};

// A fresh folder needs no replacing of files, nor waiting for the disk.
void writeFile(const QString& path, const QByteArray& bytes) {
    // QFile::open does not create missing folders, so the parent path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // write returns the number of bytes taken, or -1, so the comparison catches a short write as
    // well as a failed one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw IoError(path.toStdString() + ": " + file.errorString().toStdString());
}

// Text files of the simulator: Windows-1251 with CR LF.
void writeText(const QString& folder, const QString& relative, const QStringList& lines) {
    // The last line gets its CR LF too. The file is opened without Qt's text mode, so these bytes
    // reach the disk unchanged on every platform.
    std::string text;
    for (const QString& line : lines) text += utf8ToCp1251(line.toStdString()) + "\r\n";
    writeFile(folder + "/" + relative, QByteArray::fromStdString(text));
}

// Returns the lines joined by LF; the caller splits them again, and writeText puts CR LF after
// each.
QString languageFile(bool russian) {
    QStringList lines{";"};
    int next = 0;
    for (int number = 1; number <= 200; ++number) {
        // These numbers start a new block, set off by a blank line and a ";". A line's position
        // therefore differs from its number: 6 stands on the ninth line.
        if (number == 6 || number == 28 || number == 52 || number == 196) lines << "" << ";";
        QString line = QString::number(number) + ".";
        // A single cursor walks kLanguageLines, so the table must be in ascending order of number.
        // With 3 before 2, the cursor would stop at 2 and every later text would be lost. Numbers
        // without an entry keep a bare "17." line.
        if (next < kLanguageLineCount && kLanguageLines[next].number == number) {
            const LanguageLine& text = kLanguageLines[next++];
            line += QString::fromUtf8(russian ? text.russian : text.english);
            // The note is dereferenced, so an entry without one needs an empty string, not null.
            if (*text.note) line += "\t" + QString::fromUtf8(text.note);
        }
        lines << line;
    }
    return lines.join('\n');
}

// The index only varies the colours; the name drawn comes from the locomotive.
QByteArray locomotivePicture(const Locomotive& locomotive, int index) {
    QImage image(433, 129, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 129);
    // Hues must stay below 360, hence the remainder: index 16 gives 368, which wraps to 8.
    sky.setColorAt(0, QColor::fromHsv((index * 23) % 360, 90, 250));
    sky.setColorAt(1, QColor::fromHsv((index * 23 + 40) % 360, 140, 150));
    painter.fillRect(image.rect(), sky);
    // Rails, a body with windows, wheels: a locomotive in outline.
    painter.fillRect(0, 116, 433, 4, QColor(60, 60, 60));
    painter.setBrush(QColor::fromHsv((index * 57) % 360, 200, 170));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRoundedRect(150, 56, 260, 52, 8, 8);
    painter.setBrush(QColor(200, 230, 255));
    // Five windows, at x = 165, 210, 255, 300 and 345; the last ends at 373, inside the body,
    // which reaches 410.
    for (int x = 165; x < 390; x += 45) painter.drawRect(x, 64, 28, 18);
    painter.setBrush(QColor(40, 40, 40));
    for (int x : {175, 215, 345, 385}) painter.drawEllipse(QPoint(x, 110), 9, 9);
    QFont font("DejaVu Sans");
    // A size in pixels keeps the lettering the same whatever the screen's resolution.
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The length is passed along, so the name needs no terminating zero. The text box ends at y =
    // 56, where the body begins.
    painter.drawText(QRect(12, 8, 300, 48), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(locomotive.name.data(), static_cast<qsizetype>(locomotive.name.size())));
    painter.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return jpeg;
}

}  // namespace

bool writeSampleFolder(const QString& folder, QString* error) {
    try {
        QDir().mkpath(folder);
        QStringList settings;
        for (const char* line : kSettings) settings << QString::fromUtf8(line);
        writeText(folder, "Settings.ini", settings);

        QStringList catalogue;
        for (const char* name : kCatalogue) catalogue << name;
        writeText(folder, "locos.ini", catalogue);

        for (const Folder& locomotive : kLocomotiveNumbers)
            for (const QString& number : locomotive.numbers) QDir().mkpath(folder + "/" + locomotive.path + "/" + number);
        for (const auto& wagon : kWagons) QDir().mkpath(folder + "/" + wagon[0] + "/" + wagon[1]);

        for (const Route& route : kRoutes) {
            writeText(folder, QString("routes/%1/start_kilometers.dat").arg(route.name), route.stations);
            QDir().mkpath(folder + "/routes/" + route.name + "/scenaries");
        }
        // Splitting gives one line for an ordinary scenario and two for game_saved.sc1.
        for (const Scenario& scenario : kScenarios)
            writeText(folder, QString("routes/%1/scenaries/%2").arg(scenario.route, scenario.file),
                      QString::fromUtf8(scenario.firstLine).split("\r\n"));

        writeText(folder, "lang/Russian.lng", languageFile(true).split('\n'));
        writeText(folder, "lang/English.lng", languageFile(false).split('\n'));
        for (const auto& document : kDocuments) writeText(folder, document[0], {QString::fromUtf8(document[1])});

        // Colours follow the position in locomotives(), so inserting an entry recolours the
        // pictures after it.
        int index = 0;
        for (const Locomotive& locomotive : locomotives()) {
            const QString picture =
                QString::fromLatin1(locomotive.picture.data(), static_cast<qsizetype>(locomotive.picture.size()));
            // Pictures bypass writeText, whose conversion and line ends would corrupt the JPEG
            // bytes.
            writeFile(folder + "/" + picture, locomotivePicture(locomotive, index++));
        }
        return true;
    } catch (const IoError& e) {
        // The caller may pass null when it does not want the reason.
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
}

}  // namespace korvala::sample
