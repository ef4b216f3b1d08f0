/*
 * Builds the command that opens a folder picker without blocking and answers the page once, from
 * whichever dialog signal fires first. A chosen folder goes through archive::setFolder, and its
 * text or error message becomes the answer; cancelling answers success with a null value.
 */
#include "app/choose_folder_command.h"

#include "archive/folder_choice.h"

#include <QFileDialog>
#include <QPointer>
#include <memory>

namespace orvane::app {

bridge::CommandSpec chooseFolderCommand(QWidget* owner, archive::ArchiveState& archive) {
    bridge::CommandSpec spec;
    spec.name = "archive_choose_folder";
    // QPointer turns a destroyed owner into a null parent instead of a dangling one; archive is
    // held by reference, so it must outlive the dialog.
    spec.runAsync = [owner = QPointer<QWidget>(owner), &archive](const bridge::Payload&,
                                                                 bridge::Done done) {
        auto* dialog =
            new QFileDialog(owner.data(), QStringLiteral("Where should OrvaneTeam save recordings "
                                                         "and screenshots?"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setModal(false);
        // Both signal handlers share this one callback; std::exchange empties it on first use, so
        // the page is answered at most once even if a second signal arrives.
        auto answer = std::make_shared<bridge::Done>(std::move(done));
        QObject::connect(
            dialog, &QFileDialog::fileSelected, dialog, [answer, &archive](const QString& chosen) {
                auto reply = std::exchange(*answer, nullptr);
                if (!reply) {
                    return;
                }
                if (chosen.isEmpty()) {
                    reply(bridge::Outcome::failure("the folder dialog gave no folder"));
                    return;
                }
                try {
                    reply(bridge::Outcome::success(
                        archive::setFolder(archive, std::filesystem::path(chosen.toStdString()))));
                } catch (const std::exception& error) {
                    reply(bridge::Outcome::failure(error.what()));
                }
            });
        QObject::connect(dialog, &QFileDialog::rejected, dialog, [answer] {
            if (auto reply = std::exchange(*answer, nullptr)) {
                reply(bridge::Outcome::success(nullptr));
            }
        });
        dialog->show();
    };
    return spec;
}

} // namespace orvane::app
