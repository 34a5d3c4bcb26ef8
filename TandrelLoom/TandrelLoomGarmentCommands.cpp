// The main window's garment, arrangement, background, help and about
// commands, and the view services the start-up and the captures use.
#include "TandrelLoom.h"

#include "AnimationEditor.h"
#include "CaptureThumbnail.h"
#include "Dialog/DialogAbout.h"
#include "Dialog/DialogAccFileMaker.h"
#include "Dialog/DialogAvatarEditor.h"
#include "Dialog/DialogFileInfo.h"
#include "Files/FileDispatcher.h"
#include "ViewHost/QtView3D.h"
#include "ViewHost/View3DWidget.h"

#include "Avatar/Avatar.h"
#include "Avatar/Pan.h"
#include "Cloth/ClothController.h"
#include "Common/MessageBox.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "GuiBase/View2DBase.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Model/Line.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "PatternEditor/UndoScene/UnReSetParameter.h"
#include "TRWidget/TRDocking/TRMainDockWidget.h"
#include "TRWidget/TRDocking/TRMainDockWidgetTitleBar.h"

#include <QAction>
#include <utility>
#include <algorithm>
#include <array>
#include <QColorDialog>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSettings>

namespace {

constexpr int kGarmentAnswerCancel = 2;
constexpr int kWarningBox = 2;

Tandrel::PatternEditor* GarmentEditorOf(Tandrel::MainFrameBase& frame)
{
    Tandrel::View2DBase* view = frame.GetView2D();
    return view ? view->GetEditor() : nullptr;
}

// Settings keys of the help pages, in the order of the help slots.
const char* const kHelpKeys[] = {"EnglishManual",  "KoreanManual",    "JapaneseManual",
                                 "ChineseManual",  "EnglishTutorial", "KoreanTutorial"};

}  // namespace

// ---- Dock titles ----------------------------------------------------------

void TandrelLoom::SetViewDockTitle(int view, const QString& title)
{
    Tandrel::TRMainDockWidget* dock = view == kPatternView ? m_pPatternDock : m_pAvatarDock;
    if (!dock)
        return;
    if (dock->m_titleBar && dock->m_titleBar->m_titleLabel)
        dock->m_titleBar->m_titleLabel->setText(title);
    dock->setWindowTitle(title);
}

QString TandrelLoom::GetViewDockTitle(int view) const
{
    const Tandrel::TRMainDockWidget* dock = view == kPatternView ? m_pPatternDock : m_pAvatarDock;
    return dock ? dock->windowTitle() : QString();
}

// ---- New garment ----------------------------------------------------------

void TandrelLoom::OnNewGarmentFile()
{
    NewGarment();
}

bool TandrelLoom::NewGarment()
{
    if (!GetScene3D() || !GarmentEditorOf(*this))
        return false;
    if (Tandrel::TRProgressManager* progress = Tandrel::Library::Instance().GetProgressManager())
        progress->End();
    if (AskToSaveGarment() == kGarmentAnswerCancel)
        return false;
    ClearGarment();
    SetViewDockTitle(kPatternView, QStringLiteral("Untitled"));
    return true;
}

void TandrelLoom::ClearGarment()
{
    Tandrel::View3DBase* scene = GetScene3D();
    Tandrel::PatternEditor* editor = GarmentEditorOf(*this);
    if (!scene || !editor)
        return;
    Tandrel::Library& library = Tandrel::Library::Instance();
    Tandrel::TRFileInfo& record = library.GetRecentFileInfo(Tandrel::Library::kRecentGarment);
    record.SetFile(QStringLiteral("NULL"));
    SetCurrentFileName(record.GetFileName());
    GetSaveHistory().clear();
    // A name given to the garment that goes is not a change of the next.
    GetFileDispatcher().SetFileInfoChanged(false);
    scene->ClearCloth();
    editor->ClearAllAndRefresh();
    // The page of a piece that went would write what is typed into it.
    ChangePropertyWidget({}, false);
    UnselectAllSketches();
    library.GetMotionController().SetActive(false);
    ReleaseShapeLocks();
    scene->RequestRedraw();
    if (Tandrel::View2DBase* view = GetView2D())
        view->RequestRedraw();
    RefreshAnimationEditor();
}

// ---- Reverse arrangement --------------------------------------------------

void TandrelLoom::SetPatternFlagWithUndo(const std::vector<Tandrel::Pattern*>& pieces, PatternFlagGetter getter,
                                         PatternFlagSetter setter, bool value)
{
    std::vector<bool> before;
    before.reserve(pieces.size());
    for (const Tandrel::Pattern* piece : pieces)
        before.push_back((piece->*getter)());
    for (Tandrel::Pattern* piece : pieces)
        (piece->*setter)(value);
    // Without an editor the change stands unrecorded.
    if (Tandrel::PatternEditor* editor = GarmentEditorOf(*this))
        editor->PushUndo(new Tandrel::UnReSetParameter<Tandrel::Pattern, bool>(editor, pieces, before, getter, setter));
}

namespace {

void ReverseArrangement(TandrelLoom& window, TandrelLoom::PatternFlagGetter getter,
                        TandrelLoom::PatternFlagSetter setter)
{
    Tandrel::ClothController* cloth = Tandrel::Library::Instance().GetClothController();
    if (!cloth)
        return;
    std::vector<Tandrel::Pattern*> selected;
    for (Tandrel::Pattern* piece : cloth->GetPatterns()) {
        if (piece && piece->IsSelected())
            selected.push_back(piece);
    }
    if (selected.empty())
        return;
    // One value for all: a mixed selection becomes uniform.
    window.SetPatternFlagWithUndo(selected, getter, setter, !(selected.front()->*getter)());
    cloth->UpdateRenderShapesIfShown();
    window.RefreshPropertyWidget();
    if (Tandrel::View3DBase* scene = window.GetScene3D())
        scene->RequestRedraw();
}

}  // namespace

void TandrelLoom::OnArrangeReverseX()
{
    ReverseArrangement(*this, &Tandrel::Pattern::IsArrangementLeftRightReversed,
                       &Tandrel::Pattern::SetArrangementLeftRightReverse);
}

void TandrelLoom::OnArrangeReverseY()
{
    ReverseArrangement(*this, &Tandrel::Pattern::IsArrangementUpDownReversed,
                       &Tandrel::Pattern::SetArrangementUpDownReverse);
}

// ---- Clear avatar ----------------------------------------------------------

void TandrelLoom::OnClearAvatar()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    Tandrel::Transformer3D* root = library.GetAvatar().GetRoot();
    Tandrel::View3DBase* scene = GetScene3D();
    if (!root || !scene)
        return;
    // Accessories go with their subtrees; the bodies stay. A node inside a
    // removed subtree is gone and is not visited again.
    std::vector<Tandrel::Transformer*> nodes;
    root->CollectSubtree(nodes);
    std::vector<Tandrel::Transformer3D*> accessories;
    for (Tandrel::Transformer* node : nodes) {
        auto* node3D = dynamic_cast<Tandrel::Transformer3D*>(node);
        if (!node3D || !node3D->IsAccessory())
            continue;
        const bool insideRemoved = std::any_of(accessories.begin(), accessories.end(), [node](const auto* removed) {
            for (const Tandrel::Transformer* up = node->GetParent(); up; up = up->GetParent()) {
                if (up == removed)
                    return true;
            }
            return false;
        });
        if (!insideRemoved)
            accessories.push_back(node3D);
    }
    for (Tandrel::Transformer3D* accessory : accessories)
        scene->RemoveSceneObject(accessory);
    library.ResetAnimationState();
    const std::vector<Tandrel::Pan*> boards(library.GetPans().begin(), library.GetPans().end());
    RebuildBoardTree(nullptr, boards);
    const std::vector<Tandrel::Arrangement*> points(library.GetArrangements().begin(),
                                                    library.GetArrangements().end());
    RebuildPlacementTree(points);
    RebuildMeasureTree(nullptr);
    library.SetArrangementsVisible(false);
    library.SetPansVisible(false);
    // The style editor forgets the cleared style: its stored choices and
    // its selected rows.
    if (m_pAvatarEditor != nullptr) {
        m_pAvatarEditor->ClearStyleSettings();
        m_pAvatarEditor->ClearStyleSelection();
    }
    RebuildSceneTree(nullptr);
    if (Tandrel::View2DBase* view = GetView2D())
        view->RequestRedraw();
    scene->RequestRedraw();
    if (m_pAnimationEditor != nullptr && m_pAnimationEditor->isVisible())
        m_pAnimationEditor->update();
    SetViewDockTitle(kAvatarView, QStringLiteral("Untitled"));
}

// ---- Cloth look -------------------------------------------------------------

namespace {

// The cloth display modes the core switches between.
constexpr int32_t kThickClothDisplay = 0;
constexpr int32_t kTexturedClothDisplay = 1;

void ShowClothAs(Tandrel::View3DBase* scene, int32_t mode)
{
    if (scene == nullptr)
        return;
    Tandrel::GarmentCloth* cloth = nullptr;
    scene->SetClothDisplayMode(mode, cloth);
    scene->RequestRedraw();
}

}  // namespace

void TandrelLoom::SetClothThick()
{
    ShowClothAs(GetScene3D(), kThickClothDisplay);
}

void TandrelLoom::SetClothTexture()
{
    ShowClothAs(GetScene3D(), kTexturedClothDisplay);
}

// ---- Accessory map maker --------------------------------------------------

void TandrelLoom::OpenAccFileMaker()
{
    const Tandrel::Transformer3D* root = Tandrel::Library::Instance().GetAvatar().GetRoot();
    if (!root) {
        Tandrel::ShowMessageBox(tr("Failed to open - No Avatar"), kWarningBox);
        return;
    }
    if (root->GetChildren().size() >= 2) {
        Tandrel::ShowMessageBox(tr("Failed to open - two or more Avatars are not allowed for making ACC file."),
                                kWarningBox);
        return;
    }
    PauseInteraction();
    {
        Tandrel::DialogAccFileMaker dialog(*this, GetFileDialogs(), this);
        dialog.exec();
    }
    ResumeInteraction();
}

// ---- Background colour ----------------------------------------------------

void TandrelLoom::OnChangeBackgroundColor()
{
    Tandrel::View3DBase* scene = GetScene3D();
    if (!scene)
        return;
    const std::array<float, 4>& clear = scene->GetClearColor();
    const QColor initial(static_cast<int>(clear[0] * 255.0f), static_cast<int>(clear[1] * 255.0f),
                         static_cast<int>(clear[2] * 255.0f), static_cast<int>(clear[3] * 255.0f));
    const QColor chosen = QColorDialog::getColor(initial, this, tr("Select Color"), QColorDialog::ShowAlphaChannel);
    if (chosen.isValid())
        scene->SetClearColor(chosen.red() / 255.0f, chosen.green() / 255.0f, chosen.blue() / 255.0f,
                             chosen.alpha() / 255.0f);
    // Leaving the sketch mode's white returns to this colour.
    const std::array<float, 4>& now = scene->GetClearColor();
    scene->SetDefaultClearColor(now[0], now[1], now[2], now[3]);
    scene->RequestRedraw();
}

// ---- Help, about and file information -------------------------------------

const QStringList& TandrelLoom::HelpPageKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const char* key : kHelpKeys)
            list << QLatin1String(key);
        return list;
    }();
    return keys;
}

QUrl TandrelLoom::HelpPageUrl(const QString& key)
{
    const QSettings settings(Tandrel::ProductInfo::Instance().GetProductName(), QStringLiteral("Help"));
    const QUrl url(settings.value(key).toString(), QUrl::StrictMode);
    // Only a secure web address leaves the program; anything else (a local
    // file, a program's scheme) is ignored.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}

namespace {

void OpenHelpPage(int index)
{
    const QUrl url = TandrelLoom::HelpPageUrl(TandrelLoom::HelpPageKeys().at(index));
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

}  // namespace

void TandrelLoom::OnEnglishManual() { OpenHelpPage(0); }
void TandrelLoom::OnKoreanManual() { OpenHelpPage(1); }
void TandrelLoom::OnJapaneseManual() { OpenHelpPage(2); }
void TandrelLoom::OnChineseManual() { OpenHelpPage(3); }
void TandrelLoom::OnEnglishTutorial() { OpenHelpPage(4); }
void TandrelLoom::OnKoreanTutorial() { OpenHelpPage(5); }

QString TandrelLoom::AboutText()
{
    const Tandrel::ProductInfo& product = Tandrel::ProductInfo::Instance();
    return QString(7, QLatin1Char('\n')) + tr("     Version: ") + product.GetProductName() + QLatin1Char(' ')
           + product.GetVersionString() + QLatin1Char('\n');
}

void TandrelLoom::OpenAboutBox()
{
    // The 3D window goes on updating under the box.
    Tandrel::DialogAbout box(this, Tandrel::ProductInfo::Instance().GetProductName(), AboutText());
    box.exec();
}

void TandrelLoom::OpenClothFileInfoBox()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    Tandrel::DialogFileInfo box(library.GetGarmentName(), this);
    box.SetSaveHistory(GetSaveHistory());
    if (box.exec() != QDialog::Accepted || box.GetClothId() == library.GetGarmentName())
        return;
    library.SetGarmentName(box.GetClothId());
    GetFileDispatcher().SetFileInfoChanged(true);
}

// ---- Property kind ---------------------------------------------------------

int TandrelLoom::GetSelectionPropertyKind(const Tandrel::Element* element)
{
    if (!element)
        return 0;
    const int type = element->GetType();
    const auto* shape = dynamic_cast<const Tandrel::Shape2D*>(element);
    if (type < 15 || type > 17 || !shape)
        return type;
    if (!element->IsSelected())
        return 0;
    if (shape->IsEntirelySelected(true))
        return 16;
    const Tandrel::Point* point = shape->GetPickedPoint();
    if (point && !point->m_Selected)
        point = nullptr;
    const Tandrel::Line* line = shape->GetPickedLine();
    if (line && !line->m_Selected)
        line = nullptr;
    if (line)
        return 19;  // a line, alone, with the point or through its control point
    if (!point)
        return 17;
    for (const Tandrel::Line* outline : shape->GetLines()) {
        if (outline && outline->m_Selected)
            return 19;
    }
    return 18;
}

// ---- Multi-view render ----------------------------------------------------

void TandrelLoom::RenderView3DToImage(bool threeViews, QImage& image)
{
    if (image.isNull() || !m_pView3DWidget || !m_pView3DWidget->GetScene())
        return;
    Tandrel::Camera* camera = m_pView3DWidget->GetScene()->GetCamera();
    if (!camera)
        return;
    const Tandrel::mat4 before = camera->GetLocalMatrix();
    const int width = image.width();
    const int height = image.height();
    QPainter painter(&image);
    if (!threeViews) {
        painter.drawImage(0, 0, CaptureThumbnail::Render(m_pView3DWidget, image.size(), false));
    } else {
        Tandrel::Library& library = Tandrel::Library::Instance();
        Tandrel::vec3 centre(0.0f, 0.0f, 0.0f);
        if (library.GetAvatar().GetRoot())
            library.GetAvatar().GetBoundingBoxCenter(centre);
        else if (const Tandrel::ClothController* cloth = library.GetClothController())
            centre = cloth->GetPosition();
        const float distance = camera->DistanceTo(centre);
        const QSize third(width / 3, height);
        // Front, back (half a turn) and side (three quarters), left to right.
        using ViewSetter = void (Tandrel::Camera::*)(float);
        const ViewSetter views[] = {&Tandrel::Camera::SetFrontView, &Tandrel::Camera::SetBackView,
                                    &Tandrel::Camera::SetRightView};
        int x = 0;
        for (const ViewSetter setView : views) {
            (camera->*setView)(distance);
            painter.drawImage(x, 0, CaptureThumbnail::Render(m_pView3DWidget, third, false));
            x += third.width();
        }
    }
    painter.end();
    camera->SetLocalMatrix(before);
    m_pView3DWidget->update();
}
