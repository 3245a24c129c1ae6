/*
 * Lists the event or pattern charts of the current project and its member projects in a checkable
 * list. Filtering, checking rules and the OK condition are left to a TMultiEventSourceList built
 * on each Choose call. Choose gathers the files, fills the filter combo and the list, runs the
 * dialog, and hands back the checked files and a project. The filling_ flag keeps changes made by
 * code to the combo and the list from reaching the handlers. main_ is set only while Choose runs,
 * and OnItemChanged does nothing without it.
 */
#include "ui/dialogs/multi_chart_source_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "charts/document_factory.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/program_settings.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// The window that shows the file, if any.
TMasterChartForm* WindowOfFile(TMainForm& main, const std::filesystem::path& file) {
    // Returns the first chart window whose document has a file name that SameFile matches with
    // file; windows without a document or without a file name are passed over.
    for (TMasterChartForm* w : main.ChartWindows())
        if (const TWavesifterResultData* d = w->GetDocument(); d && d->HasFileName() && SameFile(d->FileName(), file))
            return w;
    return nullptr;
}

} // namespace

TMultiChartSourceDialog::TMultiChartSourceDialog(const QString& word, TFileKind kind, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setObjectName(QStringLiteral("TMultiChartSourceDialog"));
    setWindowTitle(QStringLiteral("Create Multi ") + word + QStringLiteral(" Chart"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Source ") + word + QStringLiteral("s"), this);
    auto* g = new QVBoxLayout(group);
    list_ = new QListWidget(group);
    list_->setObjectName(QStringLiteral("SourceList"));
    list_->setMinimumSize(320, 200);
    filter_ = new QComboBox(group);
    filter_->setObjectName(QStringLiteral("FilterBox"));
    g->addWidget(list_, 1);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filter"), group));
    filterRow->addWidget(filter_, 1);
    g->addLayout(filterRow);
    outer->addWidget(group, 1);
    ok_ = AddOkCancelRow(this, outer, [this] { return TryAccept(); });
    connect(filter_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // Ignored while the combo is being filled, and before Choose has made the source list.
        if (filling_ || !sources_) return;
        sources_->SetFilter(index);
        Fill();
    });
    connect(list_, &QListWidget::itemChanged, this, &TMultiChartSourceDialog::OnItemChanged);
}

void TMultiChartSourceDialog::Fill() {
    filling_ = true;
    list_->clear();
    // Each item keeps its source index in UserRole, so a check reaches the right source whatever
    // the filter currently hides.
    for (int32_t k : sources_->Visible()) {
        auto* item = new QListWidgetItem(Q(sources_->Caption(k)), list_);
        item->setData(Qt::UserRole, k);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(sources_->Checked(k) ? Qt::Checked : Qt::Unchecked);
    }
    ok_->setEnabled(sources_->OkEnabled());
    filling_ = false;
}

void TMultiChartSourceDialog::OnItemChanged(QListWidgetItem* item) {
    // Reacts only to user changes made during Choose; writes by Fill, and by this handler itself,
    // are screened out through filling_.
    if (filling_ || !sources_ || !main_) return;
    const int32_t k = item->data(Qt::UserRole).toInt();
    TMainForm& main = *main_;
    auto ask = [&main](const UserMessage& m) {
        return main.Ui().Ask(m, {{DialogButton::Ok, DialogButton::Cancel}, DialogButton::Cancel});
    };
    // Save the open window's chart, so that the multi chart gets what the user sees.
    auto save = [&](int32_t source) {
        if (TMasterChartForm* w = WindowOfFile(main, sourceFiles_[static_cast<size_t>(source)]))
            if (!w->SaveChart()) throw Error("The chart " + sourceFiles_[static_cast<size_t>(source)].string() + " was not saved");
    };
    bool on = false;
    try {
        // The returned state is written back to the item, so the item shows what the source list
        // decided rather than the raw click.
        on = sources_->SetChecked(k, item->checkState() == Qt::Checked, ask, save);
    } catch (const std::exception& e) {
        main.Ui().ShowMessage({S(windowTitle()), e.what(), MessageType::Error});
        // After an error, such as a chart that was not saved, the item returns to the state the
        // list holds.
        on = sources_->Checked(k);
    }
    // Setting filling_ around the write-back keeps it from re-entering this handler.
    filling_ = true;
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    ok_->setEnabled(sources_->OkEnabled());
}

bool TMultiChartSourceDialog::TryAccept() { return sources_ && sources_->OkEnabled(); }

bool TMultiChartSourceDialog::Choose(TMainForm& main, std::vector<std::filesystem::path>& files,
                                     TWavesifterProject*& project) {
    main_ = &main;
    current_ = main.Projects().Current();
    projects_.clear();
    sourceFiles_.clear();
    std::vector<TMultiEventSource> sources;
    auto add = [&](TWavesifterProject& p) {
        const std::string name = p.DisplayName();
        bool listed = false;
        // Only files of the dialog's kind are listed, and a project enters projects_ only when at
        // least one of its files was listed, in the order the projects are added.
        for (int32_t i = 0; i < p.FileCount(); ++i) {
            const std::filesystem::path file = p.FilePath(i);
            if (KindOfFile(file, true) != kind_) continue;
            TMasterChartForm* w = WindowOfFile(main, file);
            // The last field records whether the chart is open with unsaved changes.
            sources.push_back({file, p.GetAlias(i), name, w && w->HasUnsavedChanges()});
            sourceFiles_.push_back(file);
            listed = true;
        }
        if (listed) projects_.push_back(&p);
    };
    if (current_) {
        add(*current_);
        if (auto* mfp = dynamic_cast<TMultiFileProject*>(current_))
            for (int32_t m = 0; m < mfp->MemberCount(); ++m)
                if (TSingleFileProject* member = mfp->Member(m)) add(*member);
    }
    sources_ = std::make_unique<TMultiEventSourceList>(std::move(sources), main.Settings().UseAlias());
    filling_ = true;
    filter_->clear();
    for (const std::string& f : sources_->Filters()) filter_->addItem(Q(f));
    // Index 0 is chosen while filling_ is set, so the filter handler does not run; Fill then shows
    // the list for that starting filter.
    filter_->setCurrentIndex(0);
    filling_ = false;
    Fill();

    TQtUserInterface& ui = main.Ui();
    // TryAccept is checked again after the dialog reports Accepted.
    const bool ok = ui.ExecDialog(this) == QDialog::Accepted && TryAccept();
    if (ok) {
        files = sources_->CheckedFiles();
        const int f = filter_->currentIndex();
        // Filter entry f maps to projects_[f - 1]; entry 0, or an entry past the end of projects_,
        // gives the current project. For example, f = 2 gives projects_[1].
        project = f >= 1 && static_cast<size_t>(f - 1) < projects_.size() ? projects_[static_cast<size_t>(f - 1)] : current_;
    }
    // Cleared so that item changes after Choose do nothing.
    main_ = nullptr;
    return ok;
}

} // namespace ws::ui
