#pragma once

#include "bridge/csp.h"

#include <QWebEnginePage>
#include <memory>
#include <string>

class QWebEngineProfile;

namespace orvane::app {

// The named, persistent profile under the app's data folder, serving the console under
// orvaneteam://app, whose pages may also reach the host's raw upload endpoint. Its local storage
// and cookies survive restarts.
std::unique_ptr<QWebEngineProfile> createAppProfile(const bridge::ServiceOrigins& origins,
                                                    const std::string& uploadOrigin);

// The console's page: accepts a certificate error only for the service's host and only when the
// chain verifies against the CA built into the host.
class AppPage : public QWebEnginePage {
    Q_OBJECT
public:
    AppPage(QWebEngineProfile* profile, QUrl serviceUrl, QObject* parent = nullptr);

private:
    void onCertificateError(const QWebEngineCertificateError& error);
    void onPermissionRequest(const QUrl& origin, QWebEnginePage::Feature feature);

    QUrl serviceUrl_;
};

} // namespace orvane::app
