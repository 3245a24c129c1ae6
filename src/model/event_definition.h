#pragma once
// Event types and events as event charts hold and store them, plus the common bases that pattern
// types and pattern occurrences share with them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/extended.h"
#include "model/master_list.h"

namespace ws {

// One entry of a type's composition: a type name and its duration in days.
struct TOccurrenceMixEntry {
    std::string Name;
    double Duration = 0;

    bool operator==(const TOccurrenceMixEntry&) const = default;
};

// Splits "name;seconds;name;seconds;" into entries (seconds / 86400 days). A last unpaired piece is
// ignored and a name seen before is dropped, so the first occurrence wins. A seconds piece that is not
// a whole number throws ws::Error "'<piece>' is not a valid integer value".
std::vector<TOccurrenceMixEntry> ParseMixText(std::string_view text);

// Common base of event types and pattern types.
class TDefinition {
public:
    virtual ~TDefinition() = default;

    std::vector<TOccurrenceMixEntry> OccurrenceMix;  // parsed form of MixText
    std::string MixText;                             // "name;seconds;name;seconds;" as stored
    int32_t Color = 0;                               // 0x00BBGGRR
    int32_t Id = 0;                                  // event types: position in the list
    std::string Name;
    std::string Description;                         // event types: the parameter text

    // Keeps the text and parses it into OccurrenceMix (throws as ParseMixText; then nothing changes).
    void SetMixText(std::string_view text);
};

// Common base of events and pattern occurrences.
class TData {
public:
    virtual ~TData() = default;

    int32_t Type = 0;     // id of the definition, also its position in the document's type list
    double Start = 0;     // date-time
    double End = 0;       // date-time
    TExtended Amplitude;  // may hold NaN: not computed yet

    long double AmplitudeValue() const { return Amplitude.ToLongDouble(); }
    void SetAmplitude(long double v) { Amplitude = TExtended::FromLongDouble(v); }
};

// Event type. The parameter text lives in Description.
class TEventDefinition : public TDefinition {};

class TEventData : public TData {
public:
    int32_t Level = -1;  // index of the level definition that produced the event, -1 when none
};

// A level of an event chart's level table; kept in memory only, never stored in chart files.
struct TLevelDefinition {
    double StartValue = 0;
};

using tDefinitionReadList = tMasterList<TDefinition>;
using tDataWriteList = tMasterList<TData>;
using tDataReadList = tDataWriteList;
using tEventDefinitionWriteList = tMasterList<TEventDefinition>;
using tEventDefinitionReadList = tEventDefinitionWriteList;
using tEventDataWriteList = tMasterList<TEventData>;
using tEventDataReadList = tEventDataWriteList;
using tLevelDefinitionList = tMasterList<TLevelDefinition>;

}  // namespace ws
