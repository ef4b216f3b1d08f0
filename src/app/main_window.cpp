/*
 * The single main window: it hosts the console page in a web view, follows the page's full-screen
 * requests, and on close decides whether to hide into the tray or end the process.
 */
#include "app/main_window.h"

#include "app/app_identity.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace orvane::app {

MainWindow::MainWindow(const archive::ArchiveState& archive, QWebEnginePage* page)
    : archive_(archive), view_(new QWebEngineView(this)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    setMinimumSize(1024, 700);
    const QSize size(1440, 900);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen));

    // The view becomes the page's Qt parent, so the page is destroyed with the window's view.
    page->setParent(view_);
    view_->setPage(page);
    setCentralWidget(view_);

    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                request.accept();
                request.toggleOn() ? showFullScreen() : showNormal();
            });
}

void MainWindow::reveal() {
    show();
    // Clears only the minimized bit, so a maximized or full-screen state survives the reveal.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (archive_.hasFolder()) {
        // The console goes on saving recordings in the hidden web view.
        event->ignore();
        hide();
        return;
    }
    event->accept();
    // Quitting on the last closed window is off, so this is the only close path that ends the
    // process.
    QCoreApplication::exit(0);
}

} // namespace orvane::app
