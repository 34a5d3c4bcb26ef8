// The topstitch group save of the main window: no file format exists for
// it, so it writes nothing and says so; with the property panel showing the
// topstitches of one pattern and the grouping mode on, it remembers the
// folder as the fabric folder.
#include <GL/glew.h>

#include "FileDispatcherTestFixture.h"
#include "MainWindowFixture.h"
#include "TandrelLoomFiles.h"

#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Sewing/OuterLineStitchShape2D.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QAction>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::Test::ScriptedFileDialogs;
using Tandrel::Test::ScriptedOptionDialogs;
using TandrelAppTest::ScopedSettingsFolder;
using TandrelAppTest::WindowInFrame;

// Each test gets its own window, dialogs and temporary folder. m_dialogs is a plain pointer into
// the dialogs handed to the window's side, so it must not be used once m_built is reset.
class MainWindowFileTopstitchGroup : public ::testing::Test {
protected:
    // The factory has to be in place before the window is built, because construction calls it;
    // the later null check on m_dialogs proves that it ran.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TandrelLoomFiles::SetDialogFactory([this](QWidget*) {
            auto files = std::make_unique<ScriptedFileDialogs>();
            m_dialogs = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<ScriptedOptionDialogs>()};
        });
        m_built = std::make_unique<WindowInFrame<>>();
        ASSERT_NE(m_dialogs, nullptr);
        ASSERT_NE(Editor(), nullptr);
    }
    // This also runs when SetUp stopped early, so m_built is tested before Editor() dereferences
    // it. The factory is cleared last because it captures this fixture.
    void TearDown() override
    {
        if (m_built && Editor() != nullptr)
            Editor()->ClearAll();
        m_built.reset();
        TandrelLoomFiles::SetDialogFactory({});
    }

    Tandrel::PatternEditor* Editor() const
    {
        Tandrel::View2DBase* view = m_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    // Adds a rectangle 100 wide and 80 high with its left edge at x: AddPiece(0) covers 0 to 100
    // and AddPiece(200) covers 200 to 300, so the two stay apart.
    Pattern* AddPiece(float x)
    {
        auto* piece = new Pattern(std::vector<Tandrel::vec2>{Tandrel::vec2(x, 0), Tandrel::vec2(x + 100, 0),
                                                             Tandrel::vec2(x + 100, 80), Tandrel::vec2(x, 80)});
        Editor()->GetPatterns().AddPattern(piece, Editor());
        Editor()->RetainUntilCleared({piece}, {}, {});
        return piece;
    }
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir m_dir;
    ScopedSettingsFolder m_settings;
    ScriptedFileDialogs* m_dialogs = nullptr;
    std::unique_ptr<WindowInFrame<>> m_built;
};

TEST_F(MainWindowFileTopstitchGroup, SaveNeedsTheStitchesOfOnePatternShown)
{
    Pattern* front = AddPiece(0);
    Pattern* back = AddPiece(200);
    // An inner shape hung under the front piece.
    const auto pocket = std::make_unique<Tandrel::Shape2D>(
        std::vector<Tandrel::vec2>{Tandrel::vec2(20, 20), Tandrel::vec2(50, 20), Tandrel::vec2(50, 50)}, front, true,
        false);
    // The front piece only refers to the pocket here; the unique_ptr still owns it, which is why
    // the child is taken out again at the end.
    front->AddChild(pocket.get());
    const Tandrel::OuterLineStitchShape2D source;
    Tandrel::OuterLineStitchShape2D onFront(front, source, false);
    Tandrel::OuterLineStitchShape2D onPocket(pocket.get(), source, false);
    Tandrel::OuterLineStitchShape2D onBack(back, source, false);
    QAction* grouping = m_built->window->FindAction(QStringLiteral("actionSet_Grouping_Mode"));
    ASSERT_NE(grouping, nullptr);

    struct Case {
        const char* name;
        std::vector<Tandrel::Element*> shown;
        bool grouped;
        bool remembered;
    };
    // Only the first case meets every condition: onFront lies on the piece and onPocket on its
    // inner shape, so both lead back to front. Each other case breaks one condition.
    const Case cases[] = {
        {"a piece's outline and inner-shape stitches", {&onFront, &onPocket}, true, true},
        {"stitches of two pieces", {&onFront, &onBack}, true, false},
        {"a stitch with its piece", {&onFront, front}, true, false},
        {"nothing shown", {}, true, false},
        {"grouping off", {&onFront, &onPocket}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setChecked has no effect on an action that is not checkable.
        grouping->setCheckable(true);
        grouping->setChecked(c.grouped);
        m_built->window->ChangePropertyWidget(c.shown, false);
        QSettings paths(FileDispatcher::PathSettingsOrganisation(), QStringLiteral("Path"));
        // Without this, the key remembered by the first case would still be there for the later
        // ones.
        paths.remove(QStringLiteral("CurrentFabricFilePath"));
        m_dialogs->answers.push_back({Path(QStringLiteral("group.gstp")), {}});
        // The save reports false in all five cases, even where the folder is remembered.
        EXPECT_FALSE(m_built->window->SaveFileDialog(46, false, QString()));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("group.gstp"))));
        // Picks up what the window wrote through its own settings object.
        paths.sync();
        EXPECT_EQ(paths.contains(QStringLiteral("CurrentFabricFilePath")), c.remembered);
    }
    // The panel lets go of the stitches before these locals are destroyed, and the pocket leaves
    // its parent before its owner deletes it.
    m_built->window->ChangePropertyWidget({}, false);
    front->RemoveChild(pocket.get());
}

}  // namespace
