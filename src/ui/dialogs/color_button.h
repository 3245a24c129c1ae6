#pragma once
// A button that shows a colour and lets the user pick another (colours as 0x00BBGGRR, as the type
// definitions keep them).
#include <QPushButton>

#include <cstdint>

namespace ws::ui {

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);
    void SetColor(int32_t bgr);
    int32_t Color() const { return bgr_; }

signals:
    void ColorChanged(int32_t bgr);

private:
    void Pick();
    int32_t bgr_ = 0;
};

} // namespace ws::ui
