// Asks the product's file server whether the next version exists: the file
// "/versions/5.0.2.txt" is there and not empty. Asynchronous, with a timeout,
// silent on every failure.
#pragma once

#include <QObject>
#include <QString>

#include "logic/launcher_system.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace korvala {

// Overrides the server named in "Korvala.ini" ("http://host[:port]"; a bare
// host means http).
inline constexpr char kUpdateServerVariable[] = "KORVALA_UPDATE_SERVER";

// The file server to ask: the variable when it is set (set but empty: no
// check), otherwise "Server" of section "Update" in "Korvala.ini" in the
// simulator's folder; empty, so no check, when neither names one.
QString configuredUpdateServer(const QString& simulatorFolder);

class VersionCheck : public QObject {
    Q_OBJECT
public:
    explicit VersionCheck(QObject* parent = nullptr);

    // Starts one request; `answered` and then `finished` follow once, also for
    // an empty server address (at once) and when `timeoutMs` passes without
    // an answer.
    void start(const QString& server, int timeoutMs = 10000, const QString& path = QString::fromLatin1(kNextVersionPath));

    const VersionAnswer& answer() const { return answer_; }

signals:
    void answered();                   // answer() holds how the request ended
    void finished(bool newVersion);    // the dialog's decision on that answer

private:
    void onReadyRead(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void record(QNetworkReply* reply);
    void end();

    QNetworkAccessManager* network_;
    VersionAnswer answer_;
    bool settled_ = false;
};

}  // namespace korvala
