#pragma once
// Shared pieces of the workbench tests: a throw-away data root, generated logger files, and a main
// window whose dialogs and questions are answered by the test instead of a person.
#include <QDialog>
#include <qcustomplot.h>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "import/sample_generator.h"
#include "support/temp_dir.h"
#include "ui/dialogs/import_file.h"
#include "ui/dialogs/function_extract_form.h"
#include "ui/dialogs/statistics.h"
#include "ui/main/main_form.h"
#include "ui/main/project_dialogs.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/startup.h"

namespace wstest {

namespace fs = std::filesystem;

// A data root with its layout, removed at the end of the test.
struct TempRoot {
    TempDir dir{"workbench"};
    fs::path root = dir / "home";
    TempRoot() { ws::ui::PrepareDataRoot(root); }
};

// A generated logger recording (temperature and depth by default).
inline fs::path MakeSample(const fs::path& file, int64_t points, std::vector<ws::SampleChannelKind> channels = {},
                           double interval = 60) {
    ws::SampleOptions o;
    o.Points = points;
    if (!channels.empty()) o.Channels = channels;
    o.IntervalSeconds = interval;
    ws::WriteSampleDat(file, o);
    return file;
}

// Answers for a main window: dialogs are confirmed the way their OK buttons do it, questions take the
// scripted answers (then the default), input boxes keep their proposed text, messages are only logged.
struct Answers {
    std::deque<ws::DialogButton> Buttons;
    std::deque<std::optional<std::string>> Inputs;
    bool ConfirmDialogs = true;
    int DialogsSeen = 0;
    // Runs on every dialog before it is answered: the test fills it in the way a user would.
    std::function<void(QDialog*)> BeforeConfirm;

    void Install(ws::ui::TMainForm& w) {
        ws::ui::TQtUserInterface& ui = w.Ui();
        ui.SetQuiet(true);
        ui.SetResponder([this](const ws::UserMessage&, const ws::QuestionButtons& b) -> std::optional<ws::DialogButton> {
            if (b.Buttons.size() <= 1) return ws::DialogButton::Ok;
            if (Buttons.empty()) return b.Default;
            const ws::DialogButton a = Buttons.front();
            Buttons.pop_front();
            return a;
        });
        ui.SetInputResponder([this](const std::string&, const std::string&, const std::string& value)
                                 -> std::optional<std::optional<std::string>> {
            if (Inputs.empty()) return std::optional<std::string>(value);
            auto a = Inputs.front();
            Inputs.pop_front();
            return a;
        });
        ui.SetDialogResponder([this](QDialog* d) -> std::optional<int> {
            ++DialogsSeen;
            if (BeforeConfirm) BeforeConfirm(d);
            if (!ConfirmDialogs) return QDialog::Rejected;
            // Confirmed only the way their OK buttons allow it.
            if (auto* e = qobject_cast<ws::ui::TFunctionExtractForm*>(d))
                return e->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
            if (auto* st = qobject_cast<ws::ui::TStatistics*>(d))
                return st->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
            if (auto* imp = qobject_cast<ws::ui::TImportFile*>(d))
                return imp->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
            if (auto* sfp = qobject_cast<ws::ui::TNewSFP*>(d)) return sfp->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
            if (auto* mfp = qobject_cast<ws::ui::TNewMFP*>(d)) return mfp->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
            // A disabled OK button cannot be pressed.
            if (auto* box = d->findChild<QDialogButtonBox*>())
                if (QPushButton* ok = box->button(QDialogButtonBox::Ok); ok && !ok->isEnabled()) return QDialog::Rejected;
            return QDialog::Accepted;
        });
    }
};

// Texts of the messages the window showed, joined by newlines.
inline QString Messages(ws::ui::TMainForm& w) {
    QStringList list;
    for (const ws::UserMessage& m : w.Ui().MessageLog())
        list << QString::fromStdString(m.Caption + ": " + m.Text);
    return list.join(QLatin1Char('\n'));
}

// Entries in a chart's legend (its grid counts empty cells as items too).
inline int LegendEntries(const QCustomPlot* plot) {
    int n = 0;
    for (int i = 0; i < plot->legend->itemCount(); ++i) n += plot->legend->item(i) ? 1 : 0;
    return n;
}

// The text of a PDF file as pdftotext (Debian package poppler-utils) reads it; says so when the tool
// is missing, so a check on the text fails with the reason.
inline QString PdfText(const fs::path& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return QStringLiteral("(pdftotext is not installed: install poppler-utils)");
    QProcess p;
    p.start(tool, {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace wstest
