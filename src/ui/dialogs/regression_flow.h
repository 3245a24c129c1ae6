#pragma once
// The workbench side of the comparison analyses: "Regression Analysis", "Regression Curve Fit",
// "Level/Band Compare" and "Compare Signals" on the active chart window, and the scatter windows
// ("Scatter 2D", "Scatter 3D", "Scatter A/B", "Scatter B/A"). Each asks with its dialog, fills the
// same request the command-line tool fills, runs the use case as an operation and opens the result.
class QString;

namespace ws {
class TSignalDocument;
}

namespace ws::ui {

class TMainForm;
class TScatterChartForm;

// False when nothing was made (no suitable window, cancelled, failed with a message).
bool RunRegressionCommand(TMainForm& main);
bool RunCurveFitCommand(TMainForm& main);
bool RunBandCompareCommand(TMainForm& main);
bool RunCompareSignalsCommand(TMainForm& main);
// "Scatter 2D" (threeD false) and "Scatter 3D": the active chart's first signal against a picked one.
TScatterChartForm* RunScatterCommand(TMainForm& main, bool threeD);
// "Scatter A/B" (aOverB) or "Scatter B/A" of a regression chart.
TScatterChartForm* ShowRegressionScatter(TMainForm& main, const TSignalDocument& regression, bool aOverB);

} // namespace ws::ui
