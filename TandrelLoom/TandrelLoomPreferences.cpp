// Preferences: units, pattern defaults, the stored shortcuts and check marks
// of every menu, the 3D view-control bindings, the language and the
// restart-bound settings.
#include "TandrelLoom.h"

#include "Dialog/DialogPreference.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/QtView3D.h"
#include "TRGraphicsItem/IconPanelSetup.h"
#include "ViewHost/View2DWidget.h"
#include "ViewHost/View3DWidget.h"
#include "ViewHost/ViewControlPresets.h"

#include "Common/MessageBox.h"
#include "Common/ProductInfo.h"
#include "Common/Utility.h"
#include "Ingredient/ElementSelectionState.h"
#include "Ingredient/Library/Library.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QVariant>
#include <cmath>
#include <vector>

namespace {

// Stores opened under the same names share their values within the process, so a write through one
// object is seen at once through another. IsShortcutInUse depends on that: it opens its own store
// while LoadMenuPreferences is still writing through another.
QSettings OpenStore(const char* application)
{
    return QSettings(Tandrel::ProductInfo::Instance().GetProductName(), QLatin1String(application));
}

QString RestartNotice()
{
    return QCoreApplication::translate("TandrelLoom", "You must restart this program for the change to take effect.");
}

// The language actions with their stored names.
const std::pair<const char*, const char*> kLanguages[] = {
    {"actionKorean", "Korean"},   {"actionArabic", "Arabic"},   {"actionChinese", "Chinese"},
    {"actionJapanese", "Japanese"}, {"actionFrench", "French"}, {"actionRussian", "Russian"},
    {"actionTurkish", "Turkish"}, {"actionEnglish", "English"}, {"actionPortuguese_Brazil", "Portuguese(Brazil)"},
    {"actionSpanish", "Spanish"},
};

// Gives an empty string for an action that is not in the table, which compares unequal to any
// stored language name.
QString LanguageName(const QString& objectName)
{
    for (const auto& [action, name] : kLanguages) {
        if (objectName == QLatin1String(action))
            return QLatin1String(name);
    }
    return {};
}

// A stored float: its value when it is a finite number, else the fallback.
float StoredFloat(const QVariant& stored, float fallback)
{
    // Text such as "nan" or "inf" converts with ok set to true, so the finite test is needed as
    // well as the flag.
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok && std::isfinite(value) ? static_cast<float>(value) : fallback;
}

// Walks the group and all groups below it, comparing the stored text exactly. "check" groups are
// skipped because they hold marks, not keys. Each beginGroup is paired with an endGroup, so the
// caller's position in the store is unchanged on return.
bool FindShortcutInGroup(QSettings& settings, const QString& group, const QString& shortcut)
{
    bool found = false;
    settings.beginGroup(group);
    for (const QString& child : settings.childGroups()) {
        if (child == QLatin1String("shortcuts")) {
            settings.beginGroup(child);
            for (const QString& key : settings.childKeys())
                found = settings.value(key).toString() == shortcut || found;
            settings.endGroup();
        } else if (child != QLatin1String("check")) {
            // The recursive call stands before "|| found" so that it still runs after an earlier
            // match.
            found = FindShortcutInGroup(settings, child, shortcut) || found;
        }
    }
    settings.endGroup();
    return found;
}

}  // namespace

float TandrelLoom::ClampParticleDistance(const QVariant& stored, float fallback)
{
    // Pieces are meshed with this spacing: 0 or a non-number would divide
    // the outline into nothing.
    const float value = StoredFloat(stored, fallback);
    // A stored 0 becomes 3, 1000 becomes 700 and text that is no number becomes the fallback,
    // which is held to the same range.
    return std::clamp(value, 3.0f, 700.0f);
}

float TandrelLoom::ClampArrangementPointSize(const QVariant& stored, float fallback)
{
    return std::clamp(StoredFloat(stored, fallback), 1.0f, 100.0f);
}

void TandrelLoom::LoadUnitPreference()
{
    QSettings settings = OpenStore("preference");
    const QString unit = settings.value(QStringLiteral("Etc/Unit")).toString();
    // Codes 2, 3 and 4 are the ones SaveUnitPreference writes as "in", "cm" and "mm". A missing or
    // unknown text falls to 4.
    Tandrel::Library::Instance().SetDisplayUnit(unit == QLatin1String("in")   ? 2
                                                : unit == QLatin1String("cm") ? 3
                                                                              : 4);
}

void TandrelLoom::LoadKeepStitchPreference()
{
    QSettings settings = OpenStore("preference");
    Tandrel::Library::Instance().SetKeepStitchProperty(settings.value(QStringLiteral("Etc/StitchProperty"), false).toBool());
}

// A value found in the store goes into the library; a missing one is filled in, so the store holds
// all three settings after the first run.
void TandrelLoom::LoadPatternDefaults()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    QSettings settings = OpenStore("preference");
    const QString arrange = QStringLiteral("menu_3DCloth/menu_Pattern_Arrangement/check/actionArrange_to_Plane");
    if (settings.contains(arrange)) {
        // Check marks are stored as 0 or 2 by the menu code, so any non-zero number has to count
        // as type 1 here.
        library.SetArrangementType(settings.value(arrange).toInt() != 0 ? 1 : 0);
    } else {
        library.SetArrangementType(1);
        settings.setValue(arrange, 1);
    }
    settings.beginGroup(QStringLiteral("Etc"));
    if (settings.contains(QStringLiteral("ArrangementPointRadius")))
        library.SetArrangementPointRadius(ClampArrangementPointSize(settings.value(QStringLiteral("ArrangementPointRadius")),
                                                                    library.GetArrangementPointRadius()));
    else
        settings.setValue(QStringLiteral("ArrangementPointRadius"), library.GetArrangementPointRadius());
    // The library's present distance, brought into range, is the fallback for a stored entry that
    // cannot be read as a number.
    const float distance = ClampParticleDistance(QVariant(library.GetParticleDistance()), 20.0f);
    if (settings.contains(QStringLiteral("ParticleDistance")))
        library.SetParticleDistance(ClampParticleDistance(settings.value(QStringLiteral("ParticleDistance")), distance));
    else
        settings.setValue(QStringLiteral("ParticleDistance"), library.GetParticleDistance());
    settings.endGroup();
}

// Reads the shortcuts the actions hold at the moment of the call. Run after LoadMenuPreferences,
// it would record the user's own keys as the defaults.
void TandrelLoom::RecordDefaultShortcuts()
{
    QSettings settings = OpenStore("preference");
    // The spelling is part of the stored format: IsShortcutInUse skips this group by the same
    // literal, so both must change together.
    settings.beginGroup(QStringLiteral("defalut_ShortcutKey"));
    for (QAction* action : CollectChildActions()) {
        const QString name = action->objectName();
        if (!action->shortcut().isEmpty())
            settings.setValue(name, action->shortcut());
        else if (!name.isEmpty() && settings.contains(name))
            settings.remove(name);
    }
    settings.endGroup();
}

void TandrelLoom::InitViewControlPreferences()
{
    QSettings settings = OpenStore("preference");
    settings.beginGroup(QStringLiteral("View Control"));
    settings.beginGroup(QStringLiteral("3D ViewControl"));
    for (const ViewControlPresets::Value& value : ViewControlPresets::StartDefaults()) {
        // Only missing keys are written, so bindings the user has changed survive every start.
        if (!settings.contains(QLatin1String(value.key)))
            settings.setValue(QLatin1String(value.key), ViewControlPresets::Stored(value));
    }
    settings.endGroup();
    settings.endGroup();
    // The new entries are flushed to the permanent store before the library is told to reload.
    settings.sync();
    Tandrel::Library::Instance().ReloadViewControlSettings();
}

void TandrelLoom::CheckLanguageAction()
{
    QString name;
    QSettings language = OpenStore("Language");
    QSettings settings = OpenStore("preference");
    const QString typeKey = QStringLiteral("menu_Setting/menuLanguage/check/type");
    // A name left in the separate "Language" store wins once: it is copied to the preferences and
    // that store is emptied, so the next call takes the other branch.
    if (!language.allKeys().isEmpty()) {
        name = language.value(QStringLiteral("type")).toString();
        settings.setValue(typeKey, name);
        language.clear();
    } else {
        name = settings.value(typeKey).toString();
    }
    // English stays chosen when the stored name is empty or matches no entry of the table.
    QAction* chosen = FindAction(QStringLiteral("actionEnglish"));
    for (const auto& [action, languageName] : kLanguages) {
        if (name == QLatin1String(languageName))
            chosen = FindAction(QLatin1String(action));
    }
    Tandrel::SetActionChecked(chosen, true);
}

void TandrelLoom::OnChangeLanguage()
{
    QAction* chosen = m_pLanguageGroup ? m_pLanguageGroup->checkedAction() : nullptr;
    if (!chosen)
        return;
    QSettings settings = OpenStore("preference");
    settings.beginGroup(QStringLiteral("menu_Setting/menuLanguage/check"));
    // The whole group is rewritten, 2 for the chosen action and 0 for the others, so an earlier
    // choice leaves no second mark behind.
    for (QAction* action : m_pLanguageGroup->actions())
        settings.setValue(action->objectName(), action == chosen ? 2 : 0);
    // The "type" entry is only read here and stands for the language in effect. With "Korean"
    // stored, choosing actionKorean brings no notice, while actionFrench does.
    const QString inEffect = settings.value(QStringLiteral("type")).toString();
    settings.endGroup();
    if (inEffect.compare(LanguageName(chosen->objectName()), Qt::CaseInsensitive) != 0)
        Tandrel::ShowInformationMessage(RestartNotice());
}

void TandrelLoom::SaveUnitPreference(int unit)
{
    QSettings settings = OpenStore("preference");
    // A code other than 2, 3 or 4 gives no text, and the stored unit is then left as it was.
    const char* text = unit == 2 ? "in" : unit == 3 ? "cm" : unit == 4 ? "mm" : nullptr;
    if (text)
        settings.setValue(QStringLiteral("Etc/Unit"), QLatin1String(text));
    Tandrel::ShowInformationMessage(RestartNotice());
}

void TandrelLoom::SaveKeepStitchPreference(bool on)
{
    QSettings settings = OpenStore("preference");
    // Only the store changes here; LoadKeepStitchPreference is what carries the value into the
    // library.
    settings.setValue(QStringLiteral("Etc/StitchProperty"), on);
}

void TandrelLoom::SetProjectFilePath(const QString& path)
{
    if (path.isEmpty())
        return;
    QSettings settings = OpenStore("Path");
    settings.setValue(QStringLiteral("projectFilePath"), path);
    Tandrel::ShowInformationMessage(RestartNotice());
}

void TandrelLoom::OnPreferenece()
{
    // Every change is stored and applied as it is made; the result says nothing.
    StopViewTimer();
    {
        // The inner braces destroy the dialog before the view timer starts again.
        DialogPreference dialog(this);
        dialog.exec();
    }
    StartViewTimer();
}

void TandrelLoom::OnRefreshTextures()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    Tandrel::View3DBase* scene = GetScene3D();
    // The pictures go up into the share group the views draw from.
    if (scene != nullptr)
        scene->MakeViewContextCurrent();
    std::vector<Tandrel::Fabric*> frontChanged;
    const bool reloaded = library.ReloadChangedTextures(frontChanged);
    // Both views are asked to redraw before the early return below, so they repaint even when no
    // texture was reloaded.
    if (Tandrel::View2DBase* view = GetView2D())
        view->RequestRedraw();
    if (scene != nullptr)
        scene->RequestRedraw();
    if (!reloaded)
        return;
    for (Tandrel::Fabric* fabric : frontChanged)
        UpdateFabricThumbnail(fabric);
    // The open property page shows the previews of the pictures it names.
    std::vector<Tandrel::ElementSelectionState> states;
    library.CollectSelectionStates(states);
    if (states.empty())
        return;
    std::vector<Tandrel::Element*> elements;
    elements.reserve(states.size());
    for (const Tandrel::ElementSelectionState& state : states) {
        // A selected element may be gone by now; its handle then gives null and it is left out of
        // the list.
        if (Tandrel::Element* element = state.handle.Get())
            elements.push_back(element);
    }
    ShowPropertiesAndRedraw(elements);
}

// The comparison is on text, so the caller must pass the portable form that LoadMenuPreferences
// stores. A separate store object is opened so that the caller's open groups do not shift the
// search.
bool TandrelLoom::IsShortcutInUse(const QString& shortcut)
{
    QSettings settings = OpenStore("preference");
    bool found = false;
    for (const QString& group : settings.childGroups()) {
        // The defaults group lists the actions' own shortcuts, so searching it would report a
        // default key as taken even when no menu uses it.
        if (group.isEmpty() || group == QLatin1String("defalut_ShortcutKey"))
            continue;
        found = FindShortcutInGroup(settings, group, shortcut) || found;
    }
    return found;
}

// Submenus are handled first, then this menu in two passes. The first settles shortcuts and fills
// in missing check marks; the second triggers actions whose mark differs from the store.
// Triggering runs handlers, so it waits until every mark of the menu has been recorded.
void TandrelLoom::LoadMenuPreferences(QMenu* menu, QSettings& settings)
{
    settings.beginGroup(menu->objectName());
    for (QMenu* child : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty() && child->isEnabled())
            LoadMenuPreferences(child, settings);
    }
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        const QString name = action->objectName();
        if (name.isEmpty() && action->isEnabled())
            continue;
        settings.beginGroup(QStringLiteral("shortcuts"));
        if (settings.contains(name)) {
            const QString stored = settings.value(name).toString();
            const QString current = action->shortcut().toString(QKeySequence::PortableText);
            if (!stored.isEmpty()) {
                action->setShortcut(QKeySequence(stored, QKeySequence::PortableText));
            } else if (!current.isEmpty() && !IsShortcutInUse(current)) {
                // The action keeps its own shortcut; the store now records it.
                settings.setValue(name, current);
            } else {
                // Reached when the stored text is empty and the action has no key or its key is
                // stored elsewhere. If another action has taken Ctrl+D, an action with that
                // built-in key loses it here, which avoids an ambiguous shortcut.
                action->setShortcut(QKeySequence(stored, QKeySequence::PortableText));
            }
        } else {
            settings.setValue(name, action->shortcut().toString(QKeySequence::PortableText));
        }
        settings.endGroup();

        settings.beginGroup(QStringLiteral("check"));
        if (!settings.contains(name) && action->isEnabled() && action->isCheckable()) {
            // The checked member of a group writes the entries of all members, so the group starts
            // with a single 2 in the store.
            if (action->isChecked() && action->actionGroup()) {
                for (QAction* member : action->actionGroup()->actions())
                    settings.setValue(member->objectName(), member == action ? 2 : 0);
            } else {
                settings.setValue(name, action->isChecked() ? 2 : 0);
            }
        }
        settings.endGroup();
    }
    const QString menuName = menu->objectName();
    // The marks of these two menus are recorded above but never applied from the store.
    const bool applies = menuName != QLatin1String("menu_Window") && menuName != QLatin1String("menu_ShowToolBar");
    for (QAction* action : actions) {
        if (!action->isCheckable())
            continue;
        settings.beginGroup(QStringLiteral("check"));
        const QString name = action->objectName();
        if (applies && settings.contains(name) && action->isEnabled()) {
            const int stored = settings.value(name).toInt();
            // Triggering flips a checkable action and runs its handler, so it is done only on a
            // mismatch; an action already in the stored state would be flipped away from it.
            if ((stored == 2 && !action->isChecked()) || (stored == 0 && action->isChecked()))
                action->trigger();
        }
        settings.endGroup();
    }
    settings.endGroup();
}

void TandrelLoom::ReloadPreferences()
{
    // The marks must show the program's real state first, because LoadMenuPreferences compares
    // them with the store to decide what to trigger.
    UpdateMenu();
    QSettings settings = OpenStore("preference");
    if (QMenuBar* bar = ui.myMenuBar) {
        for (QMenu* menu : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!menu->objectName().isEmpty() && menu->isEnabled())
                LoadMenuPreferences(menu, settings);
        }
    }
    // Comes after the menus are loaded, so the hints name the stored shortcuts rather than the
    // built-in ones.
    IconPanelSetup::AddShortcutHintsToToolTips(CollectChildActions());
    // After the stored check marks: the panels' icons start from them.
    IconPanelSetup::CreateView3DIconPanels(*this);
}

void TandrelLoom::ApplyShortcutByName(const QString& objectName, const QString& value)
{
    for (QAction* action : CollectChildActions()) {
        if (action->objectName() == objectName)
            action->setShortcut(QKeySequence(value, QKeySequence::PortableText));
    }
}

void TandrelLoom::ApplyCheckStateByName(const QString& objectName, int value)
{
    if (value != 0 && value != 2)
        return;
    for (QAction* action : CollectChildActions()) {
        if (action->objectName() != objectName)
            continue;
        // The mark is first set to the opposite of the wanted state, since the trigger flips it
        // and runs the handler. For 2 it goes to unchecked and then checked; for 0 it goes to
        // checked and then unchecked.
        action->setChecked(value == 0);
        action->trigger();
    }
}

void TandrelLoom::ApplyGroupCheckState(const QString& objectName, int value, const QList<QAction*>& actions)
{
    // A 0 needs no action, as the member stored with 2 decides the group.
    if (value != 2)
        return;
    for (QAction* action : actions) {
        if (action->objectName() == objectName) {
            action->setChecked(false);
            action->trigger();
        }
    }
}
