/*
 * Sets up the web engine side of the console: a disk-backed profile whose app scheme serves the
 * bundled assets, and a page that answers permission requests and overrides certificate errors
 * only for the configured service. A certificate check compares host and effective port with the
 * service URL, then verifies the presented chain in DER against the built-in CA.
 */
#include "app/web_page.h"

#include "app/app_identity.h"
#include "app/service_config.h"
#include "app/service_trust.h"
#include "bridge/asset_table.h"
#include "bridge/scheme_handler.h"
#include "bridge/web_bridge.h"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>

namespace orvane::app {
namespace {

QString webEngineFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Resolves to the generic data location, then the bundle id, then webengine, which holds the
    // storage and cache subfolders.
    return QDir(data).filePath(QStringLiteral("%1/webengine").arg(QLatin1String(kBundleId)));
}

int effectivePort(const QUrl& url) {
    const bool secure =
        url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("wss");
    return url.port(secure ? 443 : 80);
}

} // namespace

std::unique_ptr<QWebEngineProfile> createAppProfile(const bridge::ServiceOrigins& origins,
                                                    const std::string& uploadOrigin) {
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("OrvaneTeam"));
    const QString folder = webEngineFolder();
    profile->setPersistentStoragePath(QDir(folder).filePath(QStringLiteral("storage")));
    profile->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->installUrlSchemeHandler(
        bridge::kAppScheme, new bridge::AssetSchemeHandler(bridge::consoleAssets(), origins,
                                                           uploadOrigin, profile.get()));
    return profile;
}

AppPage::AppPage(QWebEngineProfile* profile, QUrl serviceUrl, QObject* parent)
    : QWebEnginePage(profile, parent), serviceUrl_(std::move(serviceUrl)) {
    connect(this, &QWebEnginePage::certificateError, this, &AppPage::onCertificateError);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &AppPage::onPermissionRequest);
}

void AppPage::onCertificateError(const QWebEngineCertificateError& error) {
    const QUrl url = error.url();
    const bool serviceHost =
        url.host() == serviceUrl_.host() && effectivePort(url) == effectivePort(serviceUrl_);
    // Errors for other hosts or ports, or ones the engine marks non-overridable, are left
    // unhandled here.
    if (!serviceHost || !error.isOverridable()) {
        return;
    }
    std::vector<std::string> chain;
    for (const QSslCertificate& certificate : error.certificateChain()) {
        chain.push_back(certificate.toDer().toStdString());
    }
    if (chainTrustedForHost(serviceCaPem(), chain, serviceUrl_.host().toStdString())) {
        // acceptCertificate cannot be called through the const reference, hence the copy.
        QWebEngineCertificateError accepted = error;
        accepted.acceptCertificate();
    }
}

void AppPage::onPermissionRequest(const QUrl& origin, QWebEnginePage::Feature feature) {
    // Push-to-talk in live sessions needs the microphone; nothing else is granted.
    const bool granted =
        feature == QWebEnginePage::MediaAudioCapture && bridge::isAppOrigin(origin);
    // Every request gets an explicit answer: granted only for microphone capture from the app
    // origin, denied otherwise.
    setFeaturePermission(origin, feature,
                         granted ? QWebEnginePage::PermissionGrantedByUser
                                 : QWebEnginePage::PermissionDeniedByUser);
}

} // namespace orvane::app
