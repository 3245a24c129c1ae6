#pragma once
// "Pulse detection": the pulse limit as a whole percentage, made once and reused so it keeps the last
// value.
#include "ui/dialogs/signal_filter_dialogs.h"

class QSpinBox;

namespace ws::ui {

class TPulseDetection : public TSignalFilterDialog {
    Q_OBJECT
public:
    explicit TPulseDetection(QWidget* parent = nullptr);
    bool Validate() override { return true; }  // the spin box holds nothing invalid

    QSpinBox* PulseLimit() const { return limit_; }  // "Pulse Limit:", 0 ... 100 in steps of 2
    int32_t LimitPercent() const;

private:
    QSpinBox* limit_;
};

} // namespace ws::ui
