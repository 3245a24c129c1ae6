#pragma once
// The "Signal Regression" panel: for the regression analysis (TFunctionRegressionForm) a list of the
// project's other signal charts ("Select second signal") and the period selector; for the curve fit
// (TFunctionRegressionCurveFitForm) the period selector alone. "Create" is enabled only when a second
// chart is chosen (regression).
#include <QDialog>

#include "operations/time_statistics_filter.h"

class QPushButton;

namespace ws {
class TWavesifterProject;
class TWavesifterResultData;
}

namespace ws::ui {

class TPeriodFrame1;
class TSelectSignalBox;

class TFunctionRegressionForm : public QDialog {
    Q_OBJECT
public:
    // withSecondSignal: the regression's panel; otherwise the curve fit's.
    explicit TFunctionRegressionForm(bool withSecondSignal, QWidget* parent = nullptr);

    // Lists the project's signal charts other than ownPath; the caller shows the dialog.
    void Fill(TWavesifterProject* project, const QString& ownPath);
    TWavesifterResultData* SelectedDocument() const;
    TTimePeriod Period() const;
    TPeriodFrame1* PeriodFrame() const { return period_; }
    TSelectSignalBox* SignalBox() const { return box_; }
    QPushButton* CreateButton() const { return create_; }

    // The periods the panel offers.
    static TTimePeriodTypeSet OfferedPeriods();

private:
    void UpdateCreate();
    TSelectSignalBox* box_ = nullptr;
    TPeriodFrame1* period_ = nullptr;
    QPushButton* create_ = nullptr;
};

} // namespace ws::ui
