#pragma once
// "Edit Definition" (TEventDefinitionEditWindow): pick a type from "Select definition to edit" and edit
// its name, colour and parameter (for pattern types the "Parameter:" field holds the description).
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

namespace ws::ui {

class TColorButton;

// One type as the dialogs show it.
struct TTypeFields {
    std::string Name;
    std::string Parameter;
    int32_t Color = 0;
};

class TEventDefinitionEditWindow : public QDialog {
    Q_OBJECT
public:
    explicit TEventDefinitionEditWindow(std::vector<TTypeFields> types, QWidget* parent = nullptr);

    // The chosen position (-1 for none) and the values the user gave it.
    int Position() const;
    void SetPosition(int position);
    TTypeFields Fields() const;

    QListWidget* List() const { return list_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ParameterEdit() const { return parameter_; }
    TColorButton* ColorButton() const { return color_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    void Load();
    void Sync();

    std::vector<TTypeFields> types_;
    QListWidget* list_;
    QLineEdit* name_;
    QLineEdit* parameter_;
    TColorButton* color_;
    QDialogButtonBox* buttons_;
};

} // namespace ws::ui
