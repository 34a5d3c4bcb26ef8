#include "TRWidget/NoticeProgressWidget.h"

#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/NoticeListFrame.h"
#include "TRWidget/TRPalette.h"
#include "TRWidget/TRStyleSheet.h"
#include "TRWidget/TitleBar.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <algorithm>

namespace Tandrel {

namespace {

QPixmap DigitPicture(QChar digit)
{
    // The picture of 9 stands in for anything that is not 0-8.
    const QString name = (digit >= QLatin1Char('0') && digit <= QLatin1Char('8'))
                             ? QStringLiteral("0%1.png").arg(digit)
                             : QStringLiteral("9.png");
    return QPixmap::fromImage(QImage(QStringLiteral(":/TandrelLoom/Resources/Popup/pop_img_progress_") + name));
}

QLabel* PictureLabel(QWidget* parent, const QString& path, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    const QPixmap picture(path);
    label->setPixmap(picture);
    if (!picture.isNull())
        label->setFixedWidth(picture.width());
    label->setGeometry(geometry);
    return label;
}

}  // namespace

NoticeProgressWidget::NoticeProgressWidget(const NoticeSource* source, QWidget* parent, QPoint position)
    : QWidget(parent)
    , m_source(source)
{
    // Before the frames: a widget made a window after them is moved there
    // and re-styled whole.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(TRStyleSheet::Fill(
        QStringLiteral("QFrame#baseFrame {background: %1; border: 1px solid %2;}QFrame#ProgressFrame {background: %3; "
                       "border: 1px solid %2;}QFrame QLabel {background: transparent; border: none;}QProgressBar "
                       "{border-top: 1px solid %2;}QProgressBar::chunk {background-image: "
                       "url(:TandrelLoom/Resources/Common/progress_middle.png); background-repeat: repeat-x;}"),
        {TRPalette::kDialog, TRPalette::kOutline, TRPalette::kPanel}));
    setObjectName(QStringLiteral("NoticeProgress"));

    auto* baseFrame = new QFrame(this);
    baseFrame->setObjectName(QStringLiteral("baseFrame"));
    baseFrame->resize(642, 288);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(baseFrame, 0, 0);

    auto* formLayout = new QFormLayout(baseFrame);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setContentsMargins(4, 4, 4, 4);
    auto* progressFrame = new QFrame(baseFrame);
    progressFrame->setObjectName(QStringLiteral("ProgressFrame"));
    progressFrame->setMinimumSize(200, 280);
    progressFrame->setMaximumSize(200, 280);
    progressFrame->setFrameShape(QFrame::Box);
    progressFrame->setFrameShadow(QFrame::Raised);
    m_noticeList = new NoticeListFrame(source, this);
    formLayout->setWidget(0, QFormLayout::LabelRole, progressFrame);
    formLayout->setWidget(0, QFormLayout::FieldRole, m_noticeList);

    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("TANDREL LOOM 3"));
    m_titleBar = new TitleBar(this, windowTitle());
    gridLayout->setMenuBar(m_titleBar);

    auto* logo = PictureLabel(progressFrame, QStringLiteral(":/TandrelLoom/Resources/Popup/pop_img_progress_logo.png"),
                              QRect(15, 20, 122, 51));
    logo->setObjectName(QStringLiteral("logo"));
    m_progressBar = new QProgressBar(progressFrame);
    m_progressBar->setGeometry(0, 277, 200, 5);
    m_progressBar->setRange(0, 100);
    auto* percentSign = PictureLabel(
        progressFrame, QStringLiteral(":/TandrelLoom/Resources/Popup/pop_img_progress_precent.png"), QRect(156, 177, 29, 70));
    percentSign->setObjectName(QStringLiteral("persentImg"));
    for (int i = 0; i < 3; ++i) {
        m_digits[static_cast<std::size_t>(i)] = new QLabel(progressFrame);
        m_digits[static_cast<std::size_t>(i)]->setGeometry(4 + 48 * i, 177, 48, 70);
    }

    adjustSize();
    const int parentWidth = parent ? parent->width() : 0;
    const int parentHeight = parent ? parent->height() : 0;
    move(parentWidth / 2 - width() / 2 + position.x(), parentHeight / 2 - height() / 2 + position.y());
}

NoticeProgressWidget::~NoticeProgressWidget()
{
    delete m_progressBar;
}

void NoticeProgressWidget::ResetProgress()
{
    m_progressBar->reset();
    for (QLabel* digit : m_digits)
        digit->setPixmap(QPixmap());
}

void NoticeProgressWidget::SetPercent(int percent)
{
    // A negative percentage would draw its minus sign as a 9.
    const int shown = std::clamp(percent, 0, 100);
    const QString text = QString::number(shown);
    const int first = 3 - static_cast<int>(text.size());
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        QLabel* label = m_digits[static_cast<std::size_t>(first + i)];
        const QPixmap picture = DigitPicture(text[i]);
        label->setPixmap(picture);
        if (!picture.isNull())
            label->setFixedWidth(picture.width());
    }
    m_progressBar->setValue(shown);
}

void NoticeProgressWidget::closeEvent(QCloseEvent* event)
{
    hide();
    m_closed = true;
    if (TRProgressManager* manager = Library::Instance().GetProgressManager()) {
        manager->End();
        manager->SetStyle(1);
    }
    event->accept();
}

}  // namespace Tandrel
