#pragma once

#include "bridge/raw_transfers.h"

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <string>

namespace orvane::bridge {

// Runs the command a complete raw body was sent for; `done` may be called from any thread.
using RawCommandRunner = std::function<void(std::string command, RawBody body, Done done)>;

// The loopback endpoint raw bodies travel over: a QWebChannel message carries text, and a large
// body sent as base64 through it is slow and needs several copies, while a page can post a Blob
// over HTTP at memory speed. It listens on 127.0.0.1 only, and takes a body only from the app's
// origin, with this launch's secret in the path, which only the app's page can learn over the
// bridge. The request that completes a body is answered with its command's outcome.
class RawUploadServer : public QObject {
    Q_OBJECT
public:
    explicit RawUploadServer(QObject* parent = nullptr);

    RawTransfers& transfers() { return transfers_; }
    const std::string& secret() const { return secret_; }

    // Set by the bridge; until then, and once it is cleared, complete bodies are refused.
    void setRunner(RawCommandRunner runner) { runner_ = std::move(runner); }
    // Runs a complete body's command and hands its outcome to `answer` on this object's thread.
    void run(RawTransfers::Complete complete, std::function<void(const Outcome&)> answer);

    // "http://127.0.0.1:<port>", or empty when the endpoint could not listen.
    std::string origin() const;
    // Where the page posts a body: this followed by the transfer id; empty when not listening.
    QString uploadUrl() const;

private:
    void accept();

    std::string secret_;
    RawTransfers transfers_;
    RawCommandRunner runner_;
    // Last, so that it goes first: its connections still reach the transfers as they close.
    QTcpServer server_;
};

} // namespace orvane::bridge
