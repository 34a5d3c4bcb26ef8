/*
 * Shows a text in a label of fixed size, 269 by 36 pixels, wrapped where it is too long for one
 * line, and keeps a copy for GetText.
 */
#include "LibraryBrowser/FinderStatus.h"

#include "LibraryBrowser/FinderColumn.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kStatusWidth = 269;
constexpr int kStatusHeight = 36;

}  // namespace

FinderStatus::FinderStatus(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(kStatusWidth);
    auto* frame = new QFrame(this);
    // Two nested columns: the widget's holds the frame, the frame's holds the label.
    MakeFinderColumn(this)->addWidget(frame);
    m_label = new QLabel(frame);
    m_label->setObjectName(QStringLiteral("FinderStatusFileNameLabel"));
    m_label->setContentsMargins(2, 5, 2, 5);
    m_label->setFixedSize(kStatusWidth, kStatusHeight);
    m_label->setWordWrap(true);
    MakeFinderColumn(frame)->addWidget(m_label);
    // Each arg call binds to the literal before it, so %1 is the border colour in the first rule
    // and the background in the last; the brace appended between them closes the first rule.
    setStyleSheet(QStringLiteral("QWidget, QFrame, QLabel#FinderStatusFileNameLabel {border-top: none; "
                                 "border-top-width: 0px; border-left: none; border-left-width: 0px;"
                                 "border-bottom-width: 1px; border-bottom-color: %1; border-style: solid;"
                                 "font: %2; color: %3;")
                      .arg(QStringLiteral("#2F2F30"), QStringLiteral("11px"), QStringLiteral("#EAEAEF")) +
                  QStringLiteral("}") +
                  QStringLiteral("QWidget {background-color: %1;}").arg(QStringLiteral("#353537")));
}

void FinderStatus::SetText(const QString& text)
{
    m_text = text;
    m_label->setText(text);
    update();
}
