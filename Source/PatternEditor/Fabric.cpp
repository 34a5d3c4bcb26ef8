#include "PatternEditor/Fabric.h"

#include "Common/TRAssert.h"
#include "PatternEditor/FaceMaterial.h"

namespace Tandrel {

Fabric::Fabric()
{
    SetType(kElementTypeFabric);
    Element::SetName(QStringLiteral("Fabric"));
}

Fabric::Fabric(const QString& name)
{
    SetType(kElementTypeFabric);
    SetName(name);
}

Fabric::~Fabric() = default;

void Fabric::SetName(const QString& name)
{
    Element::SetName(name);
    RenameFaces();
}

void Fabric::RenameFaces()
{
    const QString& name = GetName();
    if (FaceMaterial* front = GetFaceMaterial(0))
        front->SetName(name + QStringLiteral("_FRONT"));
    if (m_useBack) {
        if (FaceMaterial* back = GetFaceMaterial(1))
            back->SetName(name + QStringLiteral("_BACK"));
    }
    if (m_useSide) {
        if (FaceMaterial* side = GetFaceMaterial(2))
            side->SetName(name + QStringLiteral("_SIDE"));
    }
}

void Fabric::Deactivate()
{
    Unselect();
    m_active = false;
}

bool Fabric::IsFaceUsed(uint32_t faceSide) const
{
    switch (faceSide) {
    case 0: return true;
    case 1: return m_useBack;
    case 2: return m_useSide;
    default: return false;
    }
}

FaceMaterial* Fabric::SetFaceUsed(bool used, uint32_t faceSide)
{
    if (!trAssert(faceSide == 1 || faceSide == 2, __FILE__, __LINE__))
        return nullptr;
    (faceSide == 1 ? m_useBack : m_useSide) = used;
    FaceMaterial* face = nullptr;
    if (used) {
        face = new FaceMaterial();
        face->CopyFrom(GetFaceMaterial(0), true);
    }
    SetFaceMaterial(faceSide, face);
    RenameFaces();
    return face;
}

void Fabric::ToggleFaceUsed(uint32_t faceSide)
{
    if (!trAssert(faceSide == 1 || faceSide == 2, __FILE__, __LINE__))
        return;
    bool& flag = faceSide == 1 ? m_useBack : m_useSide;
    flag = !flag;
}

}  // namespace Tandrel
