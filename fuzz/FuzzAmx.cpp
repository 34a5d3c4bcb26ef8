// AMX pattern files: the document walk into records, and (bit 0 of the first
// byte) the pieces built from the parts.
#include "Common/AmxLoader.h"
#include "Common/AmxMessageTally.h"
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "PatternEditor/Files/AmxPieceBuilder.h"
#include "PatternEditor/Model/Pattern.h"

#include <QFileInfo>
#include <cstdlib>

using namespace Tandrel;

namespace {

// What every read record promises the pattern editor.
void RequireSoundRecords(const AmxLoader& loader)
{
    for (const AmxPart& part : loader.Parts()) {
        int axes = 0;
        for (const AmxLine& line : part.m_SewLines) {
            axes += line.m_MirrorAxis ? 1 : 0;
            for (const AmxPoint& point : line.m_Points) {
                if (point.m_Type != 0 && point.m_Type != 3 && point.m_Type != 4)
                    std::abort();  // an unmapped point type
            }
        }
        if (axes > 1)
            std::abort();  // the mirror axis is one line
    }
    const QString folder = QFileInfo(loader.Folder()).canonicalFilePath() + QLatin1Char('/');
    for (const AmxArrangement& record : loader.Arrangements()) {
        if (record.m_Texture != nullptr && !record.m_Texture->m_Path.isEmpty() &&
            !record.m_Texture->m_Path.startsWith(folder))
            std::abort();  // a texture outside the file's folder
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment& environment = Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const uint8_t selector = input.TakeByte();
    const QString path = environment.WriteInput(QStringLiteral("input.amx"), input.Rest());
    AmxLoader loader;
    if (!loader.Load(path))
        return 0;
    RequireSoundRecords(loader);
    if ((selector & 1) != 0) {
        AmxMessageTally messages;
        for (const std::unique_ptr<Pattern>& piece : AmxPieceBuilder::BuildPieces(loader.Parts(), messages)) {
            if (piece == nullptr)
                std::abort();
        }
    }
    return 0;
}
