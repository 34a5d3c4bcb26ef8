#pragma once
// The real main window with the designer's documents: a garment built with
// the mouse (two pieces and a seam in the pattern window, the fabric's
// colour chosen in the colour dialog and its preset in the page's list),
// saved and opened through the File menu with the file dialogs answered by
// a script, and read back as the user sees it: the object browser's trees,
// the fabric list and the property pages.

#include "AnswerShown.h"
#include "CaptureThumbnail.h"
#include "FileDispatcherTestFixture.h"
#include "ObjectBrowserDockWidget.h"
#include "PatternWindowMouse.h"
#include "ShownMainWindowSuite.h"
#include "TandrelLoomFiles.h"

#include "Dialog/FabricItemWidget.h"
#include "Dialog/FabricListWidget.h"
#include "PropertyPage/FabricPropertyWidget.h"
#include "PropertyPage/PageMaterial.h"
#include "PropertyPage/PagePhysical.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "SelectTreeCtrl.h"
#include "TRWidget/Color/TRColorPalette.h"
#include "TRWidget/Color/TRColorPaletteColorView.h"
#include "TRWidget/TRComboBox.h"
#include "TRWidget/Color/TREditColor.h"
#include "ViewHost/View2DWidget.h"

#include "Avatar/Avatar.h"
#include "Common/PathUtility.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Sewing/SeamLinePair.h"
#include "PatternEditor/Undo/UndoRecordBuilders.h"
#include "Support/RecordingMessageSink.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

namespace TandrelAppTest {

// The avatar the garment is drawn over, as the start-up project brings it.
inline constexpr const char* kDesignerAvatar = "Model/Avatar/AVT/woman_west_V0_2_7.avt";

template <typename Suite>
class DocumentWindowSuite : public ShownMainWindowSuite<Suite> {
protected:
    using Base = ShownMainWindowSuite<Suite>;
    using Base::s_built;

    static void SetUpTestSuite()
    {
        TandrelLoomFiles::SetDialogFactory([](QWidget*) {
            auto files = std::make_unique<Tandrel::Test::ScriptedFileDialogs>();
            auto options = std::make_unique<Tandrel::Test::ScriptedOptionDialogs>();
            s_dialogs = files.get();
            s_options = options.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::move(options)};
        });
        Base::SetUpTestSuite();
        // As the program's start-up does: thumbnails from the 3D window,
        // recorded fabric additions and the shipped presets.
        g_pMainWindow = s_built != nullptr ? s_built->window : nullptr;
        CaptureThumbnail::Install();
        Tandrel::InstallUndoRecordBuilders();
        Tandrel::Library& library = Tandrel::Library::Instance();
        s_savedPresets = library.GetPhysicalPresets();
        library.BuildPhysicalPresetList();
    }
    static void TearDownTestSuite()
    {
        Tandrel::Library::Instance().GetPhysicalPresets() = s_savedPresets;
        CaptureThumbnail::Uninstall();
        g_pMainWindow = nullptr;
        Base::TearDownTestSuite();
        TandrelLoomFiles::SetDialogFactory({});
        s_dialogs = nullptr;
        s_options = nullptr;
    }

    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(m_files.isValid());
        Tandrel::Library& library = Tandrel::Library::Instance();
        m_savedParticleDistance = library.GetParticleDistance();
        // The first tick sets the scene up.
        Scene3D()->OnTimerTick();
        if (!library.GetAvatar().IsLoaded())
            ASSERT_TRUE(Scene3D()->LoadAvatarStyle(
                Tandrel::GetApplicationDirPath() + QLatin1String(kDesignerAvatar), false, true));
        Editor()->ClearAll();
        Window().RebuildFabricList();
        Window().RebuildObjectBrowser(nullptr);
        ASSERT_TRUE(library.SetParticleDistance(kParticleDistance));
        s_dialogs->answers.clear();
        s_dialogs->calls.clear();
    }
    void TearDown() override
    {
        if (!::testing::Test::IsSkipped() && s_built != nullptr) {
            Scene3D()->SetSimulationOn(false, false);
            Editor()->ClearAll();
            Window().ChangePropertyWidget({}, false);
            Tandrel::Library::Instance().SetParticleDistance(m_savedParticleDistance);
        }
        Base::TearDown();
    }

    static TandrelLoom& Window() { return *s_built->window; }
    static QtView3D* Scene3D() { return Window().GetView3DWidget()->GetScene(); }
    static Tandrel::PatternEditor* Editor() { return Window().GetView2DWidget()->GetScene()->GetEditor(); }
    QString PathOf(const char* name) const { return m_files.filePath(QLatin1String(name)); }

    static void Trigger(const char* name)
    {
        QAction* action = Window().findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        if (action->isCheckable() && action->isChecked())
            action->setChecked(false);
        action->trigger();
    }
    // A file command whose dialog is answered with the path.
    static void FileCommand(const char* action, const QString& path)
    {
        s_dialogs->answers.push_back({path, {}});
        Trigger(action);
    }

    // Two panels over the avatar's torso and a seam between their inner
    // edges, drawn in the pattern window.
    static void DrawTwoSewnPanels()
    {
        const Tandrel::Test::PatternWindowMouse mouse(Window().GetView2DWidget(), Editor());
        Trigger("action_CreateRectanglePattern");
        mouse.Drag(Tandrel::vec2(-520.0f, 1600.0f), Tandrel::vec2(-20.0f, 900.0f));
        mouse.Drag(Tandrel::vec2(20.0f, 1600.0f), Tandrel::vec2(520.0f, 900.0f));
        Trigger("action_SeamAdd");
        mouse.Click(Tandrel::vec2(-20.0f, 1000.0f));
        mouse.Click(Tandrel::vec2(20.0f, 1000.0f));
        Trigger("action_PatternEdit");
    }

    // The pieces' 3D points as the patterns hold them, piece by piece.
    static std::vector<Tandrel::vec3> PiecePoints()
    {
        std::vector<Tandrel::vec3> points;
        for (const Tandrel::Pattern* piece : Editor()->GetPatterns())
            points.insert(points.end(), piece->GetPositions3D().begin(), piece->GetPositions3D().end());
        return points;
    }

    // The object browser's tab clicked on its tab bar.
    static void ShowBrowserTab(QWidget* tab)
    {
        QTabWidget* tabs = Window().GetObjectBrowser()->m_tabWidget;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          tabs->tabBar()->tabRect(tabs->indexOf(tab)).center());
        ASSERT_EQ(tabs->currentWidget(), tab);
    }

    // The fabric list's rows the user sees, top to bottom.
    static std::vector<FabricItemWidget*> FabricRows()
    {
        // New rows show once the event loop has had a turn, as for the user.
        QCoreApplication::processEvents();
        std::vector<FabricItemWidget*> rows;
        for (FabricItemWidget* row : Window().GetFabricList()->findChildren<FabricItemWidget*>()) {
            if (row->isVisibleTo(Window().GetFabricList()))
                rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        return rows;
    }
    static void ClickFabricRow(size_t row)
    {
        const std::vector<FabricItemWidget*> rows = FabricRows();
        ASSERT_LT(row, rows.size());
        QTest::mouseClick(rows[row], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    static FabricPropertyWidget* FabricPage()
    {
        return qobject_cast<FabricPropertyWidget*>(Window().GetPropertyStack()->currentWidget());
    }
    static QComboBox* PresetList()
    {
        FabricPropertyWidget* page = FabricPage();
        auto* row = page != nullptr ? page->GetPhysicalPage()->findChild<Tandrel::TRComboBox*>() : nullptr;
        return row != nullptr ? row->comboBox : nullptr;
    }
    // The front face's colour row of the fabric page shown.
    static Tandrel::TREditColor* ColourRow()
    {
        FabricPropertyWidget* page = FabricPage();
        if (page == nullptr)
            return nullptr;
        for (auto* row : page->GetMaterialPage(Tandrel::Fabric::kFront)->findChildren<Tandrel::TREditColor*>()) {
            if (row->objectName() == QLatin1String("Color"))
                return row;
        }
        return nullptr;
    }
    // The colour dialog opened from the swatch, the code typed, OK.
    static bool ChooseColour(const QString& code)
    {
        Tandrel::TREditColor* row = ColourRow();
        if (row == nullptr)
            return false;
        return AnswerModal<Tandrel::TRColorPalette>(
            [row] { QTest::mouseClick(row->lbNormal, Qt::LeftButton); },
            [&code](Tandrel::TRColorPalette& dialog) {
                QLineEdit* field = dialog.m_colorView->m_code;
                QTest::mouseClick(field, Qt::LeftButton);
                field->selectAll();
                QTest::keyClicks(field, code);
                QTest::mouseClick(dialog.m_buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
    }
    // The fabric's preset chosen in the page's list.
    static bool ChoosePreset(const QString& name)
    {
        QComboBox* list = PresetList();
        return list != nullptr && Tandrel::Test::ChooseListEntry(list, name);
    }
    // The first fabric recoloured and given a preset, by its row and page.
    static void DressTheFabric()
    {
        ClickFabricRow(0);
        ASSERT_NE(FabricPage(), nullptr);
        ASSERT_TRUE(ChooseColour(QStringLiteral("2050C0")));
        ASSERT_TRUE(ChoosePreset(QStringLiteral("Leather")));
    }

    // A list as lines, for comparing and printing.
    static std::string Lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

    // The scene tree's rows: indented names. Seams are named after their
    // element ids, which no file keeps; their rows show as "seam".
    static QStringList SceneTreeRows()
    {
        QStringList rows;
        for (QTreeWidgetItemIterator it(Window().GetSceneTree()); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent())
                ++depth;
            const QString text = (*it)->text(0);
            rows << QString(depth * 2, QLatin1Char(' ')) +
                        (text.startsWith(QLatin1String("SeamLinePair_")) ? QStringLiteral("seam") : text);
        }
        return rows;
    }
    // Whether the scene tree lists the element under its own name.
    static bool TreeLists(const Tandrel::Element* element)
    {
        const QTreeWidgetItem* item = Window().GetSceneTree()->FindItem(element->GetId());
        return item != nullptr && item->text(0) == element->GetName();
    }
    // The avatar's body: the model loaded under the avatar's root.
    static Tandrel::Element* AvatarBody()
    {
        Tandrel::Avatar& avatar = Tandrel::Library::Instance().GetAvatar();
        if (avatar.GetRoot() == nullptr || avatar.GetRootIds().empty())
            return nullptr;
        return avatar.GetRoot()->FindById(avatar.GetRootIds().back());
    }

    // What a widget shows: label texts, field texts, list entries, boxes,
    // colour swatches, for every shown widget under it in creation order.
    static QStringList ShownValues(const QWidget& page)
    {
        QStringList values;
        for (const QWidget* widget : page.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&page))
                continue;
            if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                const QPixmap picture = label->pixmap();
                if (!label->text().isEmpty())
                    values << label->text();
                else if (!picture.isNull())
                    values << picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2).name();
            }
            if (const auto* line = qobject_cast<const QLineEdit*>(widget))
                values << line->text();
            else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
                values << spin->text();
            else if (const auto* list = qobject_cast<const QComboBox*>(widget))
                values << list->currentText();
            else if (const auto* box = qobject_cast<const QCheckBox*>(widget))
                values << (box->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
            else if (const auto* colour = dynamic_cast<const Tandrel::TREditColor*>(widget))
                values << colour->GetColor().name();
        }
        return values;
    }
    // The fabric list as it reads: each row's values.
    static QStringList FabricListRows()
    {
        QStringList rows;
        for (FabricItemWidget* row : FabricRows())
            rows << ShownValues(*row).join(QLatin1Char('|'));
        return rows;
    }
    // Every page the user reaches from the fabric list and the scene tree's
    // rows, with the values it shows.
    static QStringList PropertyPages()
    {
        QStringList pages;
        ShowBrowserTab(Window().GetObjectBrowser()->m_tabFabric);
        for (size_t row = 0; row < FabricRows().size(); ++row) {
            ClickFabricRow(row);
            pages << QStringLiteral("fabric %1: ").arg(row) + ShownValues(*Window().GetPropertyStack()->currentWidget()).join(QLatin1Char('|'));
        }
        ShowBrowserTab(Window().GetObjectBrowser()->m_tabScene);
        SelectTreeCtrl* tree = Window().GetSceneTree();
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (SelectTreeCtrl::ItemId(*it) != 0)
                items.push_back(*it);
        }
        for (QTreeWidgetItem* item : items) {
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
            const QString name = item->text(0).startsWith(QLatin1String("SeamLinePair_")) ? QStringLiteral("seam")
                                                                                             : item->text(0);
            // A seam's page shows its id-made name too.
            static const QRegularExpression seamName(QStringLiteral("SeamLinePair_\\d+"));
            pages << name + QStringLiteral(": ") +
                         ShownValues(*Window().GetPropertyStack()->currentWidget())
                             .join(QLatin1Char('|'))
                             .replace(seamName, QStringLiteral("seam"));
        }
        return pages;
    }

    static constexpr float kParticleDistance = 100.0f;
    static inline Tandrel::Test::ScriptedFileDialogs* s_dialogs = nullptr;
    static inline Tandrel::Test::ScriptedOptionDialogs* s_options = nullptr;
    static inline std::vector<Tandrel::PatternPhysicalProperty> s_savedPresets;

    QTemporaryDir m_files;
    Tandrel::Test::RecordingMessageSink m_sink;
    float m_savedParticleDistance = 0.0f;
};

}  // namespace TandrelAppTest
