#pragma once
// "Import File to New SFP Project" (TImportFile): describes a delimited text file, shows its first lines
// split into columns as the import will read them, and defines each value column's unit, decimals and
// axis. Fills the text import request the command line fills too.
#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>

#include "app/text_import.h"
#include "ui/dialogs/select_unit_panel.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace ws {
class tSignalDefinitionManager;
}

namespace ws::ui {

class TImportChannelDefinitionWindow;

class TImportFile : public QDialog {
    Q_OBJECT
public:
    // sfpFor gives the project file of a name; askOverwrite asks "Project already exists, overwrite?".
    TImportFile(tSignalDefinitionManager& catalogue, std::function<std::filesystem::path(const std::string&)> sfpFor,
                std::function<bool()> askOverwrite, QWidget* parent = nullptr);

    // The request as the dialog's fields say (Overwrite set when the user agreed to replace a project).
    TTextImportRequest Request() const;
    // The "<-" of the channel definition dialog's unit selector opens the unit settings through this.
    void SetUnitEditor(TSelectUnitPanel::EditUnits editUnits) { editUnits_ = std::move(editUnits); }
    // The channel definition dialog for a value column (from "Define Channel..." or a double-click):
    // on OK the row takes its unit, decimals and axis. False when cancelled.
    bool DefineChannel(int row);
    // What OK does: checks the fields (the status line says what is missing) and asks before replacing.
    bool TryAccept();

    static constexpr int PreviewLines = 20;

    QLineEdit* FileEdit() const { return fileEdit_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLabel* PathLabel() const { return pathLabel_; }
    QComboBox* SeparatorCombo() const { return separator_; }
    QCheckBox* NumbersCheck() const { return numbers_; }
    QRadioButton* TimeSourceRadio(int index) const { return timeRadio_[index]; }
    QSpinBox* ChannelSpin() const { return channelCount_; }
    QCheckBox* CommentsCheck() const { return comments_; }
    QComboBox* DateTimeColumnsCombo() const { return dateTimeColumns_; }
    QComboBox* DateFormatCombo() const { return dateFormat_; }
    QComboBox* DateSeparatorCombo() const { return dateSeparator_; }
    QComboBox* TimeSeparatorCombo() const { return timeSeparator_; }
    QComboBox* DecimalCombo() const { return decimal_; }
    QDateTimeEdit* StartEdit() const { return start_; }
    QSpinBox* IntervalSpin() const { return interval_; }
    QComboBox* IntervalUnitCombo() const { return intervalUnit_; }
    QTableWidget* Preview() const { return preview_; }
    QTableWidget* Channels() const { return channels_; }
    QLabel* Status() const { return status_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* DefineButton() const { return define_; }
    TImportChannelDefinitionWindow* ChannelWindow() const { return channelWindow_; }
    SignalUnitPtr RowUnit(int row) const;

private:
    void BuildChannelRows();
    void RefreshPreview();
    void RefreshState();
    TImportSettings Settings() const;
    void SeparatorChosen();
    void DateTimeColumnsChosen();
    void DecimalChosen();
    QString ColumnTitle(int column) const;
    void FillUnitCombo(QComboBox& combo) const;
    void SetRowUnit(int row, const SignalUnitPtr& unit);

    tSignalDefinitionManager& catalogue_;
    std::function<std::filesystem::path(const std::string&)> sfpFor_;
    std::function<bool()> askOverwrite_;
    bool overwrite_ = false;

    QLineEdit* fileEdit_;
    QLineEdit* nameEdit_;
    QLabel* pathLabel_;
    QComboBox* separator_;
    QCheckBox* numbers_;
    QRadioButton* timeRadio_[3];
    QSpinBox* channelCount_;
    QCheckBox* comments_;
    QComboBox* dateTimeColumns_;
    QComboBox* dateFormat_;
    QComboBox* dateSeparator_;
    QComboBox* timeSeparator_;
    QComboBox* decimal_;
    QDateTimeEdit* start_;
    QSpinBox* interval_;
    QComboBox* intervalUnit_;
    QTableWidget* preview_;
    QTableWidget* channels_;
    QLabel* status_;
    QPushButton* ok_;
    QPushButton* define_;
    TSelectUnitPanel::EditUnits editUnits_;
    TImportChannelDefinitionWindow* channelWindow_ = nullptr;  // made on first use and kept
};

} // namespace ws::ui
