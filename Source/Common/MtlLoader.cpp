/*
 * Turns an MTL library into a list of materials in one forward pass. Load takes keyword after
 * keyword from ReadKeyword; "newmtl" appends a material, and the map names and properties that
 * follow go to the last one appended. ReadProperty applies the numeric ones, and its failure ends
 * the load early. The list grows from call to call, while m_loaded speaks for the latest library
 * alone and m_opacitySet for the latest material.
 */
#include "Common/MtlLoader.h"

#include "Common/PathUtility.h"
#include "Common/TextScanner.h"

#include <algorithm>

namespace Tandrel {

namespace {

constexpr int kFrontAndBack = 0x0408;

QString ToQString(std::string_view text)
{
    // ObjLoader decodes its "usemtl" names in the same local encoding; the two must agree, since
    // meshes find their materials by comparing these names.
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MtlLoader::Keyword MtlLoader::ReadKeyword(TextScanner& scanner)
{
    scanner.SkipSpace();
    int c = scanner.Get();
    // Line ends, digits and signs are passed over here, so numbers left behind by a property, such
    // as a fourth one after "Kd", are not taken for a keyword: the search runs on to the next
    // letter or '#'.
    while (c != -1 && c != '#' && !TextScanner::IsLetter(c))
        c = scanner.Get();
    switch (c) {
    case -1:
        return kOther;
    case '#':
        return kComment;
    case 'i':
        return scanner.Match("llum") ? kIllum : kOther;
    case 'K':
        switch (scanner.Get()) {
        case 'a': return kAmbient;
        case 'd': return kDiffuse;
        case 's': return kSpecular;
        default: return kOther;
        }
    case 'N':
        switch (scanner.Get()) {
        case 's': return kShininess;
        case 'i': return kRefraction;
        default: return kOther;
        }
    case 'n':
        return scanner.Match("ewmtl") ? kNewMaterial : kOther;
    case 'm':
        if (!scanner.Match("ap_"))
            return kOther;
        switch (scanner.Get()) {
        case 'd': return kOpacityMap;
        case 'K':
            switch (scanner.Get()) {
            case 'a': return kAmbientMap;
            case 'd': return kDiffuseMap;
            case 's': return kSpecularMap;
            default: return kOther;
            }
        default: return kOther;
        }
    case 'd':
        return kDissolve;
    case 'T':
        switch (scanner.Get()) {
        case 'r': return kTransparency;
        case 'f': return kFilter;
        default: return kOther;
        }
    default:
        return kOther;
    }
}

void MtlLoader::Load(const QString& path)
{
    m_loaded = false;
    TextScanner scanner;
    if (!scanner.LoadFile(path))
        return;
    QString folder;
    GetFolderOfFile(path, folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_opacitySet = false;
    // Properties before the first "newmtl" belong to no material of this
    // library and are read only to be checked.
    const std::size_t firstOfLibrary = m_materials.size();
    while (!scanner.AtEnd()) {
        const Keyword keyword = ReadKeyword(scanner);
        switch (keyword) {
        case kComment:
        case kIllum:
        case kRefraction:
        case kOther:
            scanner.SkipLine();
            break;
        case kNewMaterial: {
            MtlMaterial material;
            material.m_name = ToQString(scanner.ReadTrimmedLine());
            material.m_material.SetName(material.m_name);
            material.m_folder = folder;
            m_materials.push_back(std::move(material));
            m_opacitySet = false;
            break;
        }
        default: {
            // Looked up afresh for each keyword, because appending a material can move the whole
            // vector and leave an older pointer dangling.
            MtlMaterial* current = m_materials.size() > firstOfLibrary ? &m_materials.back() : nullptr;
            if (keyword >= kAmbientMap && keyword <= kOpacityMap) {
                // The name is read even when there is no material to take it, so that the line is
                // used up.
                const QString name = ToQString(scanner.ReadTrimmedLine());
                if (current == nullptr)
                    break;
                // A library written on another system names its maps in that
                // system's way; keep the file found here when there is one.
                const QString found = ResolveModelFileName(name, folder);
                const QString& stored = found.isEmpty() ? name : found;
                // The array order must follow the enum: kSpecularMap less kAmbientMap is 2, which
                // selects m_specularMap.
                QString* const maps[] = {&current->m_ambientMap, &current->m_diffuseMap, &current->m_specularMap,
                                         &current->m_opacityMap};
                *maps[keyword - kAmbientMap] = stored;
                break;
            }
            if (!ReadProperty(scanner, keyword, current))
                return;
            break;
        }
        }
    }
    m_loaded = true;
}

bool MtlLoader::ReadProperty(TextScanner& scanner, Keyword keyword, MtlMaterial* current)
{
    const bool threeNumbers = keyword == kAmbient || keyword == kDiffuse || keyword == kSpecular || keyword == kFilter;
    float values[3] = {0.0f, 0.0f, 0.0f};
    const int wanted = threeNumbers ? 3 : 1;
    // Too few numbers make Load return with m_loaded still false, even for a property that belongs
    // to no material.
    if (scanner.ScanFloats(values, wanted) < wanted)
        return false;
    if (current == nullptr)
        return true;
    Material& material = current->m_material;
    switch (keyword) {
    case kAmbient:
        material.SetFaceAmbient(kFrontAndBack, vec4(values[0], values[1], values[2], 1.0f));
        break;
    case kDiffuse:
        material.SetFaceDiffuse(kFrontAndBack, vec4(values[0], values[1], values[2], 1.0f));
        break;
    case kSpecular:
        material.SetFaceSpecular(kFrontAndBack, vec4(values[0], values[1], values[2], 1.0f));
        break;
    case kShininess:
        material.SetFaceShininess(kFrontAndBack, values[0], true);
        break;
    case kDissolve:
        material.SetOpacity(values[0]);
        m_opacitySet = true;
        break;
    case kTransparency:
        // An opacity from "d" wins in either order: "Tr" after it is ignored here, and "d" after
        // "Tr" overwrites the value. With "d 0.5" and "Tr 0.2" the result is 0.5 both ways.
        if (!m_opacitySet)
            material.SetOpacity(values[0]);
        break;
    case kFilter:
        if (values[0] == 0.0f && values[1] == 0.0f && values[2] == 0.0f) {
            material.SetOpacity(0.0f);
            m_opacitySet = true;
        }
        break;
    default:
        break;
    }
    return true;
}

}  // namespace Tandrel
