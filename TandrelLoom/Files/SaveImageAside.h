#pragma once

#include <QString>

class QImage;

// Writes the picture in the format its file name's suffix names, aside and
// renamed: a failed write leaves an existing file of that name as it was.
bool SaveImageAside(const QImage& image, const QString& path);
