/*
 * Keeps a top-level window on its screen by shrinking it, and moving it only when it was placed
 * explicitly, and builds a dialog's OK/Cancel row, whose OK closes the dialog only when the
 * dialog's own check passes.
 */
#include "ui/main/qt_util.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace ws::ui {

void FitOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // The window frame (title bar, borders) needs room too; before the first show it is not known yet.
    const QSize frame = (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(8, 32));
    // The room is the available size less the frame, never below 120x80. On a 1920x1040 area with
    // the minimum 8x32 frame, a 2000x900 window becomes 1912x900.
    const QSize room = (available.size() - frame).expandedTo(QSize(120, 80));
    const QSize size = window->size().boundedTo(room);
    if (size != window->size()) window->resize(size);
    if (!window->testAttribute(Qt::WA_Moved)) return;  // the window manager places it
    // std::max keeps the upper bound at or above the lower one when the window fills the room, so
    // std::clamp never gets an inverted range.
    const int x = std::clamp(window->x(), available.left(), std::max(available.left(), available.right() - size.width() - frame.width()));
    const int y = std::clamp(window->y(), available.top(), std::max(available.top(), available.bottom() - size.height() - frame.height()));
    if (QPoint(x, y) != window->pos()) window->move(x, y);
}

QPushButton* AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, std::function<bool()> tryAccept) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // OK is wired to clicked rather than to the box's accepted signal, so a false tryAccept leaves
    // the dialog open.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, tryAccept = std::move(tryAccept)] {
        if (tryAccept()) dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return ok;
}

} // namespace ws::ui
