#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

// Reads the tiles' own pictures on worker threads, so that a folder of large
// photographs lists at once and its tiles fill in as the pictures arrive, in
// the order they were asked for. Each read is handed back on the owner's
// thread; a loader that goes drops the reads not yet started and waits for
// the ones under way.
class FinderThumbnailLoader : public QObject {
    Q_OBJECT

public:
    explicit FinderThumbnailLoader(QObject* parent = nullptr);
    ~FinderThumbnailLoader() override;

    // Reads the file's picture; `Loaded` hands it back under the key.
    void Request(int key, const QString& path);
    // Requests not yet handed back.
    int GetPendingCount() const { return m_pending; }

signals:
    // The picture of the request of that key; null when the file has none
    // of its own or it cannot be read.
    void Loaded(int key, const QImage& picture);
    // Every request so far has been handed back.
    void AllLoaded();

private:
    void HandBack(int key, const QImage& picture);

    QThreadPool m_pool;
    int m_pending = 0;
};
