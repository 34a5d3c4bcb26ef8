#pragma once

#include "FuzzInput.h"
#include "Common/PacxRecords.h"

#include <QByteArray>

namespace Tandrel::Fuzz {

// A compact byte form of a parsed PACX pattern entry, so that the fuzzer
// mutates records rather than XML syntax. Counts are small by construction;
// coordinates are int16 eighths of a millimetre, -32768 standing for NaN.
// Decoding accepts any bytes; encoding gives what decoding reads back.
class PacxRecordCodec {
public:
    static PacxPattern Decode(FuzzInput& input);
    static QByteArray Encode(const PacxPattern& entry);
};

}  // namespace Tandrel::Fuzz
