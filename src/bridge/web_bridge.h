#pragma once

#include "bridge/command_table.h"
#include "bridge/raw_transfers.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QWebEnginePage;

namespace orvane::bridge {

// Whether a page at this address may call the host's commands.
bool isAppOrigin(const QUrl& url);

// The one object the page reaches over QWebChannel. Every call is checked against the page's
// current address; answers go back through `answered`, keyed by the page's call id.
class WebBridge : public QObject {
    Q_OBJECT
public:
    WebBridge(const CommandTable& commands, QWebEnginePage& page, QObject* parent = nullptr);

    // JSON arguments travel as JSON text.
    Q_INVOKABLE void call(const QString& id, const QString& command, const QString& argumentsJson);

    // A raw body: begin, chunks of base64 in order, finish. The first two answer an error text,
    // empty when accepted; finish answers through `answered` like `call`.
    Q_INVOKABLE QString beginRaw(const QString& id, const QString& command, double size,
                                 const QString& headersJson);
    Q_INVOKABLE QString rawChunk(const QString& id, double offset, const QString& base64);
    Q_INVOKABLE void finishRaw(const QString& id);

signals:
    // ok: `value` is the command's JSON result; otherwise it is the error text.
    void answered(const QString& id, bool ok, const QString& value);

private:
    bool callerAllowed() const;
    void run(const QString& id, const std::string& command, const Payload& payload);
    void answer(const QString& id, quint64 generation, const Outcome& outcome);
    void forgetPage();

    const CommandTable& commands_;
    QWebEnginePage& page_;
    RawTransfers transfers_;
    quint64 generation_ = 0;
};

// Registers the bridge object on a QWebChannel of the page and injects, before any page script,
// the script defining window.__orvaneBridge and window.orvaneBridge.
void installBridge(QWebEnginePage& page, const CommandTable& commands);

} // namespace orvane::bridge
