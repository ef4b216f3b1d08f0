/*
 * Builds the notification-area icon and its two-entry menu; both the Open entry and a left click
 * call the reveal callback passed in.
 */
#include "app/tray.h"

#include "app/app_identity.h"

#include <QCoreApplication>

namespace orvane::app {

Tray::Tray(const QIcon& icon, std::function<void()> reveal, QObject* parent)
    : QObject(parent), icon_(icon) {
    QAction* open = menu_.addAction(QStringLiteral("Open OrvaneTeam"));
    open->setObjectName(QStringLiteral("open"));
    connect(open, &QAction::triggered, this, reveal);
    QAction* quit = menu_.addAction(QStringLiteral("Quit (stops saving recordings)"));
    quit->setObjectName(QStringLiteral("quit"));
    // Quits even while a folder is chosen, which is why the label warns that saving stops.
    connect(quit, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

    icon_.setToolTip(QString::fromUtf8(kTrayToolTip));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [reveal](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click reveals; context-menu, double-click and middle-click
                // activations are ignored.
                if (reason == QSystemTrayIcon::Trigger) {
                    reveal();
                }
            });
    // Without a notification area the icon simply stays invisible; the host runs on.
    icon_.show();
}

} // namespace orvane::app
