#pragma once

#include "ui_TREditImage.h"

#include <QString>
#include <QWidget>
#include <vector>

class FileDialogs;
class QPixmap;

namespace Tandrel {

class Element;

// A caption, the thumbnail of a texture image and two buttons: choose an
// image file, remove the image. The bound editors read and write the model;
// the row only offers the file choice.
class TREditImage : public QWidget, public Ui::TREditImage {
    Q_OBJECT

public:
    // The owner is the property page; the row keeps it for the editors.
    TREditImage(const QString& caption, QWidget* owner);
    ~TREditImage() override;

    virtual void UpdateFromObjects(const std::vector<Element*>& objects);

    void SetPixmap(const QPixmap* pixmap);
    // A row that is not in use neither opens the file dialog nor takes clicks.
    void SetImageEnabled(bool enabled);

    // The file of the image shown; the file dialog starts in its folder.
    void SetCurrentImagePath(const QString& path) { m_currentImagePath = path; }
    const QString& GetCurrentImagePath() const { return m_currentImagePath; }
    QWidget* GetOwner() const { return m_owner; }
    // The dialogs the file choice shows; none shows the platform's own.
    void SetFileDialogs(FileDialogs* dialogs) { m_fileDialogs = dialogs; }

    // The folder the file dialog opens in: the current image's, else the
    // folder a texture was last loaded from, else the program's.
    QString StartFolder() const;

public slots:
    virtual void OnTextureChanged(const QString& path);
    virtual void OnPushToolButton();
    virtual void OnPushDeleteToolButton();

signals:
    void ImageChanged(const QString& path);
    void TextureChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ChooseFile();

    QString m_currentImagePath;
    QWidget* m_owner = nullptr;
    FileDialogs* m_fileDialogs = nullptr;
};

}  // namespace Tandrel
