#include "TRWidget/TRGroupFrame.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>

namespace Tandrel {

namespace {

constexpr int kTitleSpacing = 6;
constexpr int kTitlePointSize = 9;

}  // namespace

const QString TRGroupFrame::kOpenPicture = QStringLiteral(":/TandrelLoom/Resources/Popup/pop_btn_section_open_none");
const QString TRGroupFrame::kClosePicture = QStringLiteral(":/TandrelLoom/Resources/Popup/pop_btn_section_close_none");

TRGroupFrame::TRGroupFrame(QWidget* parent) : TRFixedNameFrame(parent)
{
    ApplyStyle();
}

void TRGroupFrame::ApplyStyle()
{
    ApplyFixedStyle(QStringLiteral("TRGroupFrame"), QStringLiteral("QFrame#%1 {border: none;}"), {});
    m_open = false;
}

void TRGroupFrame::SetTitle(const QString& title)
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (box == nullptr)
        return;
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setObjectName(QStringLiteral("titleLayout"));
    titleLayout->setSpacing(kTitleSpacing);
    titleLayout->setContentsMargins(0, 0, 0, 0);

    auto* imgLabel = new QLabel(this);
    imgLabel->QObject::setObjectName(QStringLiteral("imgLabel"));
    imgLabel->setPixmap(QPixmap(QStringLiteral(":/TandrelLoom/Resources/Popup/pop_icon_titlename.png")));
    titleLayout->addWidget(imgLabel);

    auto* titleLabel = new QLabel(title, this);
    titleLabel->QObject::setObjectName(QStringLiteral("titleLabel"));
    QFont font = titleLabel->font();
    font.setPointSize(kTitlePointSize);
    font.setBold(true);
    titleLabel->setFont(font);
    titleLayout->addWidget(titleLabel);

    titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_subLabel = new QLabel(this);
    m_subLabel->QObject::setObjectName(QStringLiteral("subLabel"));
    m_subLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_subLabel->setMinimumSize(15, 10);
    m_subLabel->setMaximumSize(20, 12);
    titleLayout->addWidget(m_subLabel);
    box->insertLayout(0, titleLayout);

    m_open = true;
    ShowButtonPicture(kClosePicture);
    SetSectionVisible(true);
    m_subLabel->installEventFilter(this);
}

void TRGroupFrame::SetSectionVisible(bool visible)
{
    for (QObject* child : children()) {
        auto* frame = qobject_cast<QFrame*>(child);
        if (frame != nullptr && qobject_cast<QLabel*>(frame) == nullptr)
            frame->setVisible(visible);
    }
}

bool TRGroupFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("subLabel")) {
        m_open = !m_open;
        ShowButtonPicture(m_open ? kClosePicture : kOpenPicture);
        SetSectionVisible(m_open);
    }
    return QFrame::eventFilter(watched, event);
}

void TRGroupFrame::ShowButtonPicture(const QString& picture)
{
    m_buttonPicture = picture;
    // The resource keeps the picture's file type in its name.
    m_subLabel->setPixmap(QPixmap(picture + QStringLiteral(".png")));
}

}  // namespace Tandrel
