#include "PatternEditor/StitchProperty.h"

#include "Common/PathUtility.h"

namespace Tandrel {

namespace {

const char* const kImageVariantSuffixes[] = {".verythin", ".thin", ".thick", ".verythick"};

}  // namespace

StitchProperty::StitchProperty()
    : m_imagePath(GetApplicationDirPath() + QStringLiteral("Model/Cloth/StitchPreset/Basic.png"))
{
}

void StitchProperty::AddImageVariantPaths(QStringList& paths) const
{
    if (m_imagePath.isEmpty())
        return;
    paths.append(m_imagePath);
    for (const char* suffix : kImageVariantSuffixes) {
        const QString variant = InsertFileNameSuffix(m_imagePath, QLatin1String(suffix));
        if (variant != m_imagePath)
            paths.append(variant);
    }
}

}  // namespace Tandrel
