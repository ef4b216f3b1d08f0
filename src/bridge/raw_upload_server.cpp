#include "bridge/raw_upload_server.h"

#include "bridge/app_origin.h"
#include "bridge/upload_request.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <openssl/rand.h>

namespace orvane::bridge {
namespace {

// A connection that has sent nothing for this long is closed.
constexpr int kIdleMilliseconds = 30'000;
// A refused sender may still be sending; closing on unread bytes would reset the connection and
// could lose the answer, so the rest is read and dropped for this long first.
constexpr int kLingerMilliseconds = 1'000;
// Bounds what Qt buffers ahead of the transfer's own buffer.
constexpr qint64 kSocketBufferBytes = 4 * 1024 * 1024;

std::string randomSecret() {
    std::array<unsigned char, 32> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        throw std::runtime_error("no random bytes for the upload secret");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string secret;
    for (const unsigned char byte : random) {
        secret += kHex[byte >> 4];
        secret += kHex[byte & 15];
    }
    return secret;
}

// One client connection, kept open for the page's next request: each request is a head, then
// (when permitted) the body straight into the transfer's buffer, then, once the body is complete,
// its command, and one answer. A refused request ends the connection.
class UploadConnection : public QObject {
public:
    UploadConnection(QTcpSocket* socket, RawUploadServer& server)
        : QObject(socket), socket_(socket), server_(server), transfers_(server.transfers()) {
        socket_->setReadBufferSize(kSocketBufferBytes);
        idle_.setSingleShot(true);
        idle_.setInterval(kIdleMilliseconds);
        connect(&idle_, &QTimer::timeout, this, &UploadConnection::idleTooLong);
        linger_.setSingleShot(true);
        linger_.setInterval(kLingerMilliseconds);
        connect(&linger_, &QTimer::timeout, socket_, &QTcpSocket::disconnectFromHost);
        connect(socket_, &QTcpSocket::readyRead, this, &UploadConnection::read);
        connect(socket_, &QTcpSocket::disconnected, this, &UploadConnection::lost);
        connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
        idle_.start();
    }

private:
    enum class Stage { Head, Body, Running, Answered };

    void read() {
        // The next request waits in the socket until this one's command has answered.
        if (stage_ == Stage::Running) {
            return;
        }
        if (stage_ != Stage::Answered) {
            idle_.start();
        }
        try {
            // A finished exchange returns to Head; bytes left over begin the next request.
            do {
                if (stage_ == Stage::Head) {
                    readHead();
                }
                if (stage_ == Stage::Body) {
                    readBody();
                }
            } while (stage_ == Stage::Head && socket_->bytesAvailable() > 0);
        } catch (const UploadRefused& refused) {
            refuse(refused.status, refused.what(), allowApp_);
        } catch (const CommandError& error) {
            refuse(409, error.what(), true);
        }
        if (stage_ == Stage::Answered) {
            socket_->readAll();
        }
    }

    void readHead() {
        // Only the head is taken from the socket; the body and any request after it stay there.
        const QByteArray peeked =
            socket_->peek(static_cast<qint64>(kMaxUploadHeadSize - head_.size()));
        const std::string received = head_ + peeked.toStdString();
        const auto head = parseUploadHead(received);
        if (!head) {
            head_ = received;
            socket_->skip(peeked.size());
            return;
        }
        socket_->skip(static_cast<qint64>(head->length - head_.size()));
        head_.clear();
        allowApp_ = head->origin == kAppOrigin;
        const UploadPermit permit = checkUpload(
            *head, server_.secret(), static_cast<std::uint64_t>(RawTransfers::kMaxBodySize));
        if (permit.preflight) {
            reply(204, "", {.allowApp = true, .preflight = true});
            return;
        }
        transferId_ = permit.transferId;
        if (permit.announcement) {
            const auto& announced = *permit.announcement;
            transfers_.begin(transferId_, announced.command,
                             static_cast<std::size_t>(announced.size), announced.headers);
        }
        transfers_.startUpload(transferId_, static_cast<std::size_t>(permit.offset),
                               static_cast<std::size_t>(permit.size));
        stage_ = Stage::Body;
    }

    void readBody() {
        for (auto room = transfers_.unfilled(transferId_); !room.empty();
             room = transfers_.unfilled(transferId_)) {
            const qint64 count = socket_->read(reinterpret_cast<char*>(room.data()),
                                               static_cast<qint64>(room.size()));
            if (count <= 0) {
                return;
            }
            transfers_.filled(transferId_, static_cast<std::size_t>(count));
        }
        partReceived();
    }

    void partReceived() {
        if (!transfers_.allReceived(transferId_)) {
            reply(204, "", {.allowApp = true});
            return;
        }
        stage_ = Stage::Running;
        idle_.stop();
        server_.run(transfers_.finish(transferId_),
                    [self = QPointer<UploadConnection>(this)](const Outcome& outcome) {
                        if (self) {
                            self->answerOutcome(outcome);
                        }
                    });
    }

    void answerOutcome(const Outcome& outcome) {
        // The page may have gone while its command ran; the file is written either way.
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        if (outcome.ok()) {
            reply(200, outcome.result().dump(), {.allowApp = true, .json = true});
        } else {
            reply(422, outcome.error(), {.allowApp = true});
        }
        if (socket_->bytesAvailable() > 0) {
            read();
        }
    }

    // Answers a request that was read whole, and waits for the next one.
    void reply(int status, std::string_view text, UploadAnswerOptions options) {
        options.keepAlive = true;
        answer(status, text, options);
        stage_ = Stage::Head;
        transferId_.clear();
        idle_.start();
    }

    void idleTooLong() {
        if (stage_ == Stage::Head && head_.empty()) {
            socket_->disconnectFromHost();
        } else {
            socket_->abort();
        }
    }

    void refuse(int status, std::string_view text, bool allowApp) {
        if (stage_ == Stage::Body) {
            transfers_.drop(transferId_);
        }
        answer(status, text, {.allowApp = allowApp});
        linger_.start();
    }

    void answer(int status, std::string_view text, UploadAnswerOptions options) {
        stage_ = Stage::Answered;
        const std::string reply = uploadAnswer(status, text, options);
        socket_->write(reply.data(), static_cast<qint64>(reply.size()));
    }

    // A body cut off half way is of no use to anyone.
    void lost() {
        idle_.stop();
        linger_.stop();
        if (stage_ == Stage::Body) {
            transfers_.drop(transferId_);
            stage_ = Stage::Answered;
        }
    }

    QTcpSocket* socket_;
    RawUploadServer& server_;
    RawTransfers& transfers_;
    QTimer idle_;
    QTimer linger_;
    Stage stage_ = Stage::Head;
    std::string head_;
    std::string transferId_;
    bool allowApp_ = false;
};

} // namespace

RawUploadServer::RawUploadServer(QObject* parent) : QObject(parent), secret_(randomSecret()) {
    connect(&server_, &QTcpServer::newConnection, this, &RawUploadServer::accept);
    server_.listen(QHostAddress::LocalHost, 0);
}

std::string RawUploadServer::origin() const {
    if (!server_.isListening()) {
        return {};
    }
    return "http://127.0.0.1:" + std::to_string(server_.serverPort());
}

QString RawUploadServer::uploadUrl() const {
    const std::string base = origin();
    return base.empty() ? QString() : QString::fromStdString(base + "/raw/" + secret_ + "/");
}

void RawUploadServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        new UploadConnection(socket, *this);
    }
}

void RawUploadServer::run(RawTransfers::Complete complete,
                          std::function<void(const Outcome&)> answer) {
    QPointer<RawUploadServer> self(this);
    Done done = [self, answer = std::move(answer)](Outcome outcome) {
        if (!self) {
            return;
        }
        QMetaObject::invokeMethod(
            self.data(), [answer, outcome = std::move(outcome)] { answer(outcome); },
            Qt::QueuedConnection);
    };
    if (!runner_) {
        done(Outcome::failure("the OrvaneTeam bridge is not ready"));
        return;
    }
    runner_(std::move(complete.command), std::move(complete.body), std::move(done));
}

} // namespace orvane::bridge
