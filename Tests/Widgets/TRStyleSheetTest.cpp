#include "TRWidget/TRStyleSheet.h"
#include "TRStyleSheetGolden.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

TEST(TRStyleSheet, FillsTwoDigitPlaceholdersAsWholes)
{
    QString sheetTemplate;
    QStringList arguments;
    for (int n = 1; n <= 20; ++n) {
        sheetTemplate += QStringLiteral("a%1{x: %%1;}").arg(n);
        arguments << QStringLiteral("[%1]").arg(n);
    }
    const QString filled = TRStyleSheet::Fill(sheetTemplate, arguments);
    EXPECT_FALSE(filled.contains(QLatin1Char('%')));
    EXPECT_TRUE(filled.contains(QStringLiteral("a1{x: [1];}")));
    EXPECT_TRUE(filled.contains(QStringLiteral("a10{x: [10];}")));
    EXPECT_TRUE(filled.contains(QStringLiteral("a20{x: [20];}")));
    EXPECT_FALSE(filled.contains(QStringLiteral("[1]0")));
}

TEST(TRStyleSheet, FillsByNumberNotByPosition)
{
    // The third argument lands in "%3" although "%4" stands first.
    EXPECT_EQ(TRStyleSheet::Fill(QStringLiteral("{c: %4;} {d: %3;} {e: %1;} {f: %1;} {g: %2;}"),
                                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}),
              QStringLiteral("{c: D;} {d: C;} {e: A;} {f: A;} {g: B;}"));
}

TEST(TRStyleSheet, ApplicationSheetEqualsTheGoldenText)
{
    const QString sheet = TRStyleSheet::ApplicationSheet();
    EXPECT_EQ(sheet, QString::fromLatin1(kStyleSheetGoldenText));
    EXPECT_FALSE(sheet.contains(QLatin1Char('%')));
    EXPECT_EQ(sheet.count(QLatin1Char('\t')), 4);
    for (const char* withTab : {"width: 7px;\theight: 7px;", "btn_spin_minus_bg_none.png) 1;\tborder-width",
                                "obj_txtbtn_bg_none.png) 2;\tborder-width", "padding-right: 10px;\tbackground-image"})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(withTab))) << withTab;
    EXPECT_TRUE(sheet.contains(QStringLiteral("QLabel:disabled {color: #5C5C5F;}")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QFrame#frame_Outter QLabel {background: transparent; color: #EAEAEF;")));
}

TEST(TRStyleSheet, EveryPictureOfTheSheetExistsInBothSpellings)
{
    const QString sheet = TRStyleSheet::ApplicationSheet();
    static const QRegularExpression pictureUrl(QStringLiteral(R"(url\((:[^)]*)\))"));
    int pictures = 0;
    for (const QRegularExpressionMatch& match : pictureUrl.globalMatch(sheet)) {
        const QString relative = match.captured(1);
        ASSERT_TRUE(relative.startsWith(QStringLiteral(":TandrelLoom/Resources/"))) << relative.toStdString();
        const QImage fromSheet(relative);
        const QImage fromCode(QStringLiteral(":/") + relative.mid(1));
        EXPECT_FALSE(fromSheet.isNull()) << relative.toStdString();
        EXPECT_EQ(fromSheet, fromCode) << relative.toStdString();
        ++pictures;
    }
    EXPECT_GT(pictures, 90);
    EXPECT_TRUE(sheet.contains(QStringLiteral("url(null)")));
}

TEST(TRStyleSheet, LabelsAndReadOnlyFieldsTakeTheirColours)
{
    // The sheet goes on a window rather than on the application so that no
    // other test sees it; the cascade to the children is the same.
    QWidget window;
    window.setStyleSheet(TRStyleSheet::ApplicationSheet());
    auto* layout = new QVBoxLayout(&window);
    auto* outer = new QFrame(&window);
    outer->setObjectName(QStringLiteral("frame_Outter"));
    auto* outerLabel = new QLabel(QStringLiteral("inside"), outer);
    auto* plainLabel = new QLabel(QStringLiteral("plain"), &window);
    auto* readOnly = new QLineEdit(QStringLiteral("fixed"), &window);
    readOnly->setReadOnly(true);
    layout->addWidget(outer);
    layout->addWidget(plainLabel);
    layout->addWidget(readOnly);
    outerLabel->setEnabled(false);
    plainLabel->setEnabled(false);
    window.ensurePolished();
    for (QWidget* widget : {static_cast<QWidget*>(outerLabel), static_cast<QWidget*>(plainLabel),
                            static_cast<QWidget*>(readOnly)})
        widget->ensurePolished();

    EXPECT_EQ(outerLabel->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(QStringLiteral("#EAEAEF")));
    EXPECT_EQ(plainLabel->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(QStringLiteral("#5C5C5F")));

    readOnly->resize(80, 22);
    const QImage field = readOnly->grab().toImage();
    const QColor background(QStringLiteral("#2F2F30"));
    EXPECT_EQ(field.pixelColor(0, 0), background);  // no border: the corner is background
    EXPECT_EQ(field.pixelColor(field.width() - 1, field.height() - 1), background);
    EXPECT_EQ(readOnly->palette().color(QPalette::Text), QColor(QStringLiteral("#5C5C5F")));
}

}  // namespace
}  // namespace Tandrel
