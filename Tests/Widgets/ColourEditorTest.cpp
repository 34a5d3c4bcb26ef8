// The colour row bound to the listed objects' colour, on real lights with
// the pattern editor's stack taking the records: the palette dialog's live
// preview, its OK and Cancel, and the spectrum's press and drag.
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PropertyGrid/TREditColorT.h"
#include "TRWidget/Color/TRColorPalette.h"
#include "TRWidget/Color/TRColorPaletteColorView.h"
#include "KitTestSupport.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

constexpr ColorType kDiffuseColour = 6;

// The constructor gets the same black for all three of its colours, so the setter call alone gives
// each light the colour that tells it apart.
std::unique_ptr<Light> LightOf(const QColor& colour)
{
    auto light = std::make_unique<Light>(vec4(0, 0, 1, 0), Light::Color{0, 0, 0, 1}, Light::Color{0, 0, 0, 1},
                                         Light::Color{0, 0, 0, 1}, false, false);
    light->SetDiffuseColor(colour);
    return light;
}

// Two lights of their own colours under one diffuse colour row.
class ColourEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library is a singleton that outlives the fixture, while the editor is one of its
        // members. TearDown therefore unlinks it before the members are destroyed.
        Library::Instance().GetSceneRoot().AddChild(&m_editor);
        m_lights.push_back(LightOf(Qt::red));
        m_lights.push_back(LightOf(QColor(255, 255, 0)));
        m_row = std::make_unique<TREditColorT<Light>>(&Light::SetDiffuseColor, &Light::GetDiffuseColor,
                                                      QStringLiteral("Diffuse Color"), kDiffuseColour);
        // The row gets plain pointers and m_lights stays the owner. m_row is declared after
        // m_lights, so it is destroyed before the lights it points to.
        m_row->UpdateFromObjects({m_lights[0].get(), m_lights[1].get()});
    }
    void TearDown() override { Library::Instance().GetSceneRoot().RemoveChild(&m_editor); }

    std::vector<QColor> Colours() const { return {m_lights[0]->GetDiffuseColor(), m_lights[1]->GetDiffuseColor()}; }
    // The stack position is the index of the last record done: -1 + 1 = 0 with nothing recorded, 0
    // + 1 = 1 after one record.
    int Done() const { return m_editor.GetCurrentStackPosition() + 1; }

    // Opens the palette from the swatch, shows each colour by its code and
    // ends with OK or Cancel; the colours the lights had during the dialog.
    std::vector<std::vector<QColor>> RunPalette(const std::vector<QString>& codes, QDialogButtonBox::StandardButton end)
    {
        std::vector<std::vector<QColor>> seen;
        // The answer has to exist before the double click below, because that call does not return
        // until the dialog has closed.
        KitTest::ModalAnswer<TRColorPalette> answer([&](TRColorPalette* dialog) {
            QLineEdit* code = dialog->m_colorView->m_code;
            for (const QString& typed : codes) {
                QTest::mouseClick(code, Qt::LeftButton);
                // Selecting the old code lets the typed one replace it instead of being added to
                // it.
                code->selectAll();
                QTest::keyClicks(code, typed);
                // Taken straight after the last key, with no Return and no change of focus, so
                // these are the colours of the live preview.
                seen.push_back(Colours());
            }
            QTest::mouseClick(dialog->m_buttons->button(end), Qt::LeftButton);
        });
        m_row->OnDoubleClicked(m_row->GetColor());
        EXPECT_EQ(answer.Answered(), 1);
        return seen;
    }

    KitTest::SettingsScope m_settings;
    PatternEditor m_editor;
    std::vector<std::unique_ptr<Light>> m_lights;
    std::unique_ptr<TREditColorT<Light>> m_row;
};

TEST_F(ColourEditor, PaletteOkLeavesTheChosenColourAndOneRecordOfEachLightsOwn)
{
    const std::vector<std::vector<QColor>> previews =
        RunPalette({QStringLiteral("00FF00"), QStringLiteral("0000FF")}, QDialogButtonBox::Ok);
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0], (std::vector<QColor>{Qt::green, Qt::green}));
    EXPECT_EQ(Colours(), (std::vector<QColor>{Qt::blue, Qt::blue}));
    EXPECT_EQ(Done(), 1);
    // One undo has to bring back two different colours, so the single record must hold a value for
    // each light. It also skips the green shown on the way: blue goes back to red and yellow.
    m_editor.Undo();
    EXPECT_EQ(Colours(), (std::vector<QColor>{Qt::red, QColor(255, 255, 0)}));
    m_editor.Redo();
    EXPECT_EQ(Colours(), (std::vector<QColor>{Qt::blue, Qt::blue}));
}

TEST_F(ColourEditor, PaletteCancelGivesEachLightItsOwnColourWithoutARecord)
{
    // By the time Cancel is clicked the previews have turned both lights green and then blue, so
    // the old colours must come from values kept per light.
    RunPalette({QStringLiteral("00FF00"), QStringLiteral("0000FF")}, QDialogButtonBox::Cancel);
    EXPECT_EQ(Colours(), (std::vector<QColor>{Qt::red, QColor(255, 255, 0)}));
    EXPECT_EQ(Done(), 0);
}

TEST_F(ColourEditor, PaletteOkUnchangedStillRecordsOnce)
{
    m_row->UpdateFromObjects({m_lights[0].get()});
    // With no codes the typing loop does not run and OK is the only click.
    RunPalette({}, QDialogButtonBox::Ok);
    EXPECT_EQ(Colours()[0], QColor(Qt::red));
    EXPECT_EQ(Done(), 1);
}

TEST_F(ColourEditor, SpectrumPressRecordsAndItsDragOnlyWrites)
{
    TRColorSpectrum* spectrum = m_row->GetSpectrum()->m_colorSpectrum;
    // The flag is true for the press that starts a change and false for the moves that follow, and
    // only the former adds a record.
    spectrum->OnChangeCurrentColor(QColor(10, 20, 30), true);
    EXPECT_EQ(Done(), 1);
    spectrum->OnChangeCurrentColor(QColor(40, 50, 60), false);
    spectrum->OnChangeCurrentColor(QColor(70, 80, 90), false);
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(Colours(), (std::vector<QColor>{QColor(70, 80, 90), QColor(70, 80, 90)}));
    // The undo goes back to the colours from before the press, not to the pressed colour (10, 20,
    // 30), although the lights now show the last drag colour.
    m_editor.Undo();
    EXPECT_EQ(Colours(), (std::vector<QColor>{Qt::red, QColor(255, 255, 0)}));
}

}  // namespace
}  // namespace Tandrel
