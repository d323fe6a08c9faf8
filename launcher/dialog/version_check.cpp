/*
 * Turns a server address into one HTTP request with a yes or no as its result. start() sends the
 * request, onReadyRead() may end it at the first bytes, and onFinished() reports found_. Nothing
 * resets found_, so each check needs its own object.
 */
#include "dialog/version_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "core/simulator_folder.h"
#include "dialog/qt_text.h"

namespace korvala {

QString configuredUpdateServer(const QString& simulatorFolder) {
    if (qEnvironmentVariableIsSet(kUpdateServerVariable)) return qEnvironmentVariable(kUpdateServerVariable);
    const std::optional<std::string> server = SimulatorFolder(toFileName(simulatorFolder)).updateServer();
    return server ? fromFileText(*server) : QString();
}

VersionCheck::VersionCheck(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

void VersionCheck::start(const QString& server, int timeoutMs) {
    QString base = server.trimmed();
    while (base.endsWith('/')) base.chop(1);
    if (!base.isEmpty() && !base.contains(QLatin1String("://"))) base.prepend(QLatin1String("http://"));
    QUrl url(base + QLatin1String(kNextVersionPath));
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        // The zero timer delays the signal until the event loop runs, so a caller may connect
        // after start() returns.
        QTimer::singleShot(0, this, [this] { emit finished(false); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

// One byte of a successful answer settles it; the rest need not be read. The
// error page of a missing file is no new version.
void VersionCheck::onReadyRead(QNetworkReply* reply) {
    if (found_ || reply->isFinished()) return;
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0) {
        // Set before abort(), which makes the reply emit finished: onFinished() then keeps the
        // result despite the abort's error.
        found_ = true;
        reply->abort();
    }
}

void VersionCheck::onFinished(QNetworkReply* reply) {
    if (!found_ && reply->error() == QNetworkReply::NoError) {
        int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Covers a reply that finished before onReadyRead() could settle it.
        found_ = status >= 200 && status < 300 && reply->bytesAvailable() > 0;
    }
    // The reply is still emitting its signal, so it must not be deleted at once.
    reply->deleteLater();
    emit finished(found_);
}

}  // namespace korvala
