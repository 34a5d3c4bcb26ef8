/*
 * Checks how stored view control preferences become key and button masks, and how the library
 * converts display and pressure units and classifies tool kinds. The preference tests write small
 * integer codes to the settings store, load them, and compare the resulting masks. They share one
 * persistent store, so the fixture clears its group around each test. The unit and tool tests
 * touch no store and set their choice directly on a local library.
 */
#include "Common/ProductInfo.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace Tandrel {
namespace {

// The store holds small codes while the settings hold bit masks, and the two differ: code 1 stands
// for Ctrl, 2 for Alt, 3 for Shift and 4 for Space.
constexpr int32_t kPrefShift = ViewControlSettings::kShiftMask;
constexpr int32_t kPrefCtrl = ViewControlSettings::kCtrlMask;
constexpr int32_t kPrefAlt = ViewControlSettings::kAltMask;
constexpr int32_t kPrefSpace = ViewControlSettings::kSpaceMask;

// The bindings group of the settings store, emptied before and after each test.
class LibraryPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The product name serves as the organisation name of the QSettings store, which cannot be
        // empty. A name that is already set is left alone.
        if (ProductInfo::Instance().GetProductName().isEmpty())
            ProductInfo::Instance().Set(1, 4, 0, 7014, QStringLiteral("Tandrel Loom 3 Pro"));
        // Clearing beforehand as well removes anything left by a run that ended before its
        // TearDown.
        ClearStore();
    }
    void TearDown() override { ClearStore(); }

    static void ClearStore()
    {
        QSettings store(ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
        // Removing a group also removes the groups inside it, so this covers everything Write
        // stores. The change is written out when the local store object is destroyed.
        store.remove(QStringLiteral("View Control"));
    }

    // The two nested groups put each key under "View Control/3D ViewControl/". The store object
    // ends with the function, so the values are written out before the caller loads them.
    static void Write(const std::map<std::string, QVariant>& values)
    {
        QSettings store(ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
        store.beginGroup(QStringLiteral("View Control"));
        store.beginGroup(QStringLiteral("3D ViewControl"));
        for (const auto& [key, value] : values)
            store.setValue(QString::fromStdString(key), value);
    }
};

TEST_F(LibraryPreferencesTest, AnEmptyStoreGivesNoKeysAndTheLeftButton)
{
    ViewControlSettings settings;
    settings.m_rotationKey1 = kPrefAlt;  // every field is overwritten
    Library::LoadPreferences(settings);
    // An absent key reads as code 0, which for keys means none.
    for (int32_t key : {settings.GetPanningKey1(), settings.GetPanningKey2(), settings.GetPopupMenuKey1(),
                        settings.GetPopupMenuKey2(), settings.GetRotationKey1(), settings.GetRotationKey2(),
                        settings.GetSelectKey1(), settings.GetSelectKey2(), settings.GetMultiSelectKey1(),
                        settings.GetMultiSelectKey2(), settings.GetZoomKey1(), settings.GetZoomKey2(),
                        settings.GetAxisMovementKey()})
        EXPECT_EQ(key, 0);
    // For buttons the same code 0 means the left button, so an empty store gives a left button
    // everywhere and not an empty mask.
    for (int32_t button : {settings.GetPanningMouse(), settings.GetPanningSubMouse(), settings.GetPopupMenuMouse(),
                           settings.GetRotationMouse(), settings.GetZoomMouse(), settings.GetSelectMouse()})
        EXPECT_EQ(button, ViewControlSettings::kLeftButton);
    EXPECT_EQ(settings.GetZoomIncrement(), 0.0f);
    EXPECT_EQ(settings.GetZoomDirection(), 0);
}

TEST_F(LibraryPreferencesTest, TheStartUpDefaultsLoadAsTheirMasks)
{
    // Codes are paired with their expected masks below. For example, multi-select has key codes 3
    // and 1, which load as Shift and Ctrl, and zoom has mouse code 3, which loads as left and
    // right together.
    Write({{"AVPanning_key1", 0},     {"AVPanning_key2", 0},     {"AVPanning_mouse", 2},
           {"AVPanning_sub_mouse", 2}, {"AxisMovementKey", 3},    {"AVPopupMenu_key1", 0},
           {"AVPopupMenu_key2", 0},   {"AVPopupMenu_mouse", 1},  {"AVRotation_key1", 0},
           {"AVRotation_key2", 0},    {"AVRotation_mouse", 1},   {"AVSelect_key1", 0},
           {"AVSelect_key2", 0},      {"AVSelect_mouse", 0},     {"AVMultiSelect_key1", 3},
           {"AVMultiSelect_key2", 1}, {"AVZoom_key1", 0},        {"AVZoom_key2", 0},
           {"AVZoom_mouse", 3},       {"ZoomIncrement", 1.0},    {"ZoomDirection", 1},
           {"AVPreset", 0}});
    Library library;
    // Must follow Write, since the reload is what brings the stored values into the library's own
    // settings object.
    library.ReloadViewControlSettings();
    const ViewControlSettings& s = *library.GetViewControlSettings();
    EXPECT_EQ(s.GetPanningMouse(), ViewControlSettings::kMiddleButton);
    EXPECT_EQ(s.GetPanningSubMouse(), ViewControlSettings::kMiddleButton);
    EXPECT_EQ(s.GetAxisMovementKey(), kPrefShift);
    EXPECT_EQ(s.GetPopupMenuMouse(), ViewControlSettings::kRightButton);
    EXPECT_EQ(s.GetRotationMouse(), ViewControlSettings::kRightButton);
    EXPECT_EQ(s.GetSelectMouse(), ViewControlSettings::kLeftButton);
    EXPECT_EQ(s.GetMultiSelectKey1(), kPrefShift);
    EXPECT_EQ(s.GetMultiSelectKey2(), kPrefCtrl);
    EXPECT_EQ(s.GetZoomMouse(), ViewControlSettings::kLeftButton | ViewControlSettings::kRightButton);
    EXPECT_EQ(s.GetZoomIncrement(), 1.0f);
    EXPECT_EQ(s.GetZoomDirection(), 1);
    // The OR of both masks is zero only if neither key is set.
    EXPECT_EQ(s.GetRotationKey1() | s.GetRotationKey2(), 0);
}

TEST_F(LibraryPreferencesTest, CodeTables)
{
    struct KeyCase {
        int32_t code;
        int32_t mask;
    };
    // Codes outside 1 to 4, negative ones included, give no key.
    for (const KeyCase c : {KeyCase{0, 0}, KeyCase{1, kPrefCtrl}, KeyCase{2, kPrefAlt}, KeyCase{3, kPrefShift},
                            KeyCase{4, kPrefSpace}, KeyCase{5, 0}, KeyCase{-1, 0}})
        EXPECT_EQ(ViewControlSettings::KeyCodeToMask(c.code), c.mask) << c.code;

    struct MouseCase {
        int32_t code;
        int32_t mask;
        int32_t panningMask;
    };
    // The two button tables differ only at code 3: left and right (1 | 2 = 3) in general, but left
    // alone (1) for panning. Codes outside 0 to 3 give no button.
    for (const MouseCase c : {MouseCase{0, 1, 1}, MouseCase{1, 2, 2}, MouseCase{2, 4, 4}, MouseCase{3, 3, 1},
                              MouseCase{4, 0, 0}, MouseCase{-2, 0, 0}}) {
        EXPECT_EQ(ViewControlSettings::MouseCodeToMask(c.code), c.mask) << c.code;
        EXPECT_EQ(ViewControlSettings::PanningMouseCodeToMask(c.code), c.panningMask) << c.code;
    }
}

TEST_F(LibraryPreferencesTest, CodeThreeMeansLeftForPanningAndLeftRightElsewhere)
{
    Write({{"AVPanning_mouse", 3}, {"AVPanning_sub_mouse", 3}, {"AVZoom_mouse", 3}, {"AVRotation_key1", 5},
           {"AVSelect_mouse", 4}, {"AVRotation_key2", 4}});
    ViewControlSettings s;
    Library::LoadPreferences(s);
    EXPECT_EQ(s.GetPanningMouse(), ViewControlSettings::kLeftButton);
    // The panning sub-button goes through the general table, so the same code 3 that gave left
    // alone above gives both buttons here.
    EXPECT_EQ(s.GetPanningSubMouse(), ViewControlSettings::kLeftButton | ViewControlSettings::kRightButton);
    EXPECT_EQ(s.GetZoomMouse(), ViewControlSettings::kLeftButton | ViewControlSettings::kRightButton);
    EXPECT_EQ(s.GetRotationKey1(), 0);
    EXPECT_EQ(s.GetRotationKey2(), kPrefSpace);
    // An unknown code clears the button, unlike an absent one, which gives the left button.
    EXPECT_EQ(s.GetSelectMouse(), 0);
}

TEST_F(LibraryPreferencesTest, ReloadAfterReleaseIsHarmless)
{
    Library library;
    library.ReleaseAll();
    library.ReloadViewControlSettings();
    // ReleaseAll drops the settings object, and a later reload neither fails nor creates a new
    // one.
    EXPECT_EQ(library.GetViewControlSettings(), nullptr);
}

TEST(LibraryUnitsTest, DisplayUnits)
{
    Library library;
    struct Case {
        int32_t unit;
        const char* text;
        float shownFor25mm;
    };
    // Lengths are held in millimetres: 25 shows as 2.5 cm or 25 / 25.4 = 0.984 in, and unit 0
    // shows a thousandth, 0.025, without a text. An unknown unit such as 7 leaves the number as it
    // is and has no text either.
    for (const Case& c : {Case{4, "mm", 25.0f}, Case{3, "cm", 2.5f}, Case{2, "in", 25.0f / 25.4f}, Case{0, "", 0.025f},
                          Case{7, "", 25.0f}}) {
        SCOPED_TRACE(c.unit);
        library.SetDisplayUnit(c.unit);
        EXPECT_EQ(library.GetDisplayUnitText(), QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(library.ToDisplayUnit(25.0f), c.shownFor25mm);
        // Converting there and back must return the starting length, including for the units
        // without a text.
        EXPECT_FLOAT_EQ(library.FromDisplayUnit(library.ToDisplayUnit(25.0f)), 25.0f);
    }
}

TEST(LibraryUnitsTest, PressureUnits)
{
    Library library;
    struct Case {
        int32_t unit;
        const char* text;
        float shownFor1kPa;
        float kPaFor1;
    };
    // Pressures are held in kPa. One gf/cm2 is 0.098 kPa, so 1 kPa shows as 1 / 0.098 = 10.204082.
    // Unknown codes such as 9 count as mmHg, unlike unknown display units, which convert nothing.
    for (const Case& c : {Case{0, "kPa", 1.0f, 1.0f}, Case{1, "gf/cm2", 10.204082f, 0.098f},
                          Case{2, "mmHg", 7.510204f, 0.13315217f}, Case{9, "mmHg", 7.510204f, 0.13315217f}}) {
        SCOPED_TRACE(c.unit);
        library.SetPressureUnit(c.unit);
        EXPECT_EQ(library.GetPressureUnitText(), QString::fromLatin1(c.text));
        // These compare exactly and not within a rounding tolerance, so even a last-digit change
        // to a conversion factor fails here.
        EXPECT_EQ(library.ToPressureUnit(1.0f), c.shownFor1kPa);
        EXPECT_EQ(library.FromPressureUnit(1.0f), c.kPaFor1);
    }
}

TEST(LibraryUnitsTest, InteractionKinds)
{
    Library library;
    // Kinds 0 to 19 reach past both ends of the range 13 to 16. The member functions use the kind
    // set on the library, while the static one takes it as an argument, and both must agree.
    for (int32_t kind = 0; kind < 20; ++kind) {
        library.SetToolKind3D(kind);
        EXPECT_EQ(library.IsInteractionMode13Or14(), kind == 13 || kind == 14) << kind;
        EXPECT_EQ(library.IsInteractionMode15Or16(), kind == 15 || kind == 16) << kind;
        EXPECT_EQ(library.IsInteractionMode13To16(), kind >= 13 && kind <= 16) << kind;
        EXPECT_EQ(Library::IsInteractionKind13To16(kind), kind >= 13 && kind <= 16) << kind;
    }
}

}  // namespace
}  // namespace Tandrel
