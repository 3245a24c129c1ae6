/*
 * Runs the pattern and multi-pattern chart windows on top of the interval chart window. The
 * constructor adds toolbar tools whose actions change the pattern document through the
 * pattern_editing functions. A change that alters the types or occurrences goes through Edited,
 * which marks the window modified, redraws the bars and rebuilds the two type menus. The bar types
 * and items are read straight from the document's definitions and patterns. The table source made
 * in BuildDataTable is kept so cursor times can be turned into table rows.
 */
#include "ui/charts/pattern_chart_window.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "charts/pattern_chart_data.h"
#include "patterns/pattern_editing.h"
#include "project/scratch_table.h"
#include "project/wavesifter_project.h"
#include "ui/charts/document_chart_window.h"
#include "ui/charts/event_table_sources.h"
#include "ui/dialogs/event_definition_edit_window.h"
#include "ui/dialogs/pattern_operation_window.h"
#include "ui/dialogs/table_export_gui.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TPatternChartWindow::TPatternChartWindow(TMainForm& main, TPatternDocument* document,
                                         std::unique_ptr<TWavesifterResultData> owned)
    : TIntervalChartWindow(main, document, std::move(owned)),
      patterns_(document),
      multi_(dynamic_cast<TMultiPatternChartData*>(document) != nullptr) {
    Tools tools;
    AddTools(tools);
    QToolBar* bar = ToolBar();
    bar->addSeparator();
    editTypesAction_ = bar->addAction(QStringLiteral("Edit pattern types"), this, &TPatternChartWindow::EditPatternTypes);
    // Both menus are refilled from the current definitions each time they are about to open, so
    // types added by other tools show up without a separate refresh.
    addMenu_ = new QMenu(this);
    deleteMenu_ = new QMenu(this);
    connect(addMenu_, &QMenu::aboutToShow, this, &TPatternChartWindow::FillTypeMenus);
    connect(deleteMenu_, &QMenu::aboutToShow, this, &TPatternChartWindow::FillTypeMenus);
    for (auto [caption, menu, tip] :
         {std::tuple{QStringLiteral("Add Pattern"), addMenu_, QStringLiteral("Add an occurrence at the cursor")},
          std::tuple{QStringLiteral("Delete Pattern Type"), deleteMenu_,
                     QStringLiteral("Delete a pattern type with all its occurrences")}}) {
        AddMenuTool(caption, menu)->setToolTip(tip);
    }
    removeAction_ = bar->addAction(QStringLiteral("Remove Pattern Occurrence"), this,
                                   &TPatternChartWindow::RemoveSelectedOccurrence);
    // The dialog-driven tools only redraw the bars when the dialog reports a change; they do not
    // mark the window modified here.
    QAction* operations = bar->addAction(QStringLiteral("Pattern Operations"), this, [this] {
        if (ShowPatternOperationWindow(*this)) ItemsChanged();
    });
    operations->setObjectName(QStringLiteral("TypeOperationsAction"));
    bar->addAction(QStringLiteral("Template search"), this, [this] {
        if (main_.PatternTemplateSearch()) ItemsChanged();
    });
    bar->addAction(QStringLiteral("Export Patterns"), this, [this] { ShowEventExportDialog(*this); });
    // Filled once now as well, so the menus hold the types before they are first opened, for
    // example for code that reads AddMenu().
    FillTypeMenus();
}

uint16_t TPatternChartWindow::CommandCapabilities() const {
    return TDocumentChartWindow::CapabilitiesOfKind(patterns_->Kind());
}

QString TPatternChartWindow::StatisticsCommandHint() const {
    return TDocumentChartWindow::StatisticsHintOfKind(patterns_->Kind());
}

void TPatternChartWindow::BuildDataTable() {
    auto source = std::make_unique<TPatternTableSource>(*patterns_, currentSignal_);
    // A raw pointer kept to the source whose ownership moves into SetTableSource; RowAtOrBefore
    // answers -1 until this has run.
    table_ = source.get();
    SetTableSource(std::move(source), "PatternT_", PatternScratchColumns());
}

void TPatternChartWindow::UpdateCaption() {
    const QString file = FileNameOf();
    const QString kind = multi_ ? QStringLiteral("Multi Pattern Chart") : QStringLiteral("Pattern Chart");
    setWindowTitle(kind + QStringLiteral(" (") + file + QLatin1Char(')'));
    const TSignalDefinition* d0 = patterns_->Definition(0);
    // An unsaved document gets only the kind and "(Unsaved)". A saved one gets the project file
    // name, the first definition's group name and the file name, with an empty group when there is
    // no definition.
    if (patterns_->HasFileName()) {
        // A chart opened outside a project has no project name in front.
        QString title = patterns_->Project() ? QPath(patterns_->Project()->FileName().filename()) + QStringLiteral(" - ") : QString();
        title += multi_ ? QStringLiteral("Multi pattern chart - ") : QStringLiteral("Pattern chart - ");
        SetDocumentTitle(title + (d0 ? Q(d0->GroupName()) : QString()) + QStringLiteral(" - ") + file);
    } else {
        SetDocumentTitle(kind + QStringLiteral(" (Unsaved)"));
    }
    // Only a single-pattern chart shows the first definition's description as subtitle.
    plot_->SetSubTitle(d0 && !multi_ ? Q(d0->Description) : QString());
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

int32_t TPatternChartWindow::ItemCount() const { return patterns_->PatternCount(); }
const TData* TPatternChartWindow::Item(int32_t index) const { return patterns_->Pattern(index); }

// Names and Colors run in parallel, so entry k belongs to pattern type k.
TIntervalChartWindow::TBarTypes TPatternChartWindow::Types() const {
    TBarTypes t;
    for (int32_t k = 0; k < patterns_->PatternDefinitionCount(); ++k) {
        t.Names.push_back(patterns_->PatternDefinition(k)->Name);
        t.Colors.push_back(patterns_->PatternDefinition(k)->Color);
    }
    return t;
}

int TPatternChartWindow::RowAtOrBefore(double time) const { return table_ ? table_->RowAtOrBefore(time) : -1; }

void TPatternChartWindow::Edited() {
    SetModified(true);
    ItemsChanged();
    FillTypeMenus();
}

void TPatternChartWindow::FillTypeMenus() {
    // Cleared first, so repeated opening does not pile up duplicate entries.
    addMenu_->clear();
    deleteMenu_->clear();
    for (int32_t t = 0; t < patterns_->PatternDefinitionCount(); ++t) {
        const TPatternDefinition* d = patterns_->PatternDefinition(t);
        const QString name = Q(d->Name);
        if (d->OccurrenceMix.empty()) {
            // The lambdas capture the type index t, which stays valid because the menus are
            // rebuilt on each opening and after each edit; AddOccurrence and DeletePatternTypeAt
            // also check the index again.
            addMenu_->addAction(name, this, [this, t] { AddOccurrence(t, std::nullopt); });
        } else {
            // A composed type offers its components, each with its own duration.
            QMenu* sub = addMenu_->addMenu(name);
            for (size_t c = 0; c < d->OccurrenceMix.size(); ++c)
                sub->addAction(Q(d->OccurrenceMix[c].Name), this,
                               [this, t, c] { AddOccurrence(t, static_cast<int32_t>(c)); });
        }
        deleteMenu_->addAction(name, this, [this, t] { DeletePatternTypeAt(t); });
    }
}

void TPatternChartWindow::EditPatternTypes() {
    std::vector<TTypeFields> types;
    for (int32_t k = 0; k < patterns_->PatternDefinitionCount(); ++k) {
        const TPatternDefinition* d = patterns_->PatternDefinition(k);
        types.push_back({d->Name, d->Description, d->Color});
    }
    TEventDefinitionEditWindow dialog(std::move(types), this);
    // Cancel, or no type chosen in the dialog (position below 0), leaves the document untouched.
    if (main_.Ui().ExecDialog(&dialog) != QDialog::Accepted || dialog.Position() < 0) return;
    const TTypeFields f = dialog.Fields();
    // A true result takes the full Edited path, so the type menus pick up the changed name; in the
    // other branch the names are unchanged and the menus are kept.
    if (EditPatternType(*patterns_, dialog.Position(), f.Name, f.Parameter, f.Color)) {
        Edited();
    } else {
        // Same name: only the colours and lanes change.
        SetModified(true);
        ItemsChanged();
    }
}

void TPatternChartWindow::AddOccurrence(int32_t type, std::optional<int32_t> component) {
    if (!patterns_->PatternDefinition(type)) return;
    // The table writer is stopped before the document changes underneath it; every edit below does
    // the same.
    StopTableWriter();
    const int32_t before = patterns_->PatternCount();
    // The occurrence is placed at the plot cursor's time. The callback lets AddManualOccurrence
    // ask the user about an overlap, and Ok lets it go ahead.
    const bool added = AddManualOccurrence(
        *patterns_, type, component, plot_->CursorTime(),
        [this] {
            return main_.Ui().Ask({OverlapCaption, OverlapQuestion, MessageType::Confirmation}, OkCancelButtons()) ==
                   DialogButton::Ok;
        },
        currentSignal_);
    // Returns only when nothing was added and the pattern count is unchanged; a false result that
    // still changed the count is treated as an edit, so the window refreshes.
    if (!added && patterns_->PatternCount() == before) return;
    Edited();
    // Selects row PatternCount() - 1 without firing the row-chosen handling.
    if (added) SelectRowQuietly(patterns_->PatternCount() - 1);
}

void TPatternChartWindow::DeletePatternTypeAt(int32_t type) {
    if (!patterns_->PatternDefinition(type)) return;
    const DialogButton answer =
        main_.Ui().Ask({DeleteTypeCaption, DeletePatternTypeQuestion(*patterns_, type), MessageType::Confirmation},
                       YesNoButtons(DialogButton::No));
    if (answer != DialogButton::Yes) return;
    StopTableWriter();
    DeletePatternType(*patterns_, type);
    Edited();
}

void TPatternChartWindow::RemoveSelectedOccurrence() {
    const int row = SelectedRow();
    if (row < 0 || patterns_->PatternCount() == 0) return;
    StopTableWriter();
    if (!RemovePatternOccurrence(*patterns_, row)) return;
    Edited();
    // Keeps the selection near the removed row. Removing row 4 of 5 leaves 4 patterns and selects
    // row 3; removing the only one selects min(row, -1), i.e. -1.
    SelectRowQuietly(std::min(row, patterns_->PatternCount() - 1));
}

} // namespace ws::ui
