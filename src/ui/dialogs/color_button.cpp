/*
 * Keeps a colour as a BGR integer, shows it as a 28×14 swatch icon with its #rrggbb name, and on
 * click opens a colour dialog whose choice goes through SetColor, which emits ColorChanged.
 */
#include "ui/dialogs/color_button.h"

#include <QColorDialog>
#include <QPixmap>

#include "ui/main/qt_util.h"

namespace ws::ui {

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("Color"));
    connect(this, &QPushButton::clicked, this, &TColorButton::Pick);
    SetColor(0);
}

void TColorButton::SetColor(int32_t bgr) {
    bgr_ = bgr;
    QPixmap swatch(28, 14);
    swatch.fill(FromBgr(static_cast<uint32_t>(bgr)));
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    const QColor c = FromBgr(static_cast<uint32_t>(bgr));
    setText(c.name(QColor::HexRgb));
    emit ColorChanged(bgr);
}

void TColorButton::Pick() {
    // A cancelled dialog returns an invalid colour, so the stored colour stays and no signal is
    // emitted.
    const QColor c = QColorDialog::getColor(FromBgr(static_cast<uint32_t>(bgr_)), this, QStringLiteral("Color"));
    if (c.isValid()) SetColor(static_cast<int32_t>(ToBgr(c)));
}

} // namespace ws::ui
