#pragma once

#include "TandrelLoom.h"
#include "ViewHost/QtView2D.h"
#include "ViewHost/View2DWidget.h"

#include "Common/ProductInfo.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

// What a test may change in a main window and its stores that the next test
// of its suite would meet: the stores of the settings folder, every named
// action's check mark, enabled state and shortcut, the pattern window's tool
// and display, and the program-wide mode and 3D tool. Two looks compare
// equal when a test put back what it changed.
struct WindowLook {
    using Store = std::map<QString, QVariant>;

    static WindowLook Of(TandrelLoom& window, const QString& settingsFolder)
    {
        WindowLook look;
        look.stores = ReadStores(settingsFolder);
        for (const QAction* action : window.findChildren<QAction*>()) {
            const QString& name = action->objectName();
            if (name.isEmpty())
                continue;
            look.shortcuts[name] = action->shortcut();
            look.enabled[name] = action->isEnabled();
            if (action->isCheckable())
                look.checks[name] = action->isChecked();
        }
        if (const Tandrel::PatternEditor* editor = window.GetView2DWidget()->GetScene()->GetEditor()) {
            look.editMode = editor->GetEditMode();
            look.displayFlags = editor->GetDisplayFlags();
            look.seamLinesShown = editor->GetShowSeamLines();
            look.stitchLinesShown = editor->GetShowStitchLines();
        }
        const Tandrel::Library& library = Tandrel::Library::Instance();
        look.applicationMode = library.GetApplicationMode();
        look.toolKind3D = library.GetToolKind3D();
        return look;
    }

    // The stores the settings folder holds, by their application names.
    static QStringList StoreNames(const QString& settingsFolder)
    {
        QStringList names;
        const QDir product(settingsFolder + QLatin1Char('/') + Tandrel::ProductInfo::Instance().GetProductName());
        for (const QFileInfo& file : product.entryInfoList({QStringLiteral("*.conf")}, QDir::Files))
            names << file.completeBaseName();
        return names;
    }

    // Every store of the settings folder, by its application name.
    static std::map<QString, Store> ReadStores(const QString& settingsFolder)
    {
        std::map<QString, Store> read;
        for (const QString& application : StoreNames(settingsFolder)) {
            const QSettings store(Tandrel::ProductInfo::Instance().GetProductName(), application);
            Store& values = read[application];
            for (const QString& key : store.allKeys())
                values[key] = store.value(key);
        }
        return read;
    }

    // Writes the stores back as they were read, and empties those made
    // since.
    static void WriteStores(const QString& settingsFolder, const std::map<QString, Store>& stores)
    {
        QStringList names = StoreNames(settingsFolder);
        for (const auto& [application, values] : stores)
            names << application;
        for (const QString& application : names) {
            QSettings store(Tandrel::ProductInfo::Instance().GetProductName(), application);
            store.clear();
            const auto kept = stores.find(application);
            if (kept != stores.end()) {
                for (const auto& [key, value] : kept->second)
                    store.setValue(key, value);
            }
        }
    }

    bool operator==(const WindowLook&) const = default;

    std::map<QString, Store> stores;
    std::map<QString, QKeySequence> shortcuts;
    std::map<QString, bool> checks;
    std::map<QString, bool> enabled;
    int editMode = 0;
    int displayFlags = 0;
    bool seamLinesShown = false;
    bool stitchLinesShown = false;
    int applicationMode = 0;
    int toolKind3D = 0;
};

// The names under which two looks differ.
inline QStringList Differences(const WindowLook& a, const WindowLook& b)
{
    QStringList differ;
    const auto compare = [&differ](const auto& left, const auto& right, const char* what) {
        for (const auto& [name, value] : left) {
            const auto other = right.find(name);
            if (other == right.end() || !(other->second == value))
                differ << QLatin1String(what) + QLatin1Char(' ') + name;
        }
        for (const auto& [name, value] : right) {
            if (left.find(name) == left.end())
                differ << QLatin1String(what) + QLatin1Char(' ') + name;
        }
    };
    compare(a.stores, b.stores, "store");
    compare(a.shortcuts, b.shortcuts, "shortcut");
    compare(a.checks, b.checks, "check");
    compare(a.enabled, b.enabled, "enabled");
    if (a.editMode != b.editMode || a.seamLinesShown != b.seamLinesShown || a.stitchLinesShown != b.stitchLinesShown)
        differ << QStringLiteral("pattern window tool");
    if (a.displayFlags != b.displayFlags)
        differ << QStringLiteral("pattern window display");
    if (a.applicationMode != b.applicationMode)
        differ << QStringLiteral("application mode");
    if (a.toolKind3D != b.toolKind3D)
        differ << QStringLiteral("3D tool");
    return differ;
}
