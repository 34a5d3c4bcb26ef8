#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace Tandrel {

// The ready-made styles of the avatar editor: avatar styles, hair and shoes,
// each row an icon, the group of bodies it fits, the file it loads
// (relative to the program folder, or "none" for the row that takes the
// accessory off) and the name its tile shows. The row index is a row's
// identity: the editor stores the chosen rows in its settings, so rows keep
// their order for good.
class AvatarStyleCatalogue {
public:
    enum Kind { kAvatar = 0, kHair = 1, kShoes = 2 };
    struct Row {
        const char* icon;
        const char* group;
        const char* file;
        const char* name;
    };
    // The file of a row that removes the accessory.
    static constexpr const char* kNone = "none";
    static constexpr int kNoRow = 99;

    static std::span<const Row> Rows(Kind kind);
    // The hair and shoes groups shown for an avatar row; empty for a row
    // outside the catalogue.
    static QStringList GroupsOfAvatarRow(int avatarRow);
    // The avatar row whose body model the file name names, -1 when none.
    static int AvatarRowOfModel(const QString& modelPath);
    // The right shoe beside a left shoe: every "l.dae" becomes "r.dae".
    static QString RightShoePath(const QString& leftShoePath);
};

}  // namespace Tandrel
