#pragma once

#include "bridge/raw_transfers.h"

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <string>

namespace orvane::bridge {

// The loopback endpoint raw bodies travel over: a QWebChannel message carries text, and a large
// body sent as base64 through it is slow and needs several copies, while a page can post a Blob
// over HTTP at memory speed. It listens on 127.0.0.1 only, and takes a body only from the app's
// origin, with this launch's secret in the path, for a transfer announced over the bridge.
class RawUploadServer : public QObject {
    Q_OBJECT
public:
    explicit RawUploadServer(QObject* parent = nullptr);

    RawTransfers& transfers() { return transfers_; }

    // "http://127.0.0.1:<port>", or empty when the endpoint could not listen.
    std::string origin() const;
    // Where the page posts a body: this followed by the transfer id; empty when not listening.
    QString uploadUrl() const;

private:
    void accept();

    std::string secret_;
    RawTransfers transfers_;
    // Last, so that it goes first: its connections still reach the transfers as they close.
    QTcpServer server_;
};

} // namespace orvane::bridge
