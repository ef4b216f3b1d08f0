#pragma once

#include "archive/archive_state.h"

#include <QMainWindow>

class QWebEnginePage;
class QWebEngineView;

namespace orvane::app {

// The only window, labelled "main": the console's web view, and the close rule that keeps the
// host running in the tray while an archive folder is chosen.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const archive::ArchiveState& archive, QWebEnginePage* page);

    void reveal();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const archive::ArchiveState& archive_;
    QWebEngineView* view_;
};

} // namespace orvane::app
