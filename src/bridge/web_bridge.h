#pragma once

#include "bridge/command_table.h"
#include "bridge/raw_upload_server.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QVariantMap>

class QWebEnginePage;

namespace orvane::bridge {

// Whether a page at this address may call the host's commands.
bool isAppOrigin(const QUrl& url);

// The one object the page reaches over QWebChannel. Every call is checked against the page's
// current address; answers go back through `answered`, keyed by the page's call id.
class WebBridge : public QObject {
    Q_OBJECT
public:
    WebBridge(const CommandTable& commands, QWebEnginePage& page, RawUploadServer& uploads,
              QObject* parent = nullptr);
    ~WebBridge() override;

    // JSON arguments travel as JSON text.
    Q_INVOKABLE void call(const QString& id, const QString& command, const QString& argumentsJson);

    // Where this page posts raw bodies: {"url": …}, or {"error": …} for a page that may not
    // call commands or when the endpoint is not listening.
    Q_INVOKABLE QVariantMap rawUpload() const;
    // Forgets a body whose later parts will not come.
    Q_INVOKABLE void cancelRaw(const QString& id);

signals:
    // ok: `value` is the command's JSON result; otherwise it is the error text.
    void answered(const QString& id, bool ok, const QString& value);

private:
    bool callerAllowed() const;
    Done answerLater(const QString& id);
    void run(const QString& id, const std::string& command, const Payload& payload);
    void runInBackground(std::string command, RawBody body, Done done);
    void answer(const QString& id, quint64 generation, const Outcome& outcome);
    void forgetPage();

    const CommandTable& commands_;
    QWebEnginePage& page_;
    RawUploadServer& uploads_;
    RawTransfers& transfers_;
    // Raw-body commands (file writes) run here, one at a time, off the window's thread.
    QThreadPool background_;
    quint64 generation_ = 0;
};

// Registers the bridge object on a QWebChannel of the page and injects, before any page script,
// the script defining window.__orvaneBridge and window.orvaneBridge.
void installBridge(QWebEnginePage& page, const CommandTable& commands, RawUploadServer& uploads);

} // namespace orvane::bridge
