#pragma once
// The heart-signal commands ("Pulse" > "Pulse Detection", "Pulse Per Minute", the "Burst overlay" tool
// button) and "Set Sampling Rate": each takes the first signal of the active chart window, asks what it
// needs, runs its use case and opens the result in a new window.
class QString;

namespace ws::ui {

class TMainForm;

enum class THeartCommand { PulseDetection, PulsePerMinute, BurstOverlay, SetSamplingRate };

// The object name of the command's menu entry ("PulseDetection" ...).
QString HeartCommandName(THeartCommand command);

// Runs the command on the active window. Without a chart window that gives a signal: "Error" (the heart
// tools) or nothing ("Set Sampling Rate", which also needs a signal chart window whose signal has
// points). False when nothing was made (cancelled, refused, failed with a message).
bool RunHeartCommand(TMainForm& main, THeartCommand command);

} // namespace ws::ui
