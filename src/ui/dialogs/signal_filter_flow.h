#pragma once
// The entries of the signal filter menu that the filter dialogs serve: each takes the signal of the
// active chart window, asks for its parameters, runs its use case as an operation and opens the result
// in a new signal chart window.
class QString;

namespace ws::ui {

class TMainForm;

enum class TSignalFilterCommand {
    ButterworthLowPass, ButterworthHighPass, ButterworthBandPass, FirLowPass, FirHighPass, KaiserLowPass,
    KaiserHighPass, MovingAverageCentral, MovingAveragePrevious, Smoothing, RoundOff, SingleSpikeFilter,
};

// The object name of the command's menu entry ("FilterButterworthLowPass" ...).
QString SignalFilterActionName(TSignalFilterCommand command);

// Runs the command on the active window. Without a chart window that gives a signal: "Error" (filters
// and moving averages), "Invalid child window type" (smoothing, round off), nothing (spike filter).
// False when nothing was made (cancelled, refused, failed with a message).
bool RunSignalFilter(TMainForm& main, TSignalFilterCommand command);

} // namespace ws::ui
