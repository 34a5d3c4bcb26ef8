/*
 * Forwards the window's filter and extension lookups to the file table's functions, keeping no
 * codes of its own.
 */
#include "GuiBase/MainFrameBase.h"

#include "Common/FileTable/FileTable.h"

namespace Tandrel {

QString MainFrameBase::ImageFileFilter()
{
    return ImageFilter();
}

int MainFrameBase::FileTypeFromFilter(QString filter)
{
    return FileCodeFromFilter(filter);
}

int MainFrameBase::FileTypeFromExtension(QString extension)
{
    return FileCodeFromExtension(extension);
}

}  // namespace Tandrel
