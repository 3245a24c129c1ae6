/*
 * Adds one spin box to the shared filter dialog's form; LimitPercent reads it back.
 */
#include "ui/dialogs/pulse_detection_dialog.h"

#include <QFormLayout>
#include <QSpinBox>

namespace ws::ui {

TPulseDetection::TPulseDetection(QWidget* parent)
    : TSignalFilterDialog(QStringLiteral("Pulse detection"), QString(), parent) {
    limit_ = new QSpinBox(this);
    limit_->setObjectName(QStringLiteral("PulseLimit"));
    limit_->setRange(0, 100);
    // Arrow steps of 2 from the preset 70 keep to even percentages, but typing can enter any whole
    // number from 0 to 100.
    limit_->setSingleStep(2);
    limit_->setValue(70);
    form_->addRow(QStringLiteral("Pulse Limit:"), limit_);
    // Wide enough for the whole title.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
}

int32_t TPulseDetection::LimitPercent() const { return limit_->value(); }

} // namespace ws::ui
