/*
 * Displays a note's HTML without following links, and answers the resource requests that reach it
 * with an empty value. ShowNoteHtml first lets Qt parse the markup into the document, then walks
 * its image fragments and limits their sizes.
 */
#include "TRGraphicsItem/NoteTextBrowser.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <cmath>

namespace Tandrel {

namespace {

// Larger than any screen; a file's absurd image size stops here.
constexpr double kLargestNoteImageSide = 2048.0;

double SaneImageSide(double side)
{
    // The finite test comes first because clamp would pass NaN through. 5000 becomes 2048 and -3
    // becomes 0; 0 is also what an image without a given size reports, so such images stay as they
    // are.
    return std::isfinite(side) ? std::clamp(side, 0.0, kLargestNoteImageSide) : 0.0;
}

// Clamps every image's requested size in the document.
void ClampNoteImages(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragmentAt = block.begin(); !fragmentAt.atEnd(); ++fragmentAt) {
            const QTextFragment fragment = fragmentAt.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const double width = image.width();
            const double height = image.height();
            if (width == SaneImageSide(width) && height == SaneImageSide(height))
                continue;
            image.setWidth(SaneImageSide(width));
            image.setHeight(SaneImageSide(height));
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // The format began as a copy of the fragment's own, so the image's name and other
            // properties survive the replacement.
            cursor.setCharFormat(image);
        }
    }
}

}  // namespace

NoteTextBrowser::NoteTextBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
}

void NoteTextBrowser::ShowNoteHtml(const QString& html)
{
    setHtml(QStringLiteral("<font color=\"black\">") + html + QStringLiteral("</font>"));
    // Has to follow setHtml, which replaces the whole document and brings the requested sizes with
    // it.
    ClampNoteImages(*document());
}

QVariant NoteTextBrowser::loadResource(int, const QUrl&)
{
    return {};
}

}  // namespace Tandrel
