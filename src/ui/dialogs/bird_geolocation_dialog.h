#pragma once
// The "Bird Geolocation" dialog: the time window and twilight rules ("Time") and the three behaviours'
// limits ("Behavior"). Every field is checked as it is edited; an invalid one turns red and "OK" stays
// disabled until all are valid. The command behind it runs the geolocation use case with R on a worker.
#include <QDialog>

#include "app/geolocation.h"

class QDateTimeEdit;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace ws::ui {

class TMainForm;

class TBirdGeolocationForm : public QDialog {
    Q_OBJECT
public:
    explicit TBirdGeolocationForm(QWidget* parent = nullptr);

    // Fills the pickers from the request (its window must be set).
    void SetRequest(const TGeolocationRequest& request);
    // The request with the dialog's choices written into a copy of the one given.
    TGeolocationRequest Request(TGeolocationRequest base) const;
    bool OkEnabled() const;

    QLineEdit* UtcField() const { return utc_; }
    QLineEdit* BehaviourField(int behaviour, int limit) const { return limits_[behaviour][limit]; }

private:
    void Check();

    QTabWidget* pages_;
    QDateTimeEdit* deployment_;
    QDateTimeEdit* capture_;
    QSpinBox* equinox_;
    QLineEdit* utc_;
    QSpinBox* combine_;
    QSpinBox* remove_;
    QLineEdit* sunElevation_;
    QLineEdit* limits_[3][3];  // water, land, flight x light, low, high
    QDialogButtonBox* buttons_;
};

// Cmd::Geolocation on the active chart window: the dialog, then the use case with a progress window
// that can cancel R, then the behaviour and day/night charts opened and the KML listed and shown.
void RunGeolocationCommand(TMainForm& form);

} // namespace ws::ui
