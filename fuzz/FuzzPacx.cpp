// PACX input in two forms. A file that opens like XML goes through the
// document reader in both of its modes, and the pieces are built (new
// pieces) or updated (an update by GID) from what it accepted. Any other
// input is a compact pattern entry (PacxRecordCodec) handed straight to the
// piece builder, so that the builder also meets records no reader makes.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "PacxRecordCodec.h"
#include "PatternEditor/Files/PacxDocument.h"
#include "PatternEditor/Model/Pattern.h"

#include <cstdlib>

using namespace Tandrel;

namespace {

void RequireWholeRecords(const PacxDocument& document, bool read)
{
    if (read == document.m_Pieces.empty())
        std::abort();  // the result says whether a pattern was accepted
    for (const PacxPattern& piece : document.m_Pieces) {
        if (piece.m_Instances.empty() || piece.m_Boundary.m_Lines.empty() || piece.m_NotchPoints.size() % 2 != 0)
            std::abort();  // an accepted pattern has an instance, an outline and whole notches
    }
}

void ReadDocument(const QByteArray& bytes)
{
    for (const bool mode : {false, true}) {
        PacxDocument document(nullptr, std::vector<uint32_t>{1, 2, 3}, mode);
        RequireWholeRecords(document, document.ReadData(bytes));
        for (size_t size = 0; size < document.m_SizeNames.size(); ++size)
            document.SelectSize(static_cast<uint32_t>(size));
        document.RotateInstances(bytes.size() % 2 == 0);
        for (const PacxPattern& piece : document.m_Pieces) {
            for (const PacxInstance& instance : piece.m_Instances) {
                Pattern pattern({vec2(0, 0), vec2(100, 0), vec2(100, 100), vec2(0, 100)});
                if (mode) {
                    pattern.SetGID(instance.m_GID);
                    bool modified = false;
                    pattern.UpdateFromPacx(piece, instance, nullptr, modified, false);
                } else {
                    Pattern built;
                    if (!built.BuildFromPacx(piece, instance, nullptr, document.m_Version) &&
                        !built.GetLines().empty())
                        std::abort();  // a refused entry leaves the piece without an outline
                    built.Validate(false);
                }
                pattern.Validate(false);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment::Instance();
    if (size > 0 && data[0] == '<') {
        ReadDocument(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        return 0;
    }
    Fuzz::FuzzInput input(data, size);
    const PacxPattern entry = Fuzz::PacxRecordCodec::Decode(input);
    Pattern pattern;
    const bool built = pattern.BuildFromPacx(entry, entry.m_Instances.front(), nullptr, 2.0f);
    if (!built && !pattern.GetLines().empty())
        std::abort();  // a refused entry leaves the piece without an outline
    pattern.Validate(false);
    return 0;
}
