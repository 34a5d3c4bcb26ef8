/*
 * These tests build the notice popup and its list by hand and read back labels, windows and opened
 * addresses, then drive the same popup through the progress manager. The manager belongs to the
 * one Library instance, so its style outlives a test, and each test that depends on the style sets
 * it to 0 first. Closing the popup turns that style to 1, after which the manager shows the plain
 * bar instead. The display factory and the address opener are process-wide too; the tests that
 * install them put null back at their end.
 */
#include "Common/NoticeSource.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Library/Library.h"
#include "TRWidget/NoticeListFrame.h"
#include "TRWidget/NoticeListWidgetItem.h"
#include "TRWidget/NoticeProgressWidget.h"
#include "TRWidget/TRProgressBar.h"
#include "TRWidget/TRProgressBarFactory.h"
#include "TRWidget/TRUrlOpener.h"
#include "TRWidget/TitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace Tandrel {
namespace {

// Copies at most 199 characters and fills the rest of those 199 bytes with zeros. The last byte is
// never written, so a text that long ends properly only if the slot was zeroed before.
void NoticeSetText(std::array<char, 200>& slot, const char* text)
{
    std::strncpy(slot.data(), text, slot.size() - 1);
}

QImage NoticeDigit(const char* file)
{
    return QImage(QStringLiteral(":/TandrelLoom/Resources/Popup/pop_img_progress_") + QLatin1String(file));
}

// The three labels stand for hundreds, tens and ones. A place with no digit has no picture at all
// rather than a zero, while the ones place shows a digit even at 0.
TEST(NoticeProgressWidget, DigitsFillFromTheRight)
{
    NoticeProgressWidget popup(nullptr, nullptr, QPoint(0, 0));
    struct Case {
        int percent;
        std::vector<const char*> digits;  // hundreds, tens, ones; null for empty
        int bar;
    };
    // Percentages outside 0 to 100 are limited first, so 130 gives the pictures of 100 and -5
    // gives a single zero. The file names are not uniform: seven is "07.png" but nine is "9.png".
    const std::vector<Case> cases{{7, {nullptr, nullptr, "07.png"}, 7},
                                  {42, {nullptr, "04.png", "02.png"}, 42},
                                  {100, {"01.png", "00.png", "00.png"}, 100},
                                  {130, {"01.png", "00.png", "00.png"}, 100},
                                  {-5, {nullptr, nullptr, "00.png"}, 0},
                                  {99, {nullptr, "9.png", "9.png"}, 99}};
    for (const Case& c : cases) {
        // The cases go down as well as up, 130 being followed by -5, so each one starts from a
        // reset popup and no digit of the case before can linger.
        popup.ResetProgress();
        popup.SetPercent(c.percent);
        for (std::size_t i = 0; i < 3; ++i) {
            const QPixmap shown = popup.GetDigitLabels()[i]->pixmap();
            if (c.digits[i]) {
                // QImage's comparison also fails on differing pixel formats, so both sides are
                // brought to ARGB32 and only the picture decides.
                EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                          NoticeDigit(c.digits[i]).convertToFormat(QImage::Format_ARGB32))
                    << c.percent << " label " << i;
                EXPECT_EQ(popup.GetDigitLabels()[i]->width(), 48);
            } else {
                EXPECT_TRUE(shown.isNull()) << c.percent << " label " << i;
            }
        }
        EXPECT_EQ(popup.GetProgressBar()->value(), c.bar) << c.percent;
    }
}

// Constructing the popup must not show it; whoever creates it calls show().
TEST(NoticeProgressWidget, WindowAndPanel)
{
    NoticeSource empty;
    NoticeProgressWidget popup(&empty, nullptr, QPoint(0, 0));
    EXPECT_EQ(popup.windowTitle(), QStringLiteral("TANDREL LOOM 3"));
    EXPECT_EQ(popup.GetTitleBar()->GetTitle(), QStringLiteral("TANDREL LOOM 3"));
    EXPECT_EQ(int(popup.windowFlags()), 0x803);
    EXPECT_EQ(popup.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(popup.isVisible());
    NoticeListFrame* panel = popup.GetNoticeList();
    EXPECT_EQ(panel->size(), QSize(430, 280));
    // Equal minimum and maximum sizes are what make the panel's size fixed.
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
    EXPECT_EQ(panel->GetMoreButton()->text(), QStringLiteral("more..."));
    EXPECT_EQ(panel->GetCloseButton()->text(), QStringLiteral("CLOSE"));
    EXPECT_NE(panel->findChild<QLabel*>(QStringLiteral("titleNameTextLabel")), nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("titleNameTextLabel"))->text(), QStringLiteral("NOTICE"));
    // An empty source leaves the framed area with its line only.
    EXPECT_TRUE(panel->GetContentsFrame()->findChildren<NoticeListWidgetItem*>().isEmpty());
    EXPECT_NE(panel->GetContentsFrame()->findChild<QFrame*>(QStringLiteral("line")), nullptr);
}

TEST(NoticeProgressWidget, ClosingEndsAndSwitchesToTheBar)
{
    Library& library = Library::Instance();
    // The manager is shared by the whole process, so it is created only when an earlier test has
    // not done so already.
    if (!library.GetProgressManager())
        library.CreateProgressManager(nullptr);
    TRProgressManager* manager = library.GetProgressManager();
    ASSERT_NE(manager, nullptr);
    manager->SetStyle(0);
    NoticeProgressWidget popup(nullptr, nullptr, QPoint(0, 0));
    popup.show();
    // The list's CLOSE button closes the whole popup, not just the panel it sits on, and switches
    // the shared manager's style as well.
    QTest::mouseClick(popup.GetNoticeList()->GetCloseButton(), Qt::LeftButton);
    EXPECT_TRUE(popup.m_closed);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(manager->GetStyle(), 1);
}

// Returns the first top-level window of the type that is showing, or null. The visibility check
// matters because Qt goes on listing a hidden window until it is destroyed.
template <typename Window>
Window* NoticeTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

TEST(NoticeProgressWidget, ManagerShowsThePopupUntilClosedThenTheBar)
{
    Library& library = Library::Instance();
    if (!library.GetProgressManager())
        library.CreateProgressManager(nullptr);
    TRProgressManager& manager = *library.GetProgressManager();
    TRProgressBarFactory factory;
    // The factory and the notice source are locals of this test, and the manager side is given
    // only pointers to them, so both are taken back before the function returns.
    SetProgressDisplayFactory(&factory);
    NoticeSource source;
    manager.SetNoticeOwner(&source);
    manager.SetStyle(0);

    manager.Begin(false);
    auto* popup = NoticeTopLevel<NoticeProgressWidget>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(manager.IsNoticeShown());
    // A negative percentage reaches the bar as 0, so it stays at the start.
    manager.SetPercent(-20);
    EXPECT_EQ(popup->GetProgressBar()->value(), 0);
    manager.SetProgress(QStringLiteral("Loading"), 42);
    EXPECT_EQ(popup->GetProgressBar()->value(), 42);
    // 42 has no hundreds, so the first label stays empty on this path as well.
    EXPECT_TRUE(popup->GetDigitLabels()[0]->pixmap().isNull());
    manager.End();
    EXPECT_TRUE(popup->isVisible());  // the work ended; the popup stays

    QTest::mouseClick(popup->GetTitleBar()->GetCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(manager.IsNoticeShown());
    EXPECT_EQ(manager.GetStyle(), 1);
    // Deletions put off with deleteLater are carried out here instead of waiting for an event
    // loop. The popup pointer must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Nothing sets the style again before this second start: it is still 1 from the closing, and
    // that alone selects the bar.
    manager.Begin(false);
    EXPECT_EQ(NoticeTopLevel<NoticeProgressWidget>(), nullptr);
    EXPECT_NE(NoticeTopLevel<TRProgressBar>(), nullptr);
    manager.End();
    manager.SetNoticeOwner(nullptr);
    SetProgressDisplayFactory(nullptr);
}

TEST(NoticeListFrame, RowsOpenOnlyWebLinks)
{
    std::vector<QUrl> opened;
    // The opener records addresses instead of starting a browser. It refers to the local vector,
    // so it is removed before the vector goes away.
    TRUrlOpener::SetOpener([&opened](const QUrl& url) { opened.push_back(url); });
    NoticeSource source;
    source.count = 4;
    NoticeSetText(source.notices[0].link, "https://notices.example.org/a?x=1");
    // The one link that must open nothing. Four rows are pressed and three of them open, which
    // with the "more" link makes the four addresses expected below.
    NoticeSetText(source.notices[1].link, "file:///etc/passwd");
    NoticeSetText(source.notices[2].link, "notices.example.org/c");
    NoticeSetText(source.notices[3].link, "ftp://notices.example.org/d");
    NoticeSetText(source.notices[0].title, "First");
    source.moreLink = QStringLiteral("http://notices.example.org/more");
    QWidget host;
    auto* panel = new NoticeListFrame(&source, &host);
    const QList<NoticeListWidgetItem*> rows = panel->findChildren<NoticeListWidgetItem*>();
    ASSERT_EQ(rows.size(), 4);
    for (NoticeListWidgetItem* row : rows)
        QTest::mousePress(row, Qt::LeftButton);
    QTest::mouseClick(panel->GetMoreButton(), Qt::LeftButton);
    TRUrlOpener::SetOpener(nullptr);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://notices.example.org/a?x=1")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://notices.example.org/c")));
    EXPECT_EQ(opened[2], QUrl(QStringLiteral("http://notices.example.org/d")));
    EXPECT_EQ(opened[3], QUrl(QStringLiteral("http://notices.example.org/more")));
}

TEST(NoticeListFrame, WebLinkRules)
{
    struct Case {
        const char* address;
        const char* expected;  // empty when refused
    };
    for (const Case& c : {Case{"http://a.example/x", "http://a.example/x"}, Case{"HTTPS://a.example/", "https://a.example/"},
                          Case{"a.example/path", "https://a.example/path"}, Case{"ftp://a.example/", "http://a.example/"},
                          Case{"gopher://a.example/x?y", "http://a.example/x?y"},
                          Case{"javascript:alert(1)", ""}, Case{"", ""}, Case{"file:/tmp/x", ""}})
        EXPECT_EQ(TRUrlOpener::WebLink(QString::fromLatin1(c.address)).toString(), QString::fromLatin1(c.expected))
            << c.address;
}

TEST(NoticeListFrame, FullSlotsAndBadCountsStayInBounds)
{
    NoticeSource source;
    source.count = 99;
    // With all 200 characters filled there is no zero to stop at, so the title has to be read by
    // the slot's size; the label then shows exactly 200 characters.
    source.notices[0].title.fill('x');  // no terminator
    NoticeListFrame panel(&source, nullptr);
    EXPECT_EQ(panel.findChildren<NoticeListWidgetItem*>().size(), NoticeSource::kMaxNotices);
    const auto* title = panel.findChildren<NoticeListWidgetItem*>().front()->findChild<QLabel*>(
        QStringLiteral("titleDescriptionLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().size(), 200);
    NoticeListFrame nothing(nullptr, nullptr);
    // Without a source there is no "more" link to open, and the call has to return quietly.
    nothing.MoreButtonClicked();
    // A count is limited at both ends: 99 gives kMaxNotices rows, and -3 gives none.
    source.count = -3;
    NoticeListFrame negative(&source, nullptr);
    EXPECT_TRUE(negative.findChildren<NoticeListWidgetItem*>().isEmpty());
}

}  // namespace
}  // namespace Tandrel
