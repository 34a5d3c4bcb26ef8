/*
 * Defines the program's single Library object and fills view-control records from the settings
 * store. ReloadViewControlSettings hands the Library's own record to LoadPreferences, which reads
 * key by key and writes through the record's setters.
 */
#include "Ingredient/Library.h"

#include "Common/ProductInfo.h"

#include <QSettings>

namespace Tandrel {

namespace {

// Built during static initialisation, so other static objects can't count on it being constructed
// before them.
Library g_library;

}  // namespace

Library& Library::Instance()
{
    return g_library;
}

Library::Library() = default;

Library::~Library() = default;

void Library::LoadPreferences(ViewControlSettings& settings)
{
    // QSettings takes the product name as the organisation and "preference" as the application, so
    // changing either one reads a different store.
    QSettings store(ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
    store.beginGroup(QStringLiteral("View Control"));
    store.beginGroup(QStringLiteral("3D ViewControl"));
    // A stored value that doesn't convert to an integer also gives 0.
    const auto code = [&store](const char* key) { return store.value(QLatin1String(key), 0).toInt(); };
    settings.SetPanningKey1(code("AVPanning_key1"));
    settings.SetPanningKey2(code("AVPanning_key2"));
    settings.SetPanningMouse(code("AVPanning_mouse"));
    settings.SetPanningSubMouse(code("AVPanning_sub_mouse"));
    settings.SetAxisMovementKey(code("AxisMovementKey"));
    settings.SetPopupMenuKey1(code("AVPopupMenu_key1"));
    settings.SetPopupMenuKey2(code("AVPopupMenu_key2"));
    settings.SetPopupMenuMouse(code("AVPopupMenu_mouse"));
    settings.SetRotationKey1(code("AVRotation_key1"));
    settings.SetRotationKey2(code("AVRotation_key2"));
    settings.SetRotationMouse(code("AVRotation_mouse"));
    settings.SetSelectKey1(code("AVSelect_key1"));
    settings.SetSelectKey2(code("AVSelect_key2"));
    settings.SetSelectMouse(code("AVSelect_mouse"));
    settings.SetMultiSelectKey1(code("AVMultiSelect_key1"));
    settings.SetMultiSelectKey2(code("AVMultiSelect_key2"));
    settings.SetZoomKey1(code("AVZoom_key1"));
    settings.SetZoomKey2(code("AVZoom_key2"));
    settings.SetZoomMouse(code("AVZoom_mouse"));
    settings.SetZoomIncrement(store.value(QStringLiteral("ZoomIncrement"), 0.0f).toFloat());
    settings.SetZoomDirection(code("ZoomDirection"));
    // Groups nest, so each beginGroup needs its own endGroup.
    store.endGroup();
    store.endGroup();
}

void Library::ReloadViewControlSettings()
{
    // The record is rewritten in place, so pointers from GetViewControlSettings stay valid.
    if (m_viewControlSettings)
        LoadPreferences(*m_viewControlSettings);
}

}  // namespace Tandrel
