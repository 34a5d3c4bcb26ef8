#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Finds out whether the program already runs for this user and carries a
// second start's message to it.
//
// The first instance claims a lock file and listens on a local socket, both
// in the user's private runtime folder; the socket accepts only the same
// user. A message travels as one frame: a 4-byte big-endian length, then
// that many bytes of UTF-8, at most kMaxMessageBytes. The receiver answers
// a whole, valid frame with one byte; anything else is dropped unread and
// the connection closed.
class TRSingleApplicationPeer : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;

    // socketPath empty: DefaultSocketPath(id).
    explicit TRSingleApplicationPeer(const QString& id, const QString& socketPath = QString(),
                                     QObject* parent = nullptr);
    ~TRSingleApplicationPeer() override;

    // <the user's runtime folder>/<id>-<uid>; empty when the runtime folder
    // cannot be made private.
    static QString DefaultSocketPath(const QString& id);
    // The frame of a message; empty when the text is too long.
    static QByteArray EncodeFrame(const QString& message);

    // Another instance holds the claim: this one should hand over and end.
    bool IsRunning() const { return !m_isPrimary; }
    // This instance listens for messages.
    bool IsListening() const;
    const QString& GetSocketPath() const { return m_socketPath; }

    // Sends one message to the running instance and waits at most timeoutMs
    // for its receipt. False, with the reason in error, when it was not
    // received.
    bool SendMessage(const QString& message, int timeoutMs, QString* error) const;

signals:
    // Emitted directly from the socket handling; the application relays it
    // queued.
    void messageReceived(const QString& message);

private slots:
    void OnNewConnection();

private:
    void ReadFrame(QLocalSocket* socket);

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_isPrimary = false;
};
