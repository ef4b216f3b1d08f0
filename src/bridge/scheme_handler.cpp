/*
 * Registers the app's URL scheme and answers the web engine's requests under it from the
 * compiled-in assets. A request passes only for the app host with GET. Its path picks an asset,
 * which is decompressed and, for the entry page alone, rewritten with a new nonce and a policy
 * naming the service origins and the upload endpoint's origin. Any exception along the way fails
 * the job instead of leaving it unanswered.
 */
#include "bridge/scheme_handler.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace orvane::bridge {

void registerAppScheme() {
    QWebEngineUrlScheme scheme(kAppScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // CorsEnabled lets pages under this scheme make CORS requests, which the page's posts to the
    // loopback upload endpoint need.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

AssetSchemeHandler::AssetSchemeHandler(std::span<const EmbeddedAsset> assets,
                                       ServiceOrigins origins, std::string uploadOrigin,
                                       QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), assets_(assets), origins_(std::move(origins)),
      uploadOrigin_(std::move(uploadOrigin)) {}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String(kAppHost) || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    try {
        const EmbeddedAsset& asset = findAsset(assets_, url.path().toStdString());
        std::string body = decompressed(asset);
        // Other assets are served byte for byte; only the entry page carries a policy, so only it
        // is rewritten.
        if (asset.path == kEntryPagePath) {
            const std::string nonce = freshNonce();
            body = entryPageWithPolicy(body, contentSecurityPolicy(origins_, uploadOrigin_, nonce),
                                       nonce);
        }
        // Parented to the job, so the buffer is deleted with it once the engine has read the
        // reply.
        auto* buffer = new QBuffer(job);
        buffer->setData(QByteArray(body.data(), static_cast<qsizetype>(body.size())));
        buffer->open(QIODevice::ReadOnly);
        job->reply(
            QByteArray(asset.mediaType.data(), static_cast<qsizetype>(asset.mediaType.size())),
            buffer);
    } catch (const std::exception&) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
    }
}

} // namespace orvane::bridge
