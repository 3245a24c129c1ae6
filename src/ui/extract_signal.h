#pragma once
// "DAT window to Signal chart": one signal of a chart (a time window of it) becomes a new signal chart.
// This is the workbench's extraction of a signal; the panel "Create Signal Chart" asks for the signal
// and the time window on the user-interface thread, the copy runs as an operation on a worker thread.
#include <QDialog>

#include <memory>

#include "operations/operation.h"

class QComboBox;
class QDateTimeEdit;
class QPushButton;

namespace ws {
class TSignalDocument;
}

namespace ws::ui {

struct TExtractSignalInput : TOperationInput {
    TSignalDocument* Document = nullptr;  // the source chart
    int32_t SignalIndex = 0;
    double From = 0, To = 0;               // <= 0: no time given
};

class TExtractSignalOperation : public TOperation {
public:
    using TOperation::TOperation;
    std::string Name() const override { return "Extract Signal"; }
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;
};

// The points of signal `index` from `from` to `to` (inclusive, whole milliseconds; <= 0 leaves that side
// open) as a new signal chart document of the source's project, with the source history copied and the
// signal block appended. "Result signal is empty" when no point falls in the window.
std::unique_ptr<TWavesifterResultData> ExtractSignal(const TSignalDocument& source, int32_t index, double from,
                                                     double to);

// The panel "Create Signal Chart".
class TFunctionExtractForm : public QDialog {
    Q_OBJECT
public:
    explicit TFunctionExtractForm(QWidget* parent = nullptr);
    // Fills the panel from the record; true when the user pressed "Create" (the record is updated).
    bool Edit(TExtractSignalInput& input);

    QComboBox* SignalCbo() const { return signalCbo_; }
    QPushButton* CreateButton() const { return create_; }

private:
    void OnSignalChosen(int index);
    void Validate();

    const TSignalDocument* document_ = nullptr;
    QComboBox* signalCbo_;
    QDateTimeEdit* from_;
    QDateTimeEdit* to_;
    QPushButton* create_;
    bool fromSet_ = false, toSet_ = false;
};

// Converts between the core's date-times and QDateTime (no time zone: the loggers' local clock).
QDateTime ToQDateTime(double dateTime);
double FromQDateTime(const QDateTime& dt);

} // namespace ws::ui
