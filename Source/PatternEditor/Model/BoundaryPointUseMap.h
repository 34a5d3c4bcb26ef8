#pragma once

#include <map>
#include <vector>

namespace Tandrel {

class Segment;
class UBP;
class UBPOnSegment;

// The segment entries that refer to each representative boundary point, in
// collection order; built per pattern by the automatic seams and discarded.
class BoundaryPointUseMap : public std::map<UBP*, std::vector<UBPOnSegment*>> {};

// The segment that holds each entry.
class BoundaryPointOwnerMap : public std::map<UBPOnSegment*, Segment*> {};

}  // namespace Tandrel
