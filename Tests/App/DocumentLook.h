#pragma once

#include "TandrelLoom.h"

#include "Common/ClothFileInfo.h"
#include "GuiBase/View2DBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QString>
#include <QStringList>

// What a test may change in the garment a main window holds that the next
// test of its suite would meet: whether it is modified, the file it came
// from, its name, its save history, its pieces and the view docks' titles.
// Two looks compare equal when a test put the garment back.
struct DocumentLook {
    static DocumentLook Of(TandrelLoom& window)
    {
        DocumentLook look;
        look.modified = window.IsModified();
        look.currentFile = window.GetCurrentFileName();
        Tandrel::Library& library = Tandrel::Library::Instance();
        look.recentGarment = library.GetRecentFileInfo(Tandrel::Library::kRecentGarment).GetFilePath();
        look.garmentName = library.GetGarmentName();
        for (const Tandrel::ClothFileInfo& saved : window.GetSaveHistory()) {
            look.saveHistory << QStringLiteral("%1 %2 %3 %4")
                                    .arg(saved.GetClothId())
                                    .arg(saved.GetModifCount())
                                    .arg(saved.GetFileVersion())
                                    .arg(saved.GetClientVersion());
        }
        if (const Tandrel::View2DBase* view = window.GetView2D(); view != nullptr && view->GetEditor() != nullptr)
            look.pieces = view->GetEditor()->GetPatterns().size();
        look.dockTitles = {window.GetViewDockTitle(TandrelLoom::kPatternView),
                           window.GetViewDockTitle(TandrelLoom::kAvatarView)};
        return look;
    }

    bool operator==(const DocumentLook&) const = default;

    // The names under which the two looks differ.
    QStringList Differences(const DocumentLook& other) const
    {
        QStringList differ;
        const auto note = [&differ](bool same, const char* what) {
            if (!same)
                differ << QLatin1String(what);
        };
        note(modified == other.modified, "modified");
        note(currentFile == other.currentFile, "current file");
        note(recentGarment == other.recentGarment, "garment record");
        note(garmentName == other.garmentName, "garment name");
        note(saveHistory == other.saveHistory, "save history");
        note(pieces == other.pieces, "pieces");
        note(dockTitles == other.dockTitles, "dock titles");
        return differ;
    }

    bool modified = false;
    QString currentFile;
    QString recentGarment;
    QString garmentName;
    QStringList saveHistory;
    size_t pieces = 0;
    QStringList dockTitles;
};
