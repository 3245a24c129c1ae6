/*
 * Turns a logger's three tilt channels into pitch and roll in degrees. FindTiltChannels locates
 * the channels, TiltRecords pairs their arrays by time through TTimePairing, and TiltAngles
 * converts each matched triple.
 */
#include "field/tilt_angles.h"

#include <cmath>

#include "field/time_pairing.h"

namespace ws {

namespace {
constexpr double DegreesPerRadian = 57.295779513082320877;

bool HasUnit(const TSignalDocument& d, int32_t i, const char* unit) {
    const TSignalDefinition* def = d.Definition(i);
    return def && def->Unit && def->UnitName() == unit;
}
} // namespace

TTiltAngles TiltAngles(double tiltX, double tiltY, double tiltZ) {
    return {std::atan2(tiltZ, tiltX) * DegreesPerRadian, std::atan2(tiltZ, tiltY) * DegreesPerRadian};
}

int32_t FindTiltChannels(const TSignalDocument& document) {
    // Only channels that have both a definition and a point array are searched; with fewer than 3
    // of them the loop never runs and the result is -1.
    const int32_t n = std::min(document.DefinitionCount(), document.ArrayCount());
    for (int32_t i = 0; i + 2 < n; ++i)
        if (HasUnit(document, i, "Tilt-X") && HasUnit(document, i + 1, "Tilt-Y") && HasUnit(document, i + 2, "Tilt-Z"))
            return i;
    return -1;
}

std::vector<TTiltRecord> TiltRecords(const TSignalDocument& document, int32_t firstTilt) {
    std::vector<TTiltRecord> out;
    // All three arrays must exist: with 7 arrays, firstTilt 4 reads arrays 4, 5 and 6, while
    // firstTilt 5 gives an empty result.
    if (firstTilt < 0 || firstTilt + 2 >= document.ArrayCount()) return out;
    TTimePairing pairing({document.PointArray(firstTilt).Points(), document.PointArray(firstTilt + 1).Points(),
                          document.PointArray(firstTilt + 2).Points()});
    out.reserve(static_cast<size_t>(document.PointCount(firstTilt)));
    while (pairing.Next()) {
        const SignalPoint& x = pairing.Point(0);
        const TTiltAngles a = TiltAngles(x.Value, pairing.Point(1).Value, pairing.Point(2).Value);
        // Time and sample number come from the Tilt-X point; the other two arrays only supply
        // values.
        out.push_back({x.Time, x.Number, a.Pitch, a.Roll});
    }
    return out;
}

} // namespace ws
