// The pattern window's copy and layer commands as a designer reaches them:
// from the context menu of a piece, then a paste with a click in the window.
// "Copy As Pattern" makes a piece of a closed internal shape, "Copy As
// Internal Shape" an internal shape of a whole piece, and "Delete Texture"
// takes the picture off a piece's fabric. With the internal shapes locked, a
// context click on a piece takes them into the selection in the select tool
// only.
#include "DesignerWindowSuite.h"

#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace Tandrel;
using namespace Tandrel::Test;

namespace {

// A piece where the pattern window of a new garment looks, and an empty
// place beside it.
const std::vector<vec2> kPiece = {vec2(-500, 1000), vec2(-100, 1000), vec2(-100, 1500), vec2(-500, 1500)};
const vec2 kInside(-300, 1250);
const vec2 kBeside(200, 1250);
// A closed internal shape of the piece, away from its middle.
const std::vector<vec2> kInner = {vec2(-450, 1050), vec2(-350, 1050), vec2(-350, 1150), vec2(-450, 1150)};
const vec2 kOnInnerEdge(-400, 1050);

class PatternWindowCopyCommands : public DesignerWindowSuite<PatternWindowCopyCommands> {
protected:
    // A right click at the point and, in the menu it opens (which does not
    // wait for the choice), a click on the named entry; whether the entry
    // was offered.
    bool ChooseFromMenuAt(const vec2& point, const char* entry) const
    {
        QMenu* menu = OpenMenuAt(point);
        if (menu == nullptr)
            return false;
        QAction* action = FindAction(entry);
        const bool offered =
            action != nullptr && menu->actions().contains(action) && action->isVisible() && action->isEnabled();
        if (offered)
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        else
            menu->close();
        QApplication::processEvents();
        return offered;
    }
    // A right click at the point; the menu it opens, or null.
    QMenu* OpenMenuAt(const vec2& point) const
    {
        Mouse().Hover(point);
        const QPoint pixel = Mouse().Pixel(point);
        Press(Viewport2D(), pixel, Qt::RightButton);
        Release(Viewport2D(), pixel, Qt::RightButton);
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // "Paste" and a click where the paste goes.
    void PasteAt(const vec2& point) const
    {
        Choose("action_EditPaste");
        Mouse().Click(point);
    }
    Pattern* NewPieceBeside(const std::vector<Pattern*>& before) const
    {
        for (Pattern* piece : Editor()->CollectPatterns())
            if (std::find(before.begin(), before.end(), piece) == before.end())
                return piece;
        return nullptr;
    }
};

TEST_F(PatternWindowCopyCommands, CopyAsPatternMakesAPieceOfAClosedInternalShape)
{
    Pattern* piece = DrawPiece(kPiece);
    ASSERT_NE(piece, nullptr);
    Editor()->CreateDrawnInnerShape(kOnInnerEdge, kInner, {0, 0, 0, 0}, false);
    ASSERT_EQ(piece->GetInternalShapes().size(), 1u);
    Choose("action_PatternEdit");
    // The shape alone is selected: a click on its edge.
    Mouse().Click(kOnInnerEdge);
    ASSERT_FALSE(piece->IsEntirelySelected(false));

    ASSERT_TRUE(ChooseFromMenuAt(kOnInnerEdge, "action_Copy_As_Pattern"));
    const std::vector<Pattern*> before = Editor()->CollectPatterns();
    PasteAt(kBeside);

    Pattern* pasted = NewPieceBeside(before);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetLines().size(), kInner.size());
    // Centred under the click, within the rounding to pixels.
    const float pixel = Editor()->GetCamera().PixelsToWorldLength(2);
    EXPECT_NEAR(pasted->GetBoundingBoxCenter().x, kBeside.x, pixel);
    EXPECT_NEAR(pasted->GetBoundingBoxCenter().y, kBeside.y, pixel);
    // The internal shape stays in its piece.
    EXPECT_EQ(piece->GetInternalShapes().size(), 1u);
}

TEST_F(PatternWindowCopyCommands, CopyAsInternalShapePutsAWholePieceInsideAnother)
{
    Pattern* host = DrawPiece(kPiece);
    ASSERT_NE(host, nullptr);
    const std::vector<vec2> small = {vec2(100, 1000), vec2(200, 1000), vec2(200, 1100), vec2(100, 1100)};
    Pattern* small_piece = DrawPiece(small);
    ASSERT_NE(small_piece, nullptr);
    Choose("action_PatternEdit");
    Mouse().Click(vec2(150, 1050));
    ASSERT_TRUE(small_piece->IsEntirelySelected(false));

    ASSERT_TRUE(ChooseFromMenuAt(vec2(150, 1050), "action_Copy_As_Internal_Polygon"));
    const size_t pieces = Editor()->CollectPatterns().size();
    PasteAt(kInside);

    EXPECT_EQ(Editor()->CollectPatterns().size(), pieces);
    ASSERT_EQ(host->GetInternalShapes().size(), 1u);
    const Shape2D* inner = host->GetInternalShapes().front();
    EXPECT_EQ(inner->GetLines().size(), small.size());
    EXPECT_FALSE(inner->IsHole());
}

TEST_F(PatternWindowCopyCommands, WithTheInternalShapesLockedTheTextureToolsMenuSelectsThePieceAlone)
{
    Pattern* piece = DrawPiece(kPiece);
    ASSERT_NE(piece, nullptr);
    Editor()->CreateDrawnInnerShape(kOnInnerEdge, kInner, {0, 0, 0, 0}, false);
    ASSERT_EQ(piece->GetInternalShapes().size(), 1u);
    const Shape2D* inner = piece->GetInternalShapes().front();
    QAction* lock = FindAction("action_InnerShapeLock");
    ASSERT_NE(lock, nullptr);
    lock->setChecked(true);
    // The next test of the window starts unlocked, whatever happens here.
    const struct Unlock {
        QAction* action;
        ~Unlock() { action->setChecked(false); }
    } unlock{lock};
    ASSERT_TRUE(Editor()->HasDisplayBit(PatternEditor::kFlagInnerShapeLock));
    struct Case {
        const char* tool;
        bool innerTaken;
    };
    for (const Case& c : {Case{"action_EditTexture", false}, Case{"action_PatternEdit", true}}) {
        Choose(c.tool);
        Library::Instance().UnselectAll();
        QMenu* menu = OpenMenuAt(kInside);
        ASSERT_NE(menu, nullptr) << c.tool;
        menu->close();
        QApplication::processEvents();
        EXPECT_TRUE(piece->IsEntirelySelected(false)) << c.tool;
        EXPECT_EQ(inner->IsEntirelySelected(false), c.innerTaken) << c.tool;
    }
}

TEST_F(PatternWindowCopyCommands, DeleteTextureTakesThePictureOffTheSelectedPiece)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("print.png"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(picture.save(path, "PNG"));
    Pattern* piece = DrawPiece(kPiece);
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(piece->HasFabric());
    Fabric* fabric = piece->GetFabric();
    Library& library = Library::Instance();
    s_built->window->GetView3DWidget()->makeCurrent();
    std::vector<Texture*> previous;
    std::vector<Texture*> added;
    ASSERT_TRUE(library.SetMaterialsTextureSlot({fabric->GetFaceMaterial(0)}, {}, path, false, previous, added,
                                                Texture::kBaseColor, 0));
    ASSERT_NE(fabric->GetFaceTexture(0), nullptr);
    Choose("action_EditTexture");
    Mouse().Click(kInside);
    ASSERT_TRUE(piece->IsSelected());

    ASSERT_TRUE(ChooseFromMenuAt(kInside, "actionDelete_Texture"));

    EXPECT_EQ(fabric->GetFaceTexture(0), nullptr);
    Choose("action_PatternEdit");
}

}  // namespace
