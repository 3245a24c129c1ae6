#pragma once
// Orientation of a tilt logger from its three tilt components.
#include <cstdint>
#include <span>

#include "charts/signal_document.h"

namespace ws {

struct TTiltAngles {
    double Pitch = 0;  // degrees
    double Roll = 0;   // degrees
};

// pitch = atan2(tiltZ, tiltX), roll = atan2(tiltZ, tiltY), in degrees.
TTiltAngles TiltAngles(double tiltX, double tiltY, double tiltZ);

// The first channel i with the units "Tilt-X", "Tilt-Y", "Tilt-Z" at i, i + 1, i + 2; -1 when none.
int32_t FindTiltChannels(const TSignalDocument& document);

// One record of the logger's orientation: the tilt channels' points paired by time.
struct TTiltRecord {
    double Time = 0;
    int32_t Number = 0;
    double Pitch = 0;
    double Roll = 0;
};

// Pitch and roll at every time the three tilt channels (from firstTilt) all have a point; the
// document is only read.
std::vector<TTiltRecord> TiltRecords(const TSignalDocument& document, int32_t firstTilt);

} // namespace ws
