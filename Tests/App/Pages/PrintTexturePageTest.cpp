// The print texture page in the running main window: print textures made
// by the pattern editor's own command on a piece, their face, name, front
// material with its reset and their picture's placement, each edit checked
// in the model through undo and redo and after a save and reopen.

#include "SaveAndReopen.h"
#include "ShownMainWindowSuite.h"

#include "HostEvents.h"
#include "PropertyGrid/TRComboBoxT.h"
#include "PropertyPage/PageMaterial.h"
#include "PropertyPage/PageTextureTransform.h"
#include "PropertyPage/PrintTexturePropertyWidget.h"
#include "TRWidget/TRCheckbox.h"
#include "TRWidget/TRDoubleSpinbox.h"
#include "TRWidget/TREditor.h"
#include "TRWidget/TRPropertyItem.h"
#include "TRWidget/TRSpinSlider.h"

#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/PrintTexture.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/UndoScene/UnReResetMaterial.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace {

using Tandrel::Element;
using Tandrel::Fabric;
using Tandrel::Library;
using Tandrel::Pattern;
using Tandrel::PrintTexture;
using Tandrel::vec2;

// Index of the print texture page in the window's property stack; Show compares the stack's
// current index with it.
constexpr int kPrintTexturePage = 7;
// The face values serve both as the model's side and as the order of the face list: entry 0 reads
// "Both", choosing "Front" stores 1 and choosing "Back" stores 2.
constexpr int kFaceBoth = 0;
constexpr int kFaceFront = 1;
constexpr int kFaceBack = 2;

// Each test adds prints to one rectangular piece with AddPrint, hands them to the page with Show,
// edits through the page's widgets and then reads the fabric or print directly. Records taken
// before and after an edit tells how many undo steps it made. Values a test writes straight into
// the model make no step, so they can set the starting state without moving the count.
class PrintTexturePage : public ShownMainWindowSuite<PrintTexturePage> {
protected:
    void SetUp() override
    {
        ShownMainWindowSuite::SetUp();
        // A failed ASSERT in the base set-up leaves just that function, so without this check the
        // lines below would run on a window that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(m_files.isValid());
        Library::Instance().SetApplicationMode(1);
        // The piece spans 200 by 160, and the positions the tests give their prints, from (40, 40)
        // to (140, 40) and (90, 120), fall inside it.
        m_piece = new Pattern(std::vector<vec2>{vec2(0, 0), vec2(200, 0), vec2(200, 160), vec2(0, 160)});
        Editor()->GetPatterns().AddPattern(m_piece, Editor());
        Editor()->RetainUntilCleared({m_piece}, {}, {});
        QImage picture(8, 8, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before it is saved.
        picture.fill(Qt::red);
        m_picture = m_files.filePath(QStringLiteral("print.png"));
        ASSERT_TRUE(picture.save(m_picture, "PNG"));
        ASSERT_TRUE(Tandrel::Test::ActivateForTyping(s_built->frame.get()));
    }
    // GoogleTest calls this after a failed or skipped SetUp too, hence the null checks on the
    // window and on the editor.
    void TearDown() override
    {
        if (s_built == nullptr)
            return;
        // The page lets go of its elements before ClearAll empties the editor, so it is not left
        // showing prints that are gone.
        s_built->window->ChangePropertyWidget({}, false);
        if (Editor() != nullptr)
            Editor()->ClearAll();
    }

    // Asked anew at each use instead of being kept in a member; null when the window has no 2D
    // view.
    static Tandrel::PatternEditor* Editor()
    {
        Tandrel::View2DBase* view = s_built->window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }
    // The editor's command, as the print texture tool gives it; a picture
    // that is not there leaves the fabric's front without a texture.
    PrintTexture* AddPrint(float x, float y, bool withPicture = true) const
    {
        // Nothing writes "missing.png" into the temporary folder, so the path is valid in form but
        // has no file behind it.
        const QString picture = withPicture ? m_picture : m_files.filePath(QStringLiteral("missing.png"));
        if (!Editor()->CreatePrintTexture(m_piece, picture, 40.0f, 30.0f, vec2(x, y), true, 0))
            return nullptr;
        // The command returns no print, so the new one is taken from the end of the piece's list;
        // back() on an empty vector would be undefined.
        return m_piece->GetPrintTextures().empty() ? nullptr : m_piece->GetPrintTextures().back();
    }

    // As a pick in the 2D window hands its elements to the property dock.
    static PrintTexturePropertyWidget* Show(const std::vector<Element*>& elements)
    {
        // A wrong page is reported here but does not stop the test, since ASSERT cannot be used in
        // a function that returns a value. The cast then gives null, which callers check before
        // they use the page.
        s_built->window->ChangePropertyWidget(elements, false);
        QStackedLayout* stack = s_built->window->GetPropertyStack();
        EXPECT_EQ(stack->currentIndex(), kPrintTexturePage);
        return qobject_cast<PrintTexturePropertyWidget*>(stack->currentWidget());
    }

    // The position is the index of the last record in effect, not a count: below zero there is
    // none, and one new edit raises it by one. Tests therefore compare it with an earlier reading.
    static int Records() { return Editor()->GetCurrentStackPosition(); }
    template <typename Record>
    static const Record* LastRecord()
    {
        const int position = Records();
        // Null stands for two cases, an empty history and a last record of another type, so one
        // ASSERT_NE on the result covers both.
        return position < 0 ? nullptr : dynamic_cast<const Record*>(Editor()->GetUndoStack()[size_t(position)]);
    }

    // QTest clicks the centre of a widget by default, but a check box reacts just on its mark and
    // caption. In a wide box the centre can miss both, so the click goes near the left edge at
    // half height.
    static void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    static Fabric& FabricOf(PrintTexture* print) { return *print->GetFabric(); }

    // GoogleTest builds a new fixture for each test, so each has its own folder, removed again
    // with the fixture.
    QTemporaryDir m_files;
    QString m_picture;
    Pattern* m_piece = nullptr;
};

// Three prints with mixed faces are shown, first two and then all three. The first showing must
// pick a face without writing; the choice afterwards must reach each print and yet be taken back
// as one step.
TEST_F(PrintTexturePage, TheFaceRowShowsTheFirstFaceAndAChoiceSetsEveryPrintInOneRecord)
{
    PrintTexture* first = AddPrint(40.0f, 40.0f);
    PrintTexture* second = AddPrint(140.0f, 40.0f);
    PrintTexture* third = AddPrint(90.0f, 120.0f);
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
    // The page lists the lowest address first: that one has the back face.
    std::vector<PrintTexture*> byAddress{first, second, third};
    // The order of creation says nothing about addresses, so the prints are sorted before the
    // faces are dealt out.
    std::sort(byAddress.begin(), byAddress.end());
    byAddress[0]->SetSide(kFaceBack);
    byAddress[1]->SetSide(kFaceBoth);
    byAddress[2]->SetSide(kFaceBack);

    const int records = Records();
    // The higher address goes in first: a page that took the first element of the selection would
    // show "Both" here instead of "Back".
    PrintTexturePropertyWidget* page = Show({byAddress[1], byAddress[0]});
    ASSERT_NE(page, nullptr);
    QComboBox* face = page->GetFaceRow()->comboBox;
    ASSERT_EQ(face->count(), 3);
    EXPECT_EQ(face->itemText(0), QStringLiteral("Both"));
    EXPECT_EQ(face->currentText(), QStringLiteral("Back"));
    EXPECT_FALSE(page->GetFaceRow()->label->styleSheet().contains(QStringLiteral("#E35B00")))
        << "differing faces leave the caption uncoloured";
    EXPECT_EQ(Records(), records) << "showing writes nothing";
    EXPECT_EQ(byAddress[1]->GetSide(), kFaceBoth);

    page = Show({first, second, third});
    ASSERT_TRUE(Tandrel::Test::ChooseListEntry(face, QStringLiteral("Front")));
    for (PrintTexture* print : {first, second, third})
        EXPECT_EQ(print->GetSide(), kFaceFront);
    // Three prints change but the position moves by one, so a single Undo has to cover them
    // together.
    ASSERT_EQ(Records(), records + 1);
    const auto* record = LastRecord<Tandrel::UnReSetParameter<PrintTexture, int>>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetUpdateLevel(), 5);
    Editor()->Undo();
    // The record must keep an old value per print: the faces come back as 2, 0, 2 and not as one
    // shared value.
    EXPECT_EQ(byAddress[0]->GetSide(), kFaceBack);
    EXPECT_EQ(byAddress[1]->GetSide(), kFaceBoth);
    EXPECT_EQ(byAddress[2]->GetSide(), kFaceBack);
    Editor()->Redo();
    for (PrintTexture* print : {first, second, third})
        EXPECT_EQ(print->GetSide(), kFaceFront);
}

TEST_F(PrintTexturePage, TheTransformGroupShowsOnlyForAPictureAndTheMaterialPageKeepsItsOwnRowsHidden)
{
    PrintTexture* pictured = AddPrint(40.0f, 40.0f);
    PrintTexture* plain = AddPrint(140.0f, 40.0f, false);
    ASSERT_TRUE(pictured != nullptr && plain != nullptr);
    // Both starting states are asserted, because the visibility checks below mean nothing unless
    // one front has a texture and the other has none.
    ASSERT_NE(FabricOf(pictured).GetFaceTexture(Fabric::kFront), nullptr);
    ASSERT_EQ(FabricOf(plain).GetFaceTexture(Fabric::kFront), nullptr);

    PrintTexturePropertyWidget* page = Show({pictured});
    ASSERT_NE(page, nullptr);
    PageMaterial* material = page->GetMaterialPage();
    // The search starts at the transform page, since the material page holds a second page of the
    // same class that could answer first.
    auto* angle = page->GetTransformPage()->findChild<QWidget*>(QStringLiteral("Angle"));
    ASSERT_NE(angle, nullptr);
    EXPECT_TRUE(page->GetTransformGroup()->isVisible());
    EXPECT_TRUE(angle->isVisible());
    EXPECT_TRUE(material->findChild<QWidget*>(QStringLiteral("Color"))->isVisible());
    // The material page's own opacity and transform belong to fabrics.
    EXPECT_FALSE(material->findChild<QWidget*>(QStringLiteral("Opacity"))->isVisible());
    EXPECT_FALSE(material->findChild<PageTextureTransform*>()->isVisible());
    // The two are the one nested in the material page, which stays hidden, and the one the print
    // page shows for its picture.
    EXPECT_EQ(page->findChildren<PageTextureTransform*>().size(), 2);

    page = Show({plain});
    EXPECT_FALSE(page->GetTransformGroup()->isVisible()) << "no picture to place";
    EXPECT_TRUE(material->isVisible());
    EXPECT_TRUE(material->findChild<QWidget*>(QStringLiteral("Color"))->isVisible());
}

TEST_F(PrintTexturePage, WidthWithTheLockedRatioCarriesTheHeightAndUndoBringsBothBack)
{
    PrintTexture* print = AddPrint(60.0f, 60.0f);
    ASSERT_NE(print, nullptr);
    Fabric& fabric = FabricOf(print);
    // Width and height start at 2 to 1, written straight into the fabric before the page reads it.
    fabric.SetTextureSize(Fabric::kFront, vec2(100.0f, 50.0f));
    // A new print starts with its ratio locked, so it is unlocked here; otherwise the click below
    // would turn the lock off.
    fabric.SetAspectRatioLocked(Fabric::kFront, false);
    PrintTexturePropertyWidget* page = Show({print});
    ASSERT_NE(page, nullptr);
    auto* lock = page->GetTransformPage()->findChild<Tandrel::TRCheckbox*>(QStringLiteral("Lock Aspectratio"));
    auto* width = page->GetTransformPage()->findChild<Tandrel::TRDoubleSpinbox*>(QStringLiteral("Width"));
    ASSERT_TRUE(lock != nullptr && width != nullptr);
    ASSERT_TRUE(width->isVisible());

    const int records = Records();
    ClickBox(lock->checkBox);
    EXPECT_TRUE(fabric.IsAspectRatioLocked(Fabric::kFront));
    // The field takes display units while the fabric keeps its own, so the number to type is
    // converted and the test holds for any unit setting.
    const float doubled = Library::Instance().ToDisplayUnit(200.0f);
    Tandrel::Test::TypeAndReturn(width->doubleSpinBox, QString::number(double(doubled)));
    // Doubling the width from 100 to 200 at a ratio of 2 to 1 takes the height from 50 to 100.
    EXPECT_NEAR(fabric.GetTextureWidth(Fabric::kFront), 200.0f, 0.01f);
    EXPECT_NEAR(fabric.GetTextureHeight(Fabric::kFront), 100.0f, 0.01f);
    // One record is for the lock and one for the size. The height has none of its own, which is
    // why the next Undo restores both measures.
    EXPECT_EQ(Records(), records + 2);
    Editor()->Undo();
    EXPECT_NEAR(fabric.GetTextureWidth(Fabric::kFront), 100.0f, 0.01f);
    EXPECT_NEAR(fabric.GetTextureHeight(Fabric::kFront), 50.0f, 0.01f);
    Editor()->Undo();
    EXPECT_FALSE(fabric.IsAspectRatioLocked(Fabric::kFront));
    // Redo runs in the order of the edits: the lock first, then the size.
    Editor()->Redo();
    Editor()->Redo();
    EXPECT_NEAR(fabric.GetTextureHeight(Fabric::kFront), 100.0f, 0.01f);
}

TEST_F(PrintTexturePage, ResetTouchesOnlyChangedFrontsInOneStep)
{
    PrintTexture* changed = AddPrint(40.0f, 40.0f, false);
    PrintTexture* untouched = AddPrint(140.0f, 40.0f, false);
    ASSERT_TRUE(changed != nullptr && untouched != nullptr);
    Tandrel::Material* front = FabricOf(changed).GetMaterial(Fabric::kFront);
    // A default-built Material is the measure of "unchanged"; both fronts have to equal it, or the
    // first click on reset would rightly write a record.
    ASSERT_TRUE(Tandrel::Material().IsEqual(*front));
    ASSERT_TRUE(Tandrel::Material().IsEqual(*FabricOf(untouched).GetMaterial(Fabric::kFront)));
    PrintTexturePropertyWidget* page = Show({changed, untouched});
    ASSERT_NE(page, nullptr);
    auto* reset = page->findChild<QToolButton*>(QStringLiteral("btnMaterialReset"));
    ASSERT_NE(reset, nullptr);

    int records = Records();
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(Records(), records) << "nothing differs from the default";

    // Colour and shininess are set on the material itself, so they add no record and the one
    // counted below belongs to the reset.
    front->SetColorFromQColor(QColor(30, 160, 60));
    front->SetShininessInt(40);
    // Copied by value, because the reset changes the material that front points to.
    const Tandrel::Material before(*front);
    records = Records();
    QTest::mouseClick(reset, Qt::LeftButton);
    ASSERT_EQ(Records(), records + 1);
    ASSERT_NE(LastRecord<Tandrel::UnReResetMaterial>(), nullptr);
    EXPECT_TRUE(Tandrel::Material().IsEqual(*front));
    EXPECT_TRUE(Tandrel::Material().IsEqual(*FabricOf(untouched).GetMaterial(Fabric::kFront)));
    Editor()->Undo();
    // The material is fetched from the fabric again, so the check does not depend on the undo
    // keeping the same object.
    EXPECT_TRUE(before.IsEqual(*FabricOf(changed).GetMaterial(Fabric::kFront)));
    EXPECT_TRUE(Tandrel::Material().IsEqual(*FabricOf(untouched).GetMaterial(Fabric::kFront)));
    Editor()->Redo();
    EXPECT_TRUE(Tandrel::Material().IsEqual(*FabricOf(changed).GetMaterial(Fabric::kFront)));
}

TEST_F(PrintTexturePage, ValuesSetHereAreInTheGarmentAfterReopening)
{
    PrintTexture* print = AddPrint(60.0f, 60.0f);
    ASSERT_NE(print, nullptr);
    FabricOf(print).SetTextureSize(Fabric::kFront, vec2(80.0f, 40.0f));
    PrintTexturePropertyWidget* page = Show({print});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Tandrel::Test::ChooseListEntry(page->GetFaceRow()->comboBox, QStringLiteral("Back")));
    auto* name = page->findChild<Tandrel::TREditor*>(QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    // The click brings the focus, selectAll makes the typed text replace the old name, and Return
    // confirms it.
    QTest::mouseClick(name->lineEdit, Qt::LeftButton);
    name->lineEdit->selectAll();
    QTest::keyClicks(name->lineEdit, QStringLiteral("Logo"));
    QTest::keyClick(name->lineEdit, Qt::Key_Return);
    // A print's record keeps no name: the name row is checked by its undo.
    ASSERT_EQ(print->GetName(), QStringLiteral("Logo"));
    Editor()->Undo();
    EXPECT_EQ(print->GetName(), QStringLiteral("PrintTexture"));
    Editor()->Redo();
    EXPECT_EQ(print->GetName(), QStringLiteral("Logo"));
    auto* angle = page->GetTransformPage()->findChild<Tandrel::TRDoubleSpinbox*>(QStringLiteral("Angle"));
    auto* height = page->GetTransformPage()->findChild<Tandrel::TRDoubleSpinbox*>(QStringLiteral("Height"));
    ASSERT_TRUE(angle != nullptr && height != nullptr);
    Tandrel::Test::TypeAndReturn(angle->doubleSpinBox, QStringLiteral("30"));
    Tandrel::Test::TypeAndReturn(height->doubleSpinBox,
                                 QString::number(double(Library::Instance().ToDisplayUnit(55.0f))));
    ASSERT_EQ(print->GetSide(), kFaceBack);
    // The print's ratio starts locked: the width followed the height.
    const float width = FabricOf(print).GetTextureWidth(Fabric::kFront);
    // The height goes from 40 to 55 at a ratio of 80 to 40, so the width becomes 2 * 55 = 110.
    EXPECT_NEAR(width, 80.0f / 40.0f * 55.0f, 0.01f);
    // Reopening replaces the pieces, so the page drops the old print first.
    s_built->window->ChangePropertyWidget({}, false);

    ASSERT_TRUE(TandrelAppTest::SaveAndReopen(*s_built->window, m_files.filePath(QStringLiteral("print.zpac"))));
    Tandrel::PatternEditor* editor = Editor();
    ASSERT_EQ(editor->GetPatterns().size(), 1u);
    Pattern* reopened = editor->GetPatterns()[0];
    // The fixture's pointer moves to the new piece; the one from before the reopening must not be
    // used again, and neither must print.
    m_piece = reopened;
    ASSERT_EQ(reopened->GetPrintTextures().size(), 1u);
    PrintTexture* back = reopened->GetPrintTextures()[0];
    EXPECT_EQ(back->GetSide(), kFaceBack);
    ASSERT_NE(back->GetFabric(), nullptr);
    EXPECT_NEAR(back->GetFabric()->GetTextureAngle(Fabric::kFront), 30.0f, 0.01f);
    EXPECT_NEAR(back->GetFabric()->GetTextureHeight(Fabric::kFront), 55.0f, 0.01f);
    // Compared with the width read before saving, a plain float that outlives the old print.
    EXPECT_NEAR(back->GetFabric()->GetTextureWidth(Fabric::kFront), width, 0.01f);

    page = Show({back});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetFaceRow()->comboBox->currentText(), QStringLiteral("Back"));
}

}  // namespace
