#pragma once
// The pattern chart window (PSX) and the multi-pattern chart window (MPX): the signal(s) with the
// occurrence bars under them in their pattern types' colours, the pattern table, and the tools "Edit
// pattern types", "Add Pattern" (a menu of the types, with a type's components as a submenu), "Delete
// Pattern Type" (a menu of the types, confirmed), "Remove Pattern Occurrence", "Pattern Operations" and
// "Template search". Each change writes its history entries at once (pattern_editing).
#include <optional>

#include "ui/charts/interval_chart_window.h"

class QMenu;

namespace ws {
class TPatternDocument;
}

namespace ws::ui {

class TPatternTableSource;

class TPatternChartWindow : public TIntervalChartWindow {
    Q_OBJECT
public:
    TPatternChartWindow(TMainForm& main, TPatternDocument* document, std::unique_ptr<TWavesifterResultData> owned);

    void BuildDataTable() override;
    void UpdateCaption() override;
    uint16_t CommandCapabilities() const override;
    QString StatisticsCommandHint() const override;

    TPatternDocument* Document() const { return patterns_; }
    bool IsMultiPattern() const { return multi_; }

    // The tools, as their buttons and menu entries run them.
    void EditPatternTypes();
    // An occurrence of the type at the cursor, lasting as the component (or the type's last occurrence).
    void AddOccurrence(int32_t type, std::optional<int32_t> component);
    // Asks "Delete pattern type: " + name; Yes deletes it with its occurrences.
    void DeletePatternTypeAt(int32_t type);
    void RemoveSelectedOccurrence();

    // The two type menus, rebuilt from the types each time they open.
    QMenu* AddMenu() const { return addMenu_; }
    QMenu* DeleteMenu() const { return deleteMenu_; }
    void FillTypeMenus();

    QAction* EditTypesAction() const { return editTypesAction_; }
    QAction* RemoveAction() const { return removeAction_; }

protected:
    int32_t ItemCount() const override;
    const TData* Item(int32_t index) const override;
    TBarTypes Types() const override;
    int RowAtOrBefore(double time) const override;

private:
    void Edited();

    TPatternDocument* patterns_;
    bool multi_;
    TPatternTableSource* table_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QMenu* deleteMenu_ = nullptr;
    QAction* editTypesAction_ = nullptr;
    QAction* removeAction_ = nullptr;
};

} // namespace ws::ui
