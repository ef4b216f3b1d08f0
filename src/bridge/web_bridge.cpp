/*
 * Exposes one WebBridge object to the page over a QWebChannel and runs the page's commands through
 * a CommandTable. Every call is refused unless the page's current URL passes isAppOrigin. Each
 * dispatch gets a Done callback from answerLater, which stamps the current generation and posts
 * the outcome back to the bridge's thread. There, answer emits `answered` only if no new load or
 * renderer termination has bumped the generation in the meantime. Raw bodies arriving through
 * RawUploadServer reach runInBackground through the runner set in the constructor and run on a
 * one-thread pool.
 */
#include "bridge/web_bridge.h"

#include "bridge/scheme_handler.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

// Resources of a static library are registered explicitly.
static void initBridgeResources() {
    Q_INIT_RESOURCE(bridge);
}

namespace orvane::bridge {
namespace {

// The same refusal text is used by call and rawUpload, so the page sees one message whichever
// entry point was blocked.
const QString kRefused = QStringLiteral("this page may not call OrvaneTeam commands");

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

QString readResource(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing resource " + name.toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

// All parts must match: the scheme and host must be exact, no explicit port is allowed (port() is
// -1 only when none is given), and there is no user info. An address that adds ":8080" or "user@"
// to the app host is rejected.
bool isAppOrigin(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String(kAppScheme) &&
           url.host() == QLatin1String(kAppHost) && url.port() == -1 && url.userInfo().isEmpty();
}

WebBridge::WebBridge(const CommandTable& commands, QWebEnginePage& page, RawUploadServer& uploads,
                     QObject* parent)
    : QObject(parent), commands_(commands), page_(page), uploads_(uploads),
      transfers_(uploads.transfers()) {
    // With a single thread, a second raw-body command queues until the first one has finished.
    background_.setMaxThreadCount(1);
    // An unfinished raw body and late answers belong to the document that is going away.
    connect(&page_, &QWebEnginePage::loadStarted, this, &WebBridge::forgetPage);
    // A crashed renderer also ends the document, so its pending answers and partial bodies are
    // dropped the same way.
    connect(&page_, &QWebEnginePage::renderProcessTerminated, this, &WebBridge::forgetPage);
    // Only the transfers are cleared here; the generation is left as it is.
    connect(&page_, &QObject::destroyed, this, [this] { transfers_.clear(); });
    // The runner captures `this`, which is why the destructor resets it before anything else.
    uploads_.setRunner([this](std::string command, RawBody body, Done done) {
        runInBackground(std::move(command), std::move(body), std::move(done));
    });
}

// A write under way finishes before the program ends, so that its file is never left half made.
WebBridge::~WebBridge() {
    // The runner is cleared before waiting, so no new background task can start while waitForDone
    // blocks on the one already running.
    uploads_.setRunner({});
    background_.waitForDone();
}

// The origin check comes first, so a refused page learns nothing about whether the endpoint is
// listening. An empty URL from the server means the endpoint is not listening.
QVariantMap WebBridge::rawUpload() const {
    if (!callerAllowed()) {
        return {{QStringLiteral("error"), kRefused}};
    }
    const QString url = uploads_.uploadUrl();
    if (url.isEmpty()) {
        return {{QStringLiteral("error"),
                 QStringLiteral("the OrvaneTeam upload channel is not available")}};
    }
    return {{QStringLiteral("url"), url}};
}

bool WebBridge::callerAllowed() const {
    return isAppOrigin(page_.url());
}

// Clearing the transfers drops half-received bodies. Bumping the generation makes answer() discard
// every Done created before this point, even when that Done fires later from a background thread.
void WebBridge::forgetPage() {
    transfers_.clear();
    ++generation_;
}

// A refusal still answers with the caller's id, so the page's pending call settles instead of
// hanging.
void WebBridge::call(const QString& id, const QString& command, const QString& argumentsJson) {
    if (!callerAllowed()) {
        emit answered(id, false, kRefused);
        return;
    }
    // With allow_exceptions set to false, the parser returns a discarded value instead of
    // throwing. For example, "{" leads to the invalid-JSON answer that names the command.
    auto arguments = nlohmann::json::parse(utf8(argumentsJson), nullptr, false);
    if (arguments.is_discarded()) {
        emit answered(id, false,
                      QStringLiteral("the arguments of %1 are not valid JSON").arg(command));
        return;
    }
    run(id, utf8(command), Payload{std::move(arguments)});
}

// A refused caller is ignored without any answer, because this method has no reply channel.
void WebBridge::cancelRaw(const QString& id) {
    if (callerAllowed()) {
        transfers_.drop(utf8(id));
    }
}

// The generation is captured now, at dispatch time, not when the outcome arrives. The QPointer is
// checked twice: once before posting, and again on the bridge's thread, because the bridge may be
// deleted between the post and its execution.
Done WebBridge::answerLater(const QString& id) {
    const quint64 generation = generation_;
    QPointer<WebBridge> self(this);
    return [self, id, generation](Outcome outcome) {
        // Asynchronous commands may answer from another thread; answers go out on this one.
        if (!self) {
            return;
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, generation, outcome = std::move(outcome)] {
                if (self) {
                    self->answer(id, generation, outcome);
                }
            },
            Qt::QueuedConnection);
    };
}

// A synchronous throw from dispatch is turned into a failure sent through the same Done, so the
// page always gets an answer for this id.
void WebBridge::run(const QString& id, const std::string& command, const Payload& payload) {
    Done done = answerLater(id);
    try {
        commands_.dispatch(command, payload, done);
    } catch (const std::exception& error) {
        done(Outcome::failure(error.what()));
    }
}

void WebBridge::runInBackground(std::string command, RawBody body, Done done) {
    // The table is captured by reference. It stays valid for running tasks only because the
    // destructor waits for the pool to drain.
    background_.start([&commands = commands_, done = std::move(done), command = std::move(command),
                       payload = std::make_shared<const Payload>(std::move(body))] {
        try {
            commands.dispatch(command, *payload, done);
        } catch (const std::exception& error) {
            done(Outcome::failure(error.what()));
        }
    });
}

// An answer for a document that has since been replaced is dropped without being emitted. A
// successful result goes out as compact JSON text, for example {"a":1}.
void WebBridge::answer(const QString& id, quint64 generation, const Outcome& outcome) {
    if (generation != generation_) {
        return;
    }
    if (outcome.ok()) {
        emit answered(id, true, qtext(outcome.result().dump()));
    } else {
        emit answered(id, false, qtext(outcome.error()));
    }
}

// The channel is parented to the page and the bridge to the channel, so both are destroyed with
// the page. readResource throws if a resource is missing, and that happens before the script is
// inserted.
void installBridge(QWebEnginePage& page, const CommandTable& commands, RawUploadServer& uploads) {
    initBridgeResources();
    auto* channel = new QWebChannel(&page);
    channel->registerObject(QStringLiteral("orvaneHost"),
                            new WebBridge(commands, page, uploads, channel));
    page.setWebChannel(channel, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("orvane-bridge"));
    // Injecting at document creation, in the main world and in the main frame only, means the
    // bridge script exists before any page script runs, and subframes never get it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // The two-argument arg() substitutes %1 and %2 in one pass, so a "%2" that appears inside the
    // first script's text is not replaced by the second script.
    script.setSourceCode(QStringLiteral("(function () {\n'use strict';\n%1\n%2\n})();")
                             .arg(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")),
                                  readResource(QStringLiteral(":/orvane/bridge.js"))));
    page.scripts().insert(script);
}

} // namespace orvane::bridge
