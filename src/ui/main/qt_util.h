#pragma once
// Small conversions between the core's types (UTF-8 std::string, std::filesystem::path, 0x00BBGGRR
// colours) and Qt's, and the red mark of an input that blocks a dialog's confirmation.
#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

class QBoxLayout;
class QDialog;
class QPushButton;

#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>

namespace ws::ui {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }
inline QString QPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
inline std::filesystem::path PathOf(const QString& s) { return std::filesystem::path(s.toStdString()); }

// Files keep colours as 0x00BBGGRR.
// "Could not open "FILE": REASON", for every place that opens a file the user picked; a reason that
// already begins with the file's quoted name (a damaged chart file) stands alone.
inline std::string OpenFailureText(const std::filesystem::path& file, const std::string& reason) {
    if (file.empty()) return "Could not open the file: " + reason;
    const std::string named = "\"" + file.string() + "\"";
    if (reason.compare(0, named.size(), named) == 0) return reason;
    return "Could not open " + named + ": " + reason;
}

inline QColor FromBgr(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline uint32_t ToBgr(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// Input a dialog cannot be confirmed with turns red; the mark is kept as a property so it can be read back.
inline void MarkInvalid(QWidget* w, bool invalid) {
    w->setProperty("wsInvalid", invalid);
    w->setStyleSheet(invalid ? QStringLiteral("background-color: #ff8080;") : QString());
}
inline bool MarkedInvalid(const QWidget* w) { return w && w->property("wsInvalid").toBool(); }

// A top-level window no larger than the available part of its screen (sizes are device-independent:
// at a scale factor of 2 a screen has half as many of them) and moved onto it when it lies off it.
void FitOnScreen(QWidget* window);

// The OK / Cancel row at the foot of a dialog: OK closes it only when tryAccept() agrees (which says
// why not otherwise), Cancel rejects it. Returns the OK button, whose enabled state the dialog keeps.
QPushButton* AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, std::function<bool()> tryAccept);

} // namespace ws::ui
