#pragma once
// The new-event dialog (TManageNewEventWindow): "Event name:", "Color:" and "Parameter:" of one event
// type, titled "New event" or "Edit event". OK needs a name.
#include <QDialog>

#include <cstdint>
#include <string>

class QDialogButtonBox;
class QLineEdit;

namespace ws::ui {

class TColorButton;

class TManageNewEventWindow : public QDialog {
    Q_OBJECT
public:
    TManageNewEventWindow(bool edit, const std::string& name, const std::string& parameter, int32_t color,
                          QWidget* parent = nullptr);

    std::string Name() const;
    std::string Parameter() const;
    int32_t Color() const;

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ParameterEdit() const { return parameter_; }
    TColorButton* ColorButton() const { return color_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    QLineEdit* name_;
    QLineEdit* parameter_;
    TColorButton* color_;
    QDialogButtonBox* buttons_;
};

} // namespace ws::ui
