// The favourites panel of the library browser: the program's four fixed
// favourites, the user's own ones added from a folder dialog, named in place,
// renamed and deleted, and their storage in the settings.
#include "LibraryBrowserFixture.h"

#include "LibraryBrowser/FinderLineEdit.h"

#include "Common/MessageSink.h"
#include "Common/PathUtility.h"

#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <map>

namespace LibraryBrowserTest {

using Tandrel::GetApplicationDirPath;

const QStringList kFixedNames{QStringLiteral("Garment"), QStringLiteral("Avatar"), QStringLiteral("Pose"),
                              QStringLiteral("Motion")};

// What the favourites' tests do in the panel and look at in it and in the
// stored list.
class FavoritesLook : public BrowserLook {
protected:
    FinderFavoriteList* Panel() const { return m_browser->GetFavoriteList(); }
    FinderListWidgetItem* Row(int index) const { return Panel()->GetRow(index); }

    void ClickButton(const char* name)
    {
        auto* button = Panel()->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    void ClickRow(int index)
    {
        ASSERT_NE(Row(index), nullptr) << index;
        QTest::mouseClick(Row(index), Qt::LeftButton, {}, QPoint(20, 12));
        Settle();
    }

    QStringList RowNames() const
    {
        QStringList names;
        for (int i = 0; i < Panel()->GetRowCount(); ++i)
            names << Row(i)->GetFavorite().name;
        return names;
    }

    // Answers the add button's folder dialog and counts its openings.
    void AnswerFolderDialog(const QString& folder)
    {
        FinderFavoriteList::SetFolderChooser([this, folder](QWidget*, const QString& title, const QString& start) {
            m_chooserStarts << start;
            m_chooserTitle = title;
            return folder;
        });
    }

    // The settings group of the stored favourites.
    static std::unique_ptr<QSettings> FavoriteStore()
    {
        auto settings =
            std::make_unique<QSettings>(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("Favorite"));
        settings->beginGroup(QStringLiteral("List"));
        return settings;
    }

    // The stored user favourites as (name, folder) pairs.
    static std::vector<std::pair<QString, QString>> Stored()
    {
        const std::unique_ptr<QSettings> settings = FavoriteStore();
        std::vector<std::pair<QString, QString>> stored;
        const int size = settings->beginReadArray(QStringLiteral("favorite_list"));
        for (int i = 0; i < size; ++i) {
            settings->setArrayIndex(i);
            stored.emplace_back(settings->value(QStringLiteral("key")).toString(),
                                settings->value(QStringLiteral("value")).toString());
        }
        return stored;
    }

    static void Store(const std::vector<std::pair<QString, QString>>& favorites)
    {
        const std::unique_ptr<QSettings> settings = FavoriteStore();
        settings->beginWriteArray(QStringLiteral("favorite_list"));
        for (std::size_t i = 0; i < favorites.size(); ++i) {
            settings->setArrayIndex(static_cast<int>(i));
            settings->setValue(QStringLiteral("key"), favorites[i].first);
            settings->setValue(QStringLiteral("value"), favorites[i].second);
        }
        settings->endArray();
    }

    static QString AddFolderSetting()
    {
        return QSettings(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("Path"))
            .value(QStringLiteral("favoriteAddPath"))
            .toString();
    }

    // Whether text in the colour is drawn on the row: a pixel that is the
    // colour, or the colour mostly covering the row's background where the
    // smoothed glyphs of a short name never cover a whole pixel.
    static bool ShowsColour(QWidget* widget, const QColor& colour)
    {
        const QImage image = widget->grab().toImage();
        const QColor background = image.pixelColor(1, image.height() / 2);
        const auto cover = [](int shown, int under, int over) {
            return over == under ? -1.0 : double(shown - under) / double(over - under);
        };
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const double red = cover(pixel.red(), background.red(), colour.red());
                const double green = cover(pixel.green(), background.green(), colour.green());
                const double blue = cover(pixel.blue(), background.blue(), colour.blue());
                const auto [low, high] = std::minmax({red, green, blue});
                if (low >= 0.6 && high - low <= 0.1)
                    return true;
            }
        }
        return false;
    }

    QStringList m_chooserStarts;
    QString m_chooserTitle;
};

// The suite's tests share one shown window (see SharedWindowSuite.h); each
// deletes the favourites it added, as the user does, and leaves the panel on
// the garment folder with the stores as it found them, which the fixture
// checks after it.
class LibraryFavorites : public SharedBrowserWindow<LibraryFavorites, FavoritesLook> {
protected:
    void SetUp() override
    {
        SharedBrowserWindow::SetUp();
        if (HasFatalFailure())
            return;
        m_stores = WindowLook::ReadStores(SettingsPath());
    }
    void TearDown() override
    {
        if (HasWindow() && m_browser != nullptr)
            PutBack();
        FinderFavoriteList::SetFolderChooser({});
        SharedWindowSuite::TearDown();
    }

private:
    void PutBack()
    {
        // A name still being typed is dropped by a click beside the rows.
        QTest::mouseClick(Panel(), Qt::LeftButton, {}, QPoint(5, Panel()->height() - 5));
        Settle();
        m_boxes.SetAnswer(Tandrel::kButtonYes);
        for (int added = Panel()->GetRowCount(); added > kFixedNames.size(); --added) {
            ClickRow(added - 1);
            ClickButton("FinderButtonDelete");
        }
        ClickRow(0);
        Browse(StartFolder());
        WindowLook::WriteStores(SettingsPath(), m_stores);
        if (RowNames() != kFixedNames || m_browser->GetCurrentFavoriteIndex() != 0 ||
            m_browser->GetCurrentFolder() != StartFolder()) {
            ADD_FAILURE() << "the test left the favourites otherwise: " << qPrintable(RowNames().join(QLatin1Char(',')));
            SpendWindow();
        }
    }

    std::map<QString, WindowLook::Store> m_stores;
};

// The favourites a start reads from the stores: a window a test, built on
// the stores the test wrote.
class LibraryFavoritesAtStart : public LibraryBrowserFixture<FileRecordingWindow, FavoritesLook> {};

// About the window as a start builds it.
TEST_F(LibraryFavorites, AFreshInstallationShowsTheFourFixedFavoritesInYellow)
{
    LookAtAFreshWindow();
    Build();
    ASSERT_EQ(RowNames(), kFixedNames);
    EXPECT_TRUE(Row(0)->IsSelected());
    const QColor yellow(QStringLiteral("#FFF08E"));
    for (int i = 0; i < 4; ++i) {
        const QFrame* frame = Row(i)->findChild<QFrame*>(QStringLiteral("FavoriteListWidgetItem"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->size(), QSize(240, 24)) << i;
        EXPECT_TRUE(ShowsColour(Row(i), yellow)) << i;
    }
    // Selected elsewhere, the first keeps its colour.
    ClickRow(3);
    EXPECT_EQ(m_browser->GetCurrentFolder(), GetApplicationDirPath() + QStringLiteral("Model/Avatar/Motion"));
    EXPECT_TRUE(TileNames().contains(QStringLiteral("walk.mtn")));
    EXPECT_TRUE(Row(3)->IsSelected());
    EXPECT_FALSE(Row(0)->IsSelected());
    EXPECT_TRUE(ShowsColour(Row(0), yellow));
}

TEST_F(LibraryFavorites, TheFixedFavoritesCannotBeRenamedOrDeleted)
{
    Build();
    ClickRow(2);
    ASSERT_EQ(m_browser->GetCurrentFavoriteIndex(), 2);
    ClickButton("FinderButtonRename");
    ClickButton("FinderButtonDelete");
    EXPECT_EQ(BoxTexts(), (QStringList{QStringLiteral("You cannot rename the favorite name."),
                                       QStringLiteral("You cannot delete the favorite name.")}));
    EXPECT_EQ(RowNames(), kFixedNames);
    EXPECT_FALSE(Row(2)->IsRenaming());
}

TEST_F(LibraryFavorites, AnAddedFolderIsNamedInPlaceAndStored)
{
    const QString shirts = MakeFolder(QStringLiteral("Shirts"));
    ASSERT_TRUE(WriteBytes(shirts + QStringLiteral("/Polo.obj"), "x"));
    Build();
    AnswerFolderDialog(shirts);
    ClickButton("FinderButtonAdd");
    EXPECT_EQ(m_chooserStarts, QStringList{GetApplicationDirPath() + QStringLiteral("Model/")});
    EXPECT_EQ(m_chooserTitle, QStringLiteral("Select  Folder"));
    EXPECT_EQ(AddFolderSetting(), m_folder.path());
    ASSERT_EQ(Panel()->GetRowCount(), 5);
    FinderLineEdit* editor = Row(4)->GetLineEdit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Shirts"));
    // Still naming: the grid shows the folder it showed.
    EXPECT_EQ(m_browser->GetCurrentFolder(), GetApplicationDirPath() + QStringLiteral("Model/Cloth"));

    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("My Shirts"));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Stored(), (std::vector<std::pair<QString, QString>>{{QStringLiteral("My Shirts"), shirts}}));
    EXPECT_EQ(RowNames(), (kFixedNames + QStringList{QStringLiteral("My Shirts")}));
    EXPECT_TRUE(Row(4)->IsSelected());
    EXPECT_EQ(m_browser->GetCurrentFolder(), shirts);
    EXPECT_EQ(TileNames(), (QStringList{QStringLiteral(".."), QStringLiteral("Polo.obj")}));

    // The next dialog starts beside the folder added last.
    AnswerFolderDialog(QString());
    ClickButton("FinderButtonAdd");
    EXPECT_EQ(m_chooserStarts.last(), m_folder.path());
    EXPECT_EQ(Panel()->GetRowCount(), 5);
}

TEST_F(LibraryFavorites, TheButtonsDuringARenameDropItAndOpenNoDialog)
{
    const QString shirts = MakeFolder(QStringLiteral("Shirts"));
    Build();
    AnswerFolderDialog(shirts);
    ClickButton("FinderButtonAdd");
    ASSERT_TRUE(Row(4)->IsRenaming());
    QTest::keyClicks(Row(4)->GetLineEdit(), QStringLiteral("typed away"));

    ClickButton("FinderButtonAdd");
    EXPECT_EQ(m_chooserStarts.size(), 1);
    ASSERT_EQ(Panel()->GetRowCount(), 5);
    EXPECT_FALSE(Row(4)->IsRenaming());
    EXPECT_EQ(RowNames().last(), QStringLiteral("Shirts"));
    EXPECT_EQ(Stored(), (std::vector<std::pair<QString, QString>>{{QStringLiteral("Shirts"), shirts}}));

    // Renaming a user favourite, then a click beside the rows drops it too.
    ClickButton("FinderButtonRename");
    ASSERT_TRUE(Row(4)->IsRenaming());
    QTest::keyClicks(Row(4)->GetLineEdit(), QStringLiteral("lost"));
    QTest::mouseClick(Panel(), Qt::LeftButton, {}, QPoint(5, 250));
    Settle();
    EXPECT_FALSE(Row(4)->IsRenaming());
    EXPECT_EQ(RowNames().last(), QStringLiteral("Shirts"));
    EXPECT_TRUE(m_boxes.Messages().empty());
}

TEST_F(LibraryFavoritesAtStart, DeletingAUserFavoriteAsksAndMakesTheGarmentsCurrent)
{
    const QString shirts = MakeFolder(QStringLiteral("Shirts"));
    const QString coats = MakeFolder(QStringLiteral("Coats"));
    Store({{QStringLiteral("Shirts"), shirts}, {QStringLiteral("Coats"), coats}});
    Build();
    ASSERT_EQ(RowNames(), (kFixedNames + QStringList{QStringLiteral("Shirts"), QStringLiteral("Coats")}));
    ClickRow(5);
    ASSERT_EQ(m_browser->GetCurrentFolder(), coats);

    m_boxes.SetAnswer(Tandrel::kButtonNo);
    ClickButton("FinderButtonDelete");
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Do you want to delete favorite?")});
    EXPECT_EQ(Panel()->GetRowCount(), 6);

    m_boxes.SetAnswer(Tandrel::kButtonYes);
    ClickButton("FinderButtonDelete");
    EXPECT_EQ(RowNames(), (kFixedNames + QStringList{QStringLiteral("Shirts")}));
    EXPECT_EQ(m_browser->GetCurrentFavoriteIndex(), 0);
    EXPECT_TRUE(Row(0)->IsSelected());
    EXPECT_EQ(m_browser->GetCurrentFolder(), GetApplicationDirPath() + QStringLiteral("Model/Cloth"));
    EXPECT_EQ(Stored(), (std::vector<std::pair<QString, QString>>{{QStringLiteral("Shirts"), shirts}}));
}

TEST_F(LibraryFavoritesAtStart, DamagedSettingsStillStartTheBrowser)
{
    const QString gone = Path(QStringLiteral("gone"));
    {
        // A size far beyond the elements held, an element of the wrong
        // types, a folder that was deleted and an add folder that is none.
        const std::unique_ptr<QSettings> settings = FavoriteStore();
        settings->setValue(QStringLiteral("favorite_list/size"), 2000000000);
        settings->setValue(QStringLiteral("favorite_list/1/key"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        settings->setValue(QStringLiteral("favorite_list/1/value"), 7);
        settings->setValue(QStringLiteral("favorite_list/2/key"), QStringLiteral("Gone"));
        settings->setValue(QStringLiteral("favorite_list/2/value"), gone);
        QSettings(QStringLiteral("Tandrel Loom 3 Pro"), QStringLiteral("Path"))
            .setValue(QStringLiteral("favoriteAddPath"), QStringLiteral("/no/such/folder"));
    }
    Build();
    EXPECT_EQ(Panel()->GetRowCount(), 6);
    EXPECT_EQ(RowNames().last(), QStringLiteral("Gone"));
    ClickRow(5);
    EXPECT_EQ(m_browser->GetCurrentFolder(), gone);
    EXPECT_TRUE(Tiles().empty());

    AnswerFolderDialog(QString());
    ClickButton("FinderButtonAdd");
    EXPECT_EQ(m_chooserStarts, QStringList{QStringLiteral("/no/such/folder")});
    EXPECT_EQ(Panel()->GetRowCount(), 6);
    EXPECT_TRUE(m_boxes.Messages().empty());
}

TEST_F(LibraryFavoritesAtStart, AListThatIsNoArrayLeavesTheFixedFavorites)
{
    FavoriteStore()->setValue(QStringLiteral("favorite_list"), QStringLiteral("not a list"));
    Build();
    EXPECT_EQ(RowNames(), kFixedNames);
    EXPECT_EQ(m_browser->GetCurrentFolder(), GetApplicationDirPath() + QStringLiteral("Model/Cloth"));
}

}  // namespace LibraryBrowserTest
