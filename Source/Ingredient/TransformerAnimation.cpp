/*
 * Fills the keys of one animation track from COLLADA sampler sources. The keys must exist first,
 * because SetKeyPose only overwrites them: INPUT sets the times, OUTPUT the values, INTERPOLATION
 * one mode for the whole track. INPUT and OUTPUT may come in either order, but the kind,
 * component, row and column must be set before OUTPUT, which reads them to decide on unit scaling.
 */
#include "Ingredient/TransformerAnimation.h"

#include "Common/ColladaLoader/DomSourceReader.h"

#include <array>

namespace Tandrel {

TransformerAnimation::TransformerAnimation(int32_t kind, const std::vector<KeyPose>& keys)
    : m_keys(keys), m_kind(kind)
{
}

void TransformerAnimation::AddIdentityKeys(std::size_t count)
{
    m_keys.reserve(m_keys.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        m_keys.emplace_back(0.0f, mat4::Identity());
}

bool TransformerAnimation::SetKeyPose(const QString& semantic, const DomSourceReader& source, float lengthFactor)
{
    // The loops below index the source by key number, so a differing count is refused before any
    // key changes.
    if (source.GetReadCount() != m_keys.size())
        return false;
    if (semantic == QLatin1String("INPUT")) {
        if (source.m_kind == DomSourceReader::kFloats) {
            for (std::size_t i = 0; i < m_keys.size(); ++i)
                m_keys[i].SetTime(source.m_floats[i]);
        }
    } else if (semantic == QLatin1String("OUTPUT")) {
        // A translation keyed in the document's unit becomes millimetres; of
        // a single matrix entry only the translation column's upper three.
        const bool scaleTranslation = m_kind == kTranslate ||
            (m_kind == kMatrix && source.m_kind == DomSourceReader::kMatrices) ||
            (m_kind == kMatrix && source.m_kind == DomSourceReader::kFloats && m_component == kMatrixEntry &&
             m_column == 3 && m_row != 3);
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            mat4& matrix = m_keys[i].GetMatrix();
            // A scalar goes to element 12, the x translation, whatever it means; Evaluate reads it
            // back from there.
            switch (source.m_kind) {
            case DomSourceReader::kFloats: matrix[12] = source.m_floats[i]; break;
            case DomSourceReader::kVec3: matrix.SetTranslation(source.m_vec3s[i]); break;
            case DomSourceReader::kMatrices: matrix = source.m_matrices[i]; break;
            default: break;
            }
            // With a factor of 10, a keyed translation of 2.5 is stored as 25.
            if (scaleTranslation)
                matrix.SetTranslation(matrix.GetTranslation() * lengthFactor);
        }
    } else if (semantic == QLatin1String("INTERPOLATION")) {
        static const std::array<QLatin1String, 6> names = {
            QLatin1String("STEP"),     QLatin1String("LINEAR"),   QLatin1String("BEZIER"),
            QLatin1String("HERMITE"),  QLatin1String("CARDINAL"), QLatin1String("BSPLINE"),
        };
        // Only the first name counts: LINEAR gives 1, and an unknown name leaves the mode
        // unchanged.
        if (source.m_kind == DomSourceReader::kNames && !source.m_names.empty()) {
            for (std::size_t code = 0; code < names.size(); ++code) {
                if (source.m_names.front() == names[code])
                    m_interpolation = static_cast<int32_t>(code);
            }
        }
    }
    return true;
}

}  // namespace Tandrel
