/*
 * Reads a text STL file into welded positions, normals, and per-facet corner counts and indices.
 * The constructor loads the text, lets Read walk it keyword by keyword, and then decides from
 * m_binary, the returned damage and the presence of facets whether to refuse the file with a
 * message. Read relies on the mesh the constructor adds beforehand. An accepted file has its
 * facets' winding corrected if the axis mapping mirrors, and m_loaded is set last.
 */
#include "Common/StlLoader.h"

#include "Common/MessageBox.h"
#include "Common/TRProgressManager.h"
#include "Common/TextScanner.h"
#include "Common/Units.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace Tandrel {

namespace {

constexpr int kStlKeywordsPerProgress = 100;
// A binary STL file: an 80-byte header, a little-endian facet count, then 50
// bytes per facet.
constexpr std::size_t kBinaryStlHeaderSize = 80;
constexpr std::size_t kBinaryStlFacetSize = 50;

// Compares the exact length with the one the facet count calls for: 2 facets need 80 + 4 + 2 * 50
// = 184 bytes. The 64-bit arithmetic holds the product for any 32-bit count.
bool HasBinaryStlLayout(std::string_view bytes)
{
    constexpr std::size_t countSize = sizeof(uint32_t);
    if (bytes.size() < kBinaryStlHeaderSize + countSize)
        return false;
    uint64_t facets = 0;
    for (std::size_t i = 0; i < countSize; ++i)
        facets |= uint64_t{static_cast<unsigned char>(bytes[kBinaryStlHeaderSize + i])} << (8 * i);
    return bytes.size() == kBinaryStlHeaderSize + countSize + facets * kBinaryStlFacetSize;
}

// Exact coordinates as the welding key; -0 is folded onto 0 so both weld.
struct StlWeldKey {
    uint32_t bits[3];
    bool operator==(const StlWeldKey& other) const
    {
        return bits[0] == other.bits[0] && bits[1] == other.bits[1] && bits[2] == other.bits[2];
    }
};

// Only identical coordinates weld; there is no tolerance, so positions that differ in the last bit
// stay separate vertices.
StlWeldKey MakeWeldKey(const vec3& v)
{
    StlWeldKey key{};
    for (int i = 0; i < 3; ++i)
        key.bits[i] = v[i] == 0.0f ? 0u : std::bit_cast<uint32_t>(v[i]);
    return key;
}

struct StlWeldKeyHash {
    std::size_t operator()(const StlWeldKey& key) const
    {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (const uint32_t b : key.bits) {
            h ^= b;
            h *= 0xFF51AFD7ED558CCDull;
            // Carries the well-mixed upper half down into the lower bits, which a multiplication
            // alone mixes least.
            h ^= h >> 32;
        }
        return static_cast<std::size_t>(h);
    }
};

}  // namespace

StlLoader::StlLoader(const QString& path, float scale, bool autoUnits, int axisX, int axisY, int axisZ, bool negateX,
                     bool negateY, bool negateZ)
{
    TextScanner scanner;
    if (!scanner.LoadFile(path)) {
        ShowInformationMessage(QStringLiteral("Faild file open"));
        return;
    }
    ReportProgress(1);
    m_meshes.emplace_back();
    const int axis[3] = {axisX, axisY, axisZ};
    const bool negate[3] = {negateX, negateY, negateZ};
    // With automatic units the scale argument is ignored and the file's numbers are taken as they
    // stand.
    const Damage damage = Read(scanner, autoUnits ? 1.0f : scale, axis, negate);
    const bool noFacet = m_positions.empty() || m_meshes.front().m_facetCornerCounts.empty();
    // An "f" in a binary file's header sends the keyword search hunting for
    // "facet" through the data to its end, past the bytes that would have
    // told it binary; the file's length still does.
    if (!m_binary && damage == Damage::kNone && noFacet && HasBinaryStlLayout(scanner.GetText()))
        m_binary = true;
    if (m_binary) {
        ShowInformationMessage(QCoreApplication::translate("StlLoader", "Failed to Load - Binary STL is not supported."));
        return;
    }
    // A model without facets, cut short or placed at no finite position
    // would become an avatar or a prop with nothing, or nothing usable, to show.
    const char* refusal = nullptr;
    // Damage goes before the lack of facets: a file cut inside its first facet has no finished
    // facet either, and the cut is the more telling reason.
    if (damage == Damage::kCut)
        refusal = "The file ends inside a facet.";
    else if (damage == Damage::kNotANumber)
        refusal = "A vertex position is not a finite number.";
    else if (noFacet)
        refusal = "The file holds no facet.";
    if (refusal != nullptr) {
        ShowInformationMessage(QCoreApplication::translate("StlLoader", "Failed to load the STL file %1: %2")
                                   .arg(QDir::toNativeSeparators(path),
                                        QCoreApplication::translate("StlLoader", refusal)));
        return;
    }
    ReportProgress(80);
    // A mirroring map turns each facet's corner order round, so the order is reversed to keep the
    // facets facing as before: corners 0, 1, 2 become 2, 1, 0. The running offset finds each facet
    // in the flat index list; after counts of 3 and 4 the third facet starts at 7.
    if (IsAxisMappingMirrored(axisX, axisY, axisZ, negateX, negateY, negateZ)) {
        StlMesh& mesh = m_meshes.front();
        std::size_t first = 0;
        for (const uint32_t count : mesh.m_facetCornerCounts) {
            const auto begin = mesh.m_vertexIndices.begin() + static_cast<std::ptrdiff_t>(first);
            std::reverse(begin, begin + count);
            first += count;
        }
    }
    ReportProgress(85);
    m_loaded = true;
}

StlLoader::Damage StlLoader::Read(TextScanner& scanner, float scale, const int axis[3], const bool negate[3])
{
    StlMesh& mesh = m_meshes.front();
    std::unordered_map<StlWeldKey, uint32_t, StlWeldKeyHash> welded;
    // Output component i comes from the source axis axis[i], with its own sign flag. Positions and
    // normals share this map, so they stay aligned.
    const auto map = [&](const float v[3]) {
        const vec3 read(v[0], v[1], v[2]);
        return vec3(GetAxisComponent(axis[0], read, negate[0]), GetAxisComponent(axis[1], read, negate[1]),
                    GetAxisComponent(axis[2], read, negate[2]));
    };
    // At least 1, so that the progress division has no zero divisor.
    const double size = static_cast<double>(std::max<std::size_t>(scanner.GetSize(), 1));
    uint32_t corners = 0;
    bool notANumber = false;
    // A line short of its three numbers is taken for binary data.
    const auto shortLine = [this] {
        // The finding travels in m_binary alone; the constructor checks that flag before it looks
        // at the returned damage.
        m_binary = true;
        return Damage::kNone;
    };
    for (std::size_t keywordNumber = 0; !scanner.AtEnd(); ++keywordNumber) {
        const std::size_t before = scanner.GetPosition();
        const Keyword keyword = ReadKeyword(scanner);
        float v[3] = {0.0f, 0.0f, 0.0f};
        switch (keyword) {
        case kNormal:
            if (scanner.ScanFloats(v, 3) < 3)
                return shortLine();
            m_normals.push_back(map(v));
            break;
        case kVertex: {
            if (scanner.ScanFloats(v, 3) < 3)
                return shortLine();
            // Only positions are scaled; a normal is a direction and keeps its length.
            for (float& value : v)
                value *= scale;
            const vec3 position = map(v);
            // Reading goes on after a non-finite position, so that binary data or a cut found
            // later is reported in its place.
            notANumber = notANumber || !std::isfinite(position.x) || !std::isfinite(position.y) ||
                         !std::isfinite(position.z);
            // The next free index is offered and is kept only if the key is new; otherwise the
            // entry yields the earlier index. A tetrahedron's 12 corners thus give 12 indices but
            // 4 positions.
            const auto [entry, added] = welded.try_emplace(MakeWeldKey(position), static_cast<uint32_t>(m_positions.size()));
            if (added)
                m_positions.push_back(position);
            mesh.m_vertexIndices.push_back(entry->second);
            ++corners;
            break;
        }
        case kEndLoop:
            // The count is whatever was gathered since the last end of loop, so facets with more
            // than three corners are accepted.
            mesh.m_facetCornerCounts.push_back(corners);
            corners = 0;
            // Reading fills the first 80 percent: a keyword starting halfway through the file
            // reports 40. The keyword number counts all results of ReadKeyword, not facets, so a
            // report comes only when an end of loop falls on a multiple of 100.
            if (keywordNumber % kStlKeywordsPerProgress == 0)
                ReportProgress(static_cast<int>(static_cast<double>(before) / size * 80.0));
            break;
        case kEndOfLine:
            scanner.SkipLine();
            break;
        case kBinary:
            m_binary = true;
            return Damage::kNone;
        case kOther:
            break;
        }
    }
    // Corners after the last end of loop: the file was cut inside a facet.
    if (corners > 0)
        return Damage::kCut;
    return notANumber ? Damage::kNotANumber : Damage::kNone;
}

// Recognises a keyword by its first letter and a match of the rest. Any other letter gives kOther
// at once, so a word such as "solid" is passed letter by letter over several calls.
StlLoader::Keyword StlLoader::ReadKeyword(TextScanner& scanner)
{
    scanner.SkipSpace();
    // Reported as a line end, which is harmless to Read: its loop stops at the end of the text.
    if (scanner.AtEnd())
        return kEndOfLine;
    int c = scanner.Get();
    for (;;) {
        switch (c) {
        case 'n':
            return scanner.Match("ormal") ? kNormal : kOther;
        case 'v':
            return scanner.Match("ertex") ? kVertex : kOther;
        case 'e':
            return scanner.Match("ndloop") ? kEndLoop : kOther;
        case 'f':
            // "facet" leads to its "normal"; otherwise the search goes on
            // until a "facet" turns up or the text ends.
            if (scanner.Match("acet")) {
                // The character after the spaces goes back into the switch, so "facet normal"
                // comes out of one call as kNormal.
                while (TextScanner::IsSpace(scanner.Peek()))
                    scanner.Get();
                c = scanner.Get();
            } else if (scanner.AtEnd()) {
                return kEndOfLine;
            }
            continue;
        case '\n':
        case '\r':
            return kEndOfLine;
        default:
            if (TextScanner::IsLetter(c))
                return kOther;
            c = scanner.Get();
            // Reached after a character that is no letter, such as a digit or a sign. A zero byte
            // or one outside ASCII following it marks the file as binary.
            if (c <= 0 || c >= 0x80)
                return kBinary;
            continue;
        }
    }
}

void StlLoader::ReportProgress(int percent)
{
    // Without a current progress manager, loading simply goes on unreported.
    if (TRProgressManager* progress = CurrentProgressManager())
        progress->SetProgress(QCoreApplication::translate("StlLoader", "Loading STL"), percent);
}

}  // namespace Tandrel
