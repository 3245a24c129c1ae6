#pragma once
// "Delete event type" (TEventDefinitionDeleteWindow): pick a type from "Defined Events:".
#include <QDialog>

#include <string>
#include <vector>

class QDialogButtonBox;
class QListWidget;

namespace ws::ui {

class TEventDefinitionDeleteWindow : public QDialog {
    Q_OBJECT
public:
    explicit TEventDefinitionDeleteWindow(const std::vector<std::string>& names, QWidget* parent = nullptr);
    // The chosen position, -1 for none.
    int Position() const;
    void SetPosition(int position);

    QListWidget* List() const { return list_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    QListWidget* list_;
    QDialogButtonBox* buttons_;
};

} // namespace ws::ui
