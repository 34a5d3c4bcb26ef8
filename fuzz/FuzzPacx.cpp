// Parsed PACX pattern entries as the document reader hands them to the
// pattern pieces; the piece is then validated as the caller does.
#include "FuzzEnvironment.h"
#include "FuzzInput.h"
#include "PacxRecordCodec.h"
#include "PatternEditor/Pattern.h"

#include <cstdlib>

using namespace Tandrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::FuzzEnvironment::Instance();
    Fuzz::FuzzInput input(data, size);
    const PacxPattern entry = Fuzz::PacxRecordCodec::Decode(input);
    Pattern pattern;
    const bool built = pattern.BuildFromPacx(entry, entry.m_Instances.front(), nullptr, 2.0f);
    if (!built && !pattern.GetLines().empty())
        std::abort();  // a refused entry leaves the piece without an outline
    pattern.Validate(false);
    return 0;
}
