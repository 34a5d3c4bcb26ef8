#pragma once

#include "Ingredient/MtlMaterial.h"

#include <QString>
#include <vector>

namespace Tandrel {

class TextScanner;

// The materials of the MTL libraries an OBJ file names, in file order;
// several libraries append to the same list.
class MtlLoader {
public:
    MtlLoader() = default;
    virtual ~MtlLoader() = default;

    // Reads one library and appends its materials. m_loaded is true only when
    // the end of the file was reached without a property that failed to parse;
    // the materials read before such a property stay.
    void Load(const QString& path);

    bool m_loaded = false;
    std::vector<MtlMaterial> m_materials;

private:
    enum Keyword {
        kComment, kIllum, kAmbient, kDiffuse, kSpecular, kShininess, kRefraction, kNewMaterial,
        kAmbientMap, kDiffuseMap, kSpecularMap, kOpacityMap, kDissolve, kTransparency, kFilter, kOther
    };
    static Keyword ReadKeyword(TextScanner& scanner);
    bool ReadProperty(TextScanner& scanner, Keyword keyword, MtlMaterial* current);

    bool m_opacitySet = false;  // the current material's opacity came from "d" or "Tf"
};

}  // namespace Tandrel
