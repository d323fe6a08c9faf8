/*
 * Finds a program or document relative to the simulator's folder and hands it to the system,
 * returning false when there is nothing to start or open.
 */
#include "qt/shell_actions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "core/file_io.h"
#include "qt/qt_text.h"

namespace korvala {

namespace {

QString resolved(const QString& folder, const QString& relative) {
    return fromFileName(resolvePath(toFileName(folder), toFileName(relative)));
}

bool isAddress(const QString& target) {
    return target.contains(QLatin1String("://")) || target.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

}  // namespace

bool startProgram(const QString& folder, const QString& program) {
    QFileInfo file(resolved(folder, program));
    // isFile() also turns down a folder, which exists but can't be started.
    if (program.isEmpty() || !file.isFile()) return false;
    return QProcess::startDetached(file.absoluteFilePath(), {}, folder);
}

bool openDocument(const QString& folder, const QString& target) {
    QString text = target.trimmed();
    if (text.isEmpty()) return false;
    if (isAddress(text)) return QDesktopServices::openUrl(QUrl::fromUserInput(text));
    QFileInfo file(QFileInfo(text).isAbsolute() ? text : resolved(folder, text));
    if (!file.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

}  // namespace korvala
