#pragma once
// Pattern types and pattern occurrences as pattern charts hold and store them.
#include <cstdint>

#include "model/event_definition.h"
#include "model/master_list.h"

namespace ws {

// Pattern type. Name, description, colour, id and mix text are stored in chart files; the figures
// below are filled by the pattern search and live in memory only.
class TPatternDefinition : public TDefinition {
public:
    int32_t Length = 0;             // number of events
    int64_t Occurrences = 0;
    int64_t TotalDuration = 0;      // minutes
    int64_t MeanDuration = 0;       // minutes
    int64_t DurationDeviation = 0;  // minutes
    int64_t MeanGap = 0;            // minutes
    int64_t GapDeviation = 0;       // minutes
};

// Pattern occurrence; Type is the pattern type's id.
class TPatternData : public TData {
public:
    TExtended Hit;  // match value of the occurrence

    long double HitValue() const { return Hit.ToLongDouble(); }
    void SetHit(long double v) { Hit = TExtended::FromLongDouble(v); }
};

using tPatternDefinitionWriteList = tMasterList<TPatternDefinition>;
using tPatternDefinitionReadList = tPatternDefinitionWriteList;
using tPatternDataWriteList = tMasterList<TPatternData>;
using tPatternDataReadList = tPatternDataWriteList;

}  // namespace ws
