#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace orvane::app {

// One running host per user. The first launch listens on a local socket; a later launch hands
// it its arguments and working directory and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);

    // True when this process is now the running instance; false when a running instance was
    // told about this launch (the caller then exits).
    bool claim(const QStringList& arguments, const QString& workingDirectory);

signals:
    void anotherLaunch();

private:
    void accept();

    QString name_;
    QString lockPath_;
    QLocalServer server_;
};

} // namespace orvane::app
