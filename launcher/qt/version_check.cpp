/*
 * Requests one file over HTTP and sums up the outcome in answer_. start() builds the address and
 * sends the request, onReadyRead() may cut the transfer short, and onFinished() keeps that early
 * answer or records the final one. Each way leads to end(), which emits both signals once answer_
 * is settled.
 */
#include "qt/version_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "core/simulator_folder.h"
#include "qt/qt_text.h"
#include "logic/launcher_logic.h"

namespace korvala {

QString configuredUpdateServer(const QString& simulatorFolder) {
    if (qEnvironmentVariableIsSet(kUpdateServerVariable)) return qEnvironmentVariable(kUpdateServerVariable);
    const std::optional<std::string> server = SimulatorFolder(toFileName(simulatorFolder)).updateServer();
    return server ? fromFileText(*server) : QString();
}

VersionCheck::VersionCheck(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

void VersionCheck::start(const QString& server, int timeoutMs, const QString& path) {
    QString base = server.trimmed();
    while (base.endsWith('/')) base.chop(1);
    if (!base.isEmpty() && !base.contains(QLatin1String("://"))) base.prepend(QLatin1String("http://"));
    QUrl url(base + path);
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        // Deferred to the event loop, so the signals come after start() has returned, as they do
        // for a real request.
        QTimer::singleShot(0, this, [this] { end(); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

// The status and where the resource's end lies: its stated length, or at
// least what has come of it.
void VersionCheck::record(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer_.connected = status.isValid();
    answer_.status = status.toInt();
    const qint64 stated = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // An answer without a stated length counts as 0 there, so 5 bytes already received give a size
    // of 5.
    answer_.size = std::max<qint64>(stated, reply->bytesAvailable());
}

// One byte of a successful answer settles it; the rest need not be read.
void VersionCheck::onReadyRead(QNetworkReply* reply) {
    if (settled_ || reply->isFinished()) return;
    record(reply);
    if (LauncherLogic::announcesNewVersion(answer_) && reply->error() == QNetworkReply::NoError) {
        // Set before abort(), which emits finished at once: onFinished() then keeps this answer
        // instead of taking the abort for a failure.
        settled_ = true;
        reply->abort();
    }
}

void VersionCheck::onFinished(QNetworkReply* reply) {
    if (!settled_) {
        // A status such as 404 is an answer too, and is recorded although the reply reports an
        // error. Without a status the answer goes back to its defaults.
        if (reply->error() == QNetworkReply::NoError || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            record(reply);
        else
            answer_ = VersionAnswer{};
    }
    reply->deleteLater();
    end();
}

void VersionCheck::end() {
    emit answered();
    emit finished(LauncherLogic::announcesNewVersion(answer_));
}

}  // namespace korvala
