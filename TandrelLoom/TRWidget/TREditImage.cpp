#include "TRWidget/TREditImage.h"

#include "Files/FileDialogs.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/TRStyleSheet.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QSettings>

namespace Tandrel {

namespace {

const QString kEnabledName = QStringLiteral("lbModif");
const QString kDisabledName = QStringLiteral("lbModif Not Using");

QString ButtonSheet(const QString& picture)
{
    return TRStyleSheet::Fill(
        QStringLiteral("QToolButton {background-image: url(:TandrelLoom/Resources/Property/%1_none.png);} "
                       "QToolButton:hover {background-repeat: no-repeat; background-image: "
                       "url(:TandrelLoom/Resources/Property/%1_over.png); }QToolButton:pressed {background-repeat: "
                       "no-repeat; background-image: url(:TandrelLoom/Resources/Property/%1_on.png); }"),
        {picture});
}

// The main window stops its frame timer while a file dialog is open.
class PausedInteraction {
public:
    PausedInteraction() : m_frame(Library::Instance().GetMainFrame())
    {
        if (m_frame != nullptr)
            m_frame->PauseInteraction();
    }
    ~PausedInteraction()
    {
        if (m_frame != nullptr)
            m_frame->ResumeInteraction();
    }
    PausedInteraction(const PausedInteraction&) = delete;
    PausedInteraction& operator=(const PausedInteraction&) = delete;

private:
    MainFrameBase* m_frame;
};

}  // namespace

// The flags are given at birth: set after the form is built, they would
// move the widget to the same parent again and re-style the whole form.
TREditImage::TREditImage(const QString& caption, QWidget* owner)
    : QWidget(nullptr, Qt::FramelessWindowHint), m_owner(owner)
{
    setupUi(this);
    btModif->setStyleSheet(ButtonSheet(QStringLiteral("property_btn_texture")));
    btDelete->setStyleSheet(ButtonSheet(QStringLiteral("property_btn_del")));
    connect(btModif, &QToolButton::clicked, this, &TREditImage::OnPushToolButton);
    connect(btDelete, &QToolButton::clicked, this, &TREditImage::OnPushDeleteToolButton);
    lbModif->installEventFilter(this);
    label->setText(caption);
}

TREditImage::~TREditImage() = default;

void TREditImage::UpdateFromObjects(const std::vector<Element*>&) {}

void TREditImage::OnTextureChanged(const QString&) {}

void TREditImage::OnPushDeleteToolButton() {}

void TREditImage::SetPixmap(const QPixmap* pixmap)
{
    if (pixmap == nullptr) {
        lbModif->setPixmap(QPixmap());
        return;
    }
    lbModif->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lbModif->setPixmap(*pixmap);
}

void TREditImage::SetImageEnabled(bool enabled)
{
    lbModif->setObjectName(enabled ? kEnabledName : kDisabledName);
    lbModif->setEnabled(enabled);
    btModif->setEnabled(enabled);
    btDelete->setEnabled(enabled);
}

QString TREditImage::StartFolder() const
{
    const QFileInfo current(m_currentImagePath);
    if (!m_currentImagePath.isEmpty() && current.isFile())
        return current.absolutePath();
    const QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    const QString stored = settings.value(QStringLiteral("LastLoadedTextureImageFilePath")).toString();
    return stored.isEmpty() ? GetApplicationDirPath() : stored;
}

QString TREditImage::ChooseFile()
{
    const QString caption = tr("Open file");
    const QString filter = MainFrameBase::ImageFileFilter();
    if (m_fileDialogs == nullptr)
        return QFileDialog::getOpenFileName(this, caption, StartFolder(), filter);
    QString selectedFilter = filter;
    return m_fileDialogs->GetOpenFileName(caption, StartFolder(), filter, selectedFilter);
}

void TREditImage::OnPushToolButton()
{
    const PausedInteraction paused;
    const QString path = ChooseFile();
    if (!path.isEmpty())
        emit ImageChanged(path);
    btModif->setChecked(false);
}

bool TREditImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == kEnabledName)
        OnPushToolButton();
    return QWidget::eventFilter(watched, event);
}

}  // namespace Tandrel
