#include "TRSingleApplicationPeer.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr qint64 kHeaderBytes = 4;
// A peer that connects and then says nothing is not kept waiting for.
constexpr int kConnectionTimeoutMs = 5000;
const char* const kBodyProperty = "tandrelFrameLength";

}  // namespace

TRSingleApplicationPeer::TRSingleApplicationPeer(const QString& id, const QString& socketPath, QObject* parent)
    : QObject(parent), m_socketPath(socketPath.isEmpty() ? DefaultSocketPath(id) : socketPath)
{
    if (m_socketPath.isEmpty()) {
        // Without a private folder there is nowhere safe to listen; run as
        // the only instance rather than refuse to start.
        std::fprintf(stderr, "No private runtime folder: the single-instance check is off\n");
        m_isPrimary = true;
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    // Only a live holder counts: the lock of a crashed instance is stale at once.
    m_lock->setStaleLockTime(0);
    m_isPrimary = m_lock->tryLock(0);
    if (!m_isPrimary)
        return;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file left there belongs to a dead instance.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        std::fprintf(stderr, "Cannot listen for a second start at %s: %s\n", qPrintable(m_socketPath),
                     qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TRSingleApplicationPeer::OnNewConnection);
}

TRSingleApplicationPeer::~TRSingleApplicationPeer()
{
    if (m_server)
        m_server->close();
}

QString TRSingleApplicationPeer::DefaultSocketPath(const QString& id)
{
    // Qt makes the runtime folder (or checks it) as the user's own, mode 0700.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        return QString();
    return folder + QLatin1Char('/') + id + QLatin1Char('-') + QString::number(getuid());
}

QByteArray TRSingleApplicationPeer::EncodeFrame(const QString& message)
{
    const QByteArray body = message.toUtf8();
    if (body.size() > kMaxMessageBytes)
        return QByteArray();
    QByteArray frame(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

bool TRSingleApplicationPeer::IsListening() const
{
    return m_server && m_server->isListening();
}

bool TRSingleApplicationPeer::SendMessage(const QString& message, int timeoutMs, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray frame = EncodeFrame(message);
    if (frame.isEmpty())
        return fail(QStringLiteral("the command line is longer than %1 bytes").arg(kMaxMessageBytes));
    if (m_socketPath.isEmpty())
        return fail(QStringLiteral("there is no private runtime folder"));

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return fail(QStringLiteral("cannot reach the running instance: %1").arg(socket.errorString()));
        QThread::msleep(100);
    }
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return fail(QStringLiteral("cannot send to the running instance: %1").arg(socket.errorString()));
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return fail(QStringLiteral("the running instance did not confirm the command line"));
    }
    socket.disconnectFromServer();
    return true;
}

void TRSingleApplicationPeer::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Never more than one frame in memory, whatever the peer sends.
        socket->setReadBufferSize(kHeaderBytes + kMaxMessageBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrame(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        ReadFrame(socket);
    }
}

void TRSingleApplicationPeer::ReadFrame(QLocalSocket* socket)
{
    QVariant expected = socket->property(kBodyProperty);
    if (!expected.isValid()) {
        if (socket->bytesAvailable() < kHeaderBytes)
            return;
        char header[kHeaderBytes];
        socket->read(header, kHeaderBytes);
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length > kMaxMessageBytes) {
            socket->abort();
            return;
        }
        expected = static_cast<qint64>(length);
        socket->setProperty(kBodyProperty, expected);
    }
    const qint64 length = expected.toLongLong();
    if (socket->bytesAvailable() < length)
        return;
    const QByteArray body = socket->read(length);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString message = decoder.decode(body);
    if (decoder.hasError()) {
        socket->abort();
        return;
    }
    socket->setProperty(kBodyProperty, QVariant());
    // The sender closes once it has the receipt (or the timer does).
    socket->write("1", 1);
    socket->flush();
    emit messageReceived(message);
}
