#include "app/single_instance.h"

#include "app/app_identity.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLockFile>
#include <unistd.h>

namespace orvane::app {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 5000;

// The per-user runtime folder when there is one, else a name in the temporary folder that
// carries the user id.
QString runtimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    const QString base =
        QStringLiteral("%1.instance-%2").arg(QLatin1String(kBundleId)).arg(getuid());
    name_ = QDir(runtimeFolder()).filePath(base);
    lockPath_ = name_ + QStringLiteral(".lock");
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

bool SingleInstance::claim(const QStringList& arguments, const QString& workingDirectory) {
    // Two launches at the same instant must not both become the running instance.
    QLockFile lock(lockPath_);
    lock.setStaleLockTime(0);
    lock.tryLock(kLockTimeoutMs);

    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        const QJsonObject launch{
            {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
            {QStringLiteral("workingDirectory"), workingDirectory}};
        socket.write(QJsonDocument(launch).toJson(QJsonDocument::Compact));
        socket.waitForBytesWritten(kConnectTimeoutMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState) {
            socket.waitForDisconnected(kConnectTimeoutMs);
        }
        return false;
    }
    // Nobody answers: a socket file left by a crashed instance is removed before listening.
    QLocalServer::removeServer(name_);
    if (!server_.listen(name_)) {
        qWarning("single-instance guard unavailable: %s", qPrintable(server_.errorString()));
    }
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // The launch's arguments and folder are read and ignored; any launch reveals the window.
        connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        emit anotherLaunch();
    }
}

} // namespace orvane::app
