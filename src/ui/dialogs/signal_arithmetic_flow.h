#pragma once
// The signal arithmetic entries of the operations menu (add, subtract, multiply, divide, correlation)
// and of the filter menu (scale, square, average, the two derivatives): each takes the first signal of
// the active chart window, asks for its parameters when it has any, runs its use case as an operation
// and opens the result in a new chart window.
class QString;

namespace ws::ui {

class TMainForm;

enum class TSignalArithmeticCommand {
    Add, Subtract, Multiply, Divide, Correlation, Scale, Square, Average, RateOfChange, Derivative,
};

// The object name of the command's filter menu entry ("FilterScale" ...).
QString SignalArithmeticActionName(TSignalArithmeticCommand command);

// Runs the command on the active window. Without a chart window that gives a signal: the message
// "Error". False when nothing was made (cancelled, refused, failed with a message).
bool RunSignalArithmetic(TMainForm& main, TSignalArithmeticCommand command);

} // namespace ws::ui
