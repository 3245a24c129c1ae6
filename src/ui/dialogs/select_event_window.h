#pragma once
// "Select Event" (TSelectEventWindow): the list "Select an Event to Mark" of every event type with one
// preselected, and "New Event Type", which runs the new-event dialog and appends the type it names.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QListWidget;
class QPushButton;

namespace ws::ui {

class TSelectEventWindow : public QDialog {
    Q_OBJECT
public:
    // newType: asks for a new type and appends it to the chart's types; gives its name, or nothing when
    // the user cancelled.
    using NewTypeFn = std::function<std::optional<std::string>()>;
    TSelectEventWindow(const std::vector<std::string>& names, int preselected, NewTypeFn newType,
                       QWidget* parent = nullptr);

    // The chosen position, -1 for none.
    int Position() const;
    void SetPosition(int position);
    // "New Event Type" as the button does it.
    void NewEventType();

    QListWidget* List() const { return list_; }
    QPushButton* NewTypeButton() const { return newType_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    void Sync();

    QListWidget* list_;
    QPushButton* newType_;
    QDialogButtonBox* buttons_;
    NewTypeFn newTypeFn_;
};

} // namespace ws::ui
