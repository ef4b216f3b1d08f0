#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

namespace orvane::app {

// The notification-area icon: left click reveals the window, the right-click menu offers
// "Open OrvaneTeam" and "Quit (stops saving recordings)".
class Tray : public QObject {
    Q_OBJECT
public:
    Tray(const QIcon& icon, std::function<void()> reveal, QObject* parent = nullptr);

private:
    QMenu menu_;
    QSystemTrayIcon icon_;
};

} // namespace orvane::app
