#pragma once

#include <QString>

class FileDialogs;

namespace Tandrel {

// The file dialogs of the avatar's sizing tools: they share one start
// folder ("Path"/"LastAvatarSizingFilePath"), which follows every file
// chosen, whether or not its later use succeeds.
class SizingFileChooser {
public:
    static constexpr const char* kSizeFilter = "Avatar Size File (*.avs)";
    static constexpr const char* kColladaFilter = "COLLADA File (*.dae)";

    // The chosen path, empty when cancelled.
    static QString Open(FileDialogs& dialogs, const QString& caption, const QString& filter);
    static QString Save(FileDialogs& dialogs, const QString& caption, const QString& filter);

private:
    static QString StartFolder();
    static void Remember(const QString& path);
};

}  // namespace Tandrel
