#pragma once

#include <QTextBrowser>

namespace Tandrel {

// The text area of a comment note. Note text comes from garment files, so
// it follows no link and loads no resource (local files, remote images),
// and images keep a sane size whatever the file asks for.
class NoteTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit NoteTextBrowser(QWidget* parent);

    // Shows the note's text in black, as notes are always printed.
    void ShowNoteHtml(const QString& html);

    QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace Tandrel
