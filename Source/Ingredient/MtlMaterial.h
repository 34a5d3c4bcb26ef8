#pragma once

#include "Ingredient/Material.h"

#include <QString>

namespace Tandrel {

// One material of an MTL file as the OBJ importer reads it: a default
// material whose name, colours, shininess and opacity the MTL lines changed,
// the file names of its maps (empty when absent) and the folder of the MTL
// file ("/" at the end), against which the names are resolved. The document
// turns it into a scene material with Library::CreateMaterialFromMtl.
//
// Copy construction shares the material's textures; assignment gives the
// copy textures of its own.
class MtlMaterial {
public:
    MtlMaterial() = default;
    MtlMaterial(const MtlMaterial& other) = default;
    MtlMaterial& operator=(const MtlMaterial& other)
    {
        if (&other == this)
            return *this;
        m_name = other.m_name;
        m_material.CloneFrom(other.m_material);
        m_ambientMap = other.m_ambientMap;
        m_diffuseMap = other.m_diffuseMap;
        m_specularMap = other.m_specularMap;
        m_opacityMap = other.m_opacityMap;
        m_folder = other.m_folder;
        return *this;
    }
    virtual ~MtlMaterial() = default;

    QString m_name;
    Material m_material;
    QString m_ambientMap;   // "map_Ka"
    QString m_diffuseMap;   // "map_Kd"
    QString m_specularMap;  // "map_Ks"
    QString m_opacityMap;   // "map_d"
    QString m_folder;
};

}  // namespace Tandrel
