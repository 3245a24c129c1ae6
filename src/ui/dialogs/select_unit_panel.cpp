/*
 * Keeps a combo box in step with the unit catalogue. Refill flattens every group's units into
 * units_, whose positions match the list's rows, and Unit and SetUnit translate between rows and
 * units through that vector. The optional "<-" button hands the current unit to the editUnits
 * callback, then refills and reselects. UnitChanged reaches listeners when the user picks a row
 * and after each such edit.
 */
#include "ui/dialogs/select_unit_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

#include "model/signal_definition_manager.h"
#include "model/signal_unit_group.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TSelectUnitPanel::TSelectUnitPanel(tSignalDefinitionManager& catalogue, EditUnits editUnits, QWidget* parent)
    : QWidget(parent), catalogue_(catalogue), editUnits_(std::move(editUnits)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    list_ = new QComboBox(this);
    list_->setMinimumContentsLength(18);
    row->addWidget(list_, 1);
    // The button and its handler exist only when a callback was given; edit_ stays nullptr
    // otherwise, which EditButton hands out as is.
    if (editUnits_) {
        edit_ = new QPushButton(QStringLiteral("<-"), this);
        edit_->setToolTip(QStringLiteral("Unit settings"));
        edit_->setFixedWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("<-")) + 24);
        row->addWidget(edit_);
        connect(edit_, &QPushButton::clicked, this, [this] { EditCatalogue(); });
    }
    connect(list_, &QComboBox::currentIndexChanged, this, [this] { emit UnitChanged(); });
    Refill();
}

void TSelectUnitPanel::Refill() {
    const SignalUnitPtr selected = Unit();
    units_.clear();
    // Signals are blocked while rows are cleared and re-added, so the passing indices emit no
    // UnitChanged; the SetUnit call afterwards may still emit one when the restored row differs
    // from where the rebuild left the index.
    list_->blockSignals(true);
    list_->clear();
    for (int32_t g = 0; g < catalogue_.GetGroupCount(); ++g) {
        const SignalUnitGroupPtr group = catalogue_.GetGroup(g);
        for (int32_t u = 0; u < group->GetUnitCount(); ++u) {
            units_.push_back(group->GetUnit(u));
            list_->addItem(Q(units_.back()->GetName()));
            // Units of one name in several groups are told apart by their group.
            list_->setItemData(list_->count() - 1, Q(group->GetName() + " / " + units_.back()->GetSymbol()),
                               Qt::ToolTipRole);
        }
    }
    list_->blockSignals(false);
    SetUnit(selected);
}

SignalUnitPtr TSelectUnitPanel::Unit() const {
    const int i = list_->currentIndex();
    // Any row outside units_, such as -1 on an empty list, gives nullptr.
    return i >= 0 && i < static_cast<int>(units_.size()) ? units_[static_cast<size_t>(i)] : nullptr;
}

void TSelectUnitPanel::SetUnit(const SignalUnitPtr& unit) {
    const auto it = std::find(units_.begin(), units_.end(), unit);
    // With units [a, b, c], c gives row 2; a unit not listed gives row 0, or -1 when the list is
    // empty.
    const int index = it == units_.end() ? (units_.empty() ? -1 : 0) : static_cast<int>(it - units_.begin());
    if (list_->currentIndex() != index) list_->setCurrentIndex(index);
}

void TSelectUnitPanel::EditCatalogue() {
    if (!editUnits_) return;
    // The callback's answer is selected after the refill, and UnitChanged is emitted even when the
    // selection did not move.
    const SignalUnitPtr chosen = editUnits_(Unit());
    Refill();
    SetUnit(chosen);
    emit UnitChanged();
}

} // namespace ws::ui
