#pragma once

#include "bridge/app_origin.h"
#include "bridge/asset_table.h"
#include "bridge/csp.h"

#include <QWebEngineUrlSchemeHandler>
#include <span>

namespace orvane::bridge {

// Must run before the QApplication is created.
void registerAppScheme();

// Serves the compiled-in console under orvaneteam://app; the entry page gets a fresh nonce and
// its Content Security Policy on every serve.
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AssetSchemeHandler(std::span<const EmbeddedAsset> assets, ServiceOrigins origins,
                       std::string uploadOrigin, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    std::span<const EmbeddedAsset> assets_;
    ServiceOrigins origins_;
    std::string uploadOrigin_;
};

} // namespace orvane::bridge
