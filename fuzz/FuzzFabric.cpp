// Fabric files: .fab with or without the common header, and .zfab archives.
#include "Common/PathUtility.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <QDir>
#include <cstdlib>

using namespace Tandrel;

namespace {

QStringList TempEntries()
{
    return QDir(GetTempFolderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    // Fabric files load only with a main window to pause.
    static MainFrameBase frame;
    Library::Instance().SetMainFrame(&frame);

    Fuzz::FuzzInput input(data, size);
    const bool archive = (input.TakeByte() & 1) != 0;
    const QString path = environment.WriteInput(archive ? QStringLiteral("input.zfab") : QStringLiteral("input.fab"),
                                                input.RestData(), input.RestSize());
    const QStringList tempBefore = TempEntries();
    {
        Fabric fabric(QStringLiteral("Fuzz"));
        const Fabric before(fabric, true);
        if (!fabric.Load(path) && !fabric.IsEqual(&before))
            std::abort();  // a refused file changed the fabric
    }
    if (TempEntries() != tempBefore)
        std::abort();  // the load left something in the temporary folder
    Library::Instance().DeleteUnreferencedMaterials();
    return 0;
}
