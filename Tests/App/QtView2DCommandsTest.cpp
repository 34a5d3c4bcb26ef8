#include "HostTestWindow.h"

#include "Common/ProductInfo.h"
#include "Ingredient/Library.h"
#include "PatternEditor/PatternEditor.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Tandrel;
using namespace Tandrel::Test;

TEST(QtView2DCommands, ToolsActOnlyWhileTheirActionIsOn)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    Library& library = Library::Instance();
    editor->SetEditMode(PatternEditor::ModeEditPattern);
    library.SetApplicationMode(0);

    window.AddAction(QStringLiteral("action_CreateDart"), false);
    window.Scene2D()->OnCreateDart();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_EQ(library.GetApplicationMode(), 0);

    // The memo tool keeps the application mode; the others set 1.
    window.AddAction(QStringLiteral("action_Insert_Memo"), true);
    window.Scene2D()->OnInsertMemo();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeInsertMemo);
    EXPECT_EQ(library.GetApplicationMode(), 0);
    window.AddAction(QStringLiteral("action_PatternEdit"), true);
    window.Scene2D()->OnPatternEdit();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_EQ(library.GetApplicationMode(), 1);
}

TEST(QtView2DCommands, GrainLineToolAndItsLinesStayOn)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    QAction* tool = window.AddAction(QStringLiteral("action_EditGrainLine"), false);
    QAction* show = window.AddAction(QStringLiteral("actionShow_GrainLine"), true);
    editor->SetEditMode(PatternEditor::ModeEditPattern);

    window.Scene2D()->OnEditGrainLine();
    EXPECT_TRUE(tool->isChecked());
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    window.Scene2D()->OnEditGrainLine();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditGrainLine);

    editor->AddDisplayFlags(PatternEditor::kShowGrainLines);
    show->setChecked(false);
    window.Scene2D()->OnShowGrainLine();
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(editor->HasDisplayBit(PatternEditor::kShowGrainLines));

    // Outside the tool the action decides.
    editor->SetEditMode(PatternEditor::ModeEditPattern);
    show->setChecked(false);
    window.Scene2D()->OnShowGrainLine();
    EXPECT_FALSE(editor->HasDisplayBit(PatternEditor::kShowGrainLines));
}

TEST(QtView2DCommands, AChosenPrintImageRemembersItsFolder)
{
    HostTestWindow window;
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("prints")));
    const QString image = folder.filePath(QStringLiteral("prints/Logo.png"));
    QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("Path"));
    settings.remove(QStringLiteral("LastImageFilePath"));
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->SetEditMode(PatternEditor::ModeEditPattern);

    // Cancelled: nothing changes.
    window.Scene2D()->OnInsertPrintTexture();
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeEditPattern);
    EXPECT_FALSE(settings.contains(QStringLiteral("LastImageFilePath")));

    window.prompts.imageFile = image;
    window.Scene2D()->OnInsertPrintTexture();
    settings.sync();
    EXPECT_EQ(settings.value(QStringLiteral("LastImageFilePath")).toString(),
              folder.filePath(QStringLiteral("prints")) + QLatin1Char('/'));
    EXPECT_EQ(editor->m_PrintTextureImagePath, image);
    EXPECT_EQ(editor->GetEditMode(), PatternEditor::ModeInsertPrintTexture);
    window.Scene2D()->OnInsertPrintTexture();
    EXPECT_EQ(window.prompts.lastImageFolder, folder.filePath(QStringLiteral("prints")) + QLatin1Char('/'));
    settings.remove(QStringLiteral("LastImageFilePath"));
    editor->SetEditMode(PatternEditor::ModeEditPattern);
}

TEST(QtView2DCommands, DeletingInSketchModeStillClearsAnUnusedLock)
{
    HostTestWindow window;
    PatternEditor* editor = window.Scene2D()->GetEditor();
    editor->AddDisplayFlags(PatternEditor::kFlagPatternLock | PatternEditor::kFlagInnerShapeLock);
    Library::Instance().SetApplicationMode(2);
    window.Scene2D()->OnDeletePattern();
    EXPECT_FALSE(editor->HasDisplayBit(PatternEditor::kFlagPatternLock));
    EXPECT_FALSE(editor->HasDisplayBit(PatternEditor::kFlagInnerShapeLock));
}
