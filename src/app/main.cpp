/*
 * Starts the desktop host: it hands off to an already running instance or becomes that instance,
 * wires the persistent web profile, the console page, the command table and the upload server into
 * the main window, then runs the Qt event loop. The page loads the bundled console from the app
 * scheme, while the service URL it is given decides which host's certificate errors may be
 * overridden. The saved folder and the tray are set up after the window is shown, and --minimized
 * hides it again before the loop begins.
 */
#include "app/app_identity.h"
#include "app/choose_folder_command.h"
#include "app/main_window.h"
#include "app/service_config.h"
#include "app/single_instance.h"
#include "app/tray.h"
#include "app/web_page.h"
#include "archive/archive_state.h"
#include "archive/folder_choice.h"
#include "bridge/csp.h"
#include "bridge/raw_upload_server.h"
#include "bridge/scheme_handler.h"
#include "bridge/service_commands.h"
#include "bridge/web_bridge.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QUrl>
#include <QWebEngineProfile>
#include <cstring>

namespace {

// Exact match against every argument, argv[0] included; a prefix or a form like --minimized=x does
// not count.
bool hasMinimizedArgument(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], orvane::app::kMinimizedArgument) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    using namespace orvane;
    const bool startMinimized = hasMinimizedArgument(argc, argv);

    // Runs before QApplication is constructed, together with the application metadata below.
    bridge::registerAppScheme();
    QApplication::setApplicationName(QString::fromLatin1(app::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(app::kVersion));
    QApplication::setOrganizationDomain(QStringLiteral("orvanepro.com"));
    QApplication::setDesktopFileName(QString::fromLatin1(app::kBundleId));
    QApplication application(argc, argv);
    // Closing the window decides on its own whether the process ends (the close rule).
    QApplication::setQuitOnLastWindowClosed(false);

    app::SingleInstance instance;
    // The launch has already been forwarded to the running instance, so this process ends here
    // with status 0 before creating any window.
    if (!instance.claim(QApplication::arguments(), QDir::currentPath())) {
        return 0;
    }

    const auto origins = bridge::serviceOrigins(app::serviceUrl());
    const QIcon icon(QStringLiteral(":/orvane/orvaneteam.svg"));
    QApplication::setWindowIcon(icon);

    archive::ArchiveState archiveState;
    bridge::CommandTable commands;
    bridge::RawUploadServer uploads;

    // Declared before the window: the page must go before its profile.
    const auto profile = app::createAppProfile(origins, uploads.origin());
    const std::string serviceUrl(app::serviceUrl());
    auto* page = new app::AppPage(profile.get(), QUrl(QString::fromStdString(serviceUrl)));
    app::MainWindow window(archiveState, page);
    commands.add(app::chooseFolderCommand(&window, archiveState));
    bridge::addServiceCommands(commands, archiveState);
    bridge::installBridge(*page, commands, uploads);
    QObject::connect(&instance, &app::SingleInstance::anotherLaunch, &window,
                     &app::MainWindow::reveal);

    page->load(QUrl(QStringLiteral("orvaneteam://app/index.html")));
    window.show();

    archive::loadFolderAtStartUp(archiveState);
    app::Tray tray(icon, [&window] { window.reveal(); });
    if (startMinimized) {
        window.hide();
    }
    return QApplication::exec();
}
