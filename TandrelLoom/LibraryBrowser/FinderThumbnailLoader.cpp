#include "LibraryBrowser/FinderThumbnailLoader.h"

#include "LibraryBrowser/FinderThumbnail.h"

#include <utility>

FinderThumbnailLoader::FinderThumbnailLoader(QObject* parent) : QObject(parent)
{
}

FinderThumbnailLoader::~FinderThumbnailLoader()
{
    // A read under way still posts its answer to this object, which must
    // outlive it; the posted answers go with the object.
    m_pool.clear();
    m_pool.waitForDone();
}

void FinderThumbnailLoader::Request(int key, const QString& path)
{
    ++m_pending;
    m_pool.start([this, key, path] {
        QImage picture = FinderThumbnail::ReadPicture(path);
        QMetaObject::invokeMethod(
            this, [this, key, picture = std::move(picture)] { HandBack(key, picture); }, Qt::QueuedConnection);
    });
}

void FinderThumbnailLoader::HandBack(int key, const QImage& picture)
{
    --m_pending;
    emit Loaded(key, picture);
    if (m_pending == 0)
        emit AllLoaded();
}
