/*
 * Shows a file read-only as text in a sub-window of the main form's MDI area and prints it. For a
 * chart file, Load shows a description of the chart instead of its bytes. Otherwise it opens a
 * stream that LoadChunk reads 256 KiB at a time: the first chunk at once, the rest from a
 * zero-interval timer so the window stays responsive. FinishLoading drains the stream
 * synchronously before printing, and OpenTextViewer creates the viewer, docks it and keeps the
 * main window refreshed when it closes.
 */
#include "ui/main/file_reader_child.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/text_codec.h"
#include "services/chart_info.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_util.h"
#include "ui/main/startup.h"

namespace ws::ui {

namespace {
constexpr std::streamsize ChunkBytes = 256 * 1024;
}

TFileReaderChild::TFileReaderChild(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit_ = new QPlainTextEdit(this);
    edit_->setReadOnly(true);
    edit_->setUndoRedoEnabled(false);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(edit_);
    timer_ = new QTimer(this);
    // An interval of 0 fires on each pass of the event loop, so the file loads chunk by chunk
    // between user events.
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &TFileReaderChild::LoadChunk);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        // loading_ is raised around every programmatic change, so only other changes mark the
        // viewer as changed.
        if (!loading_) changed_ = true;
    });
    resize(640, 480);
}

TFileReaderChild::~TFileReaderChild() = default;

void TFileReaderChild::Load(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code ec;
    // The error_code form of is_regular_file reports failure through ec instead of throwing, so
    // both a missing path and a folder end up as this error.
    if (!std::filesystem::is_regular_file(path, ec)) throw Error("Cannot open file \"" + name + "\": no such file");
    path_ = path;
    setWindowTitle(QPath(path));
    loading_ = true;
    edit_->clear();
    loading_ = false;
    if (HasBinaryOpening(path)) {
        // A chart's bytes mean nothing to a reader: show what it holds.
        const std::string text = ChartFileDescription(path);
        loading_ = true;
        edit_->setPlainText(Q(text));
        loading_ = false;
        description_ = true;
        // Dropping the stream makes any pending timer call of LoadChunk return at once.
        // LoadFinished is emitted before Load returns.
        in_.reset();
        emit LoadFinished();
        return;
    }
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) throw Error("Cannot open file \"" + name + "\"");
    description_ = false;
    // afterCr_ carries a CR seen at the end of one chunk into the next, so a CR LF split across a
    // chunk boundary still makes one line end.
    afterCr_ = false;
    in_ = std::move(in);
    LoadChunk();  // the first screen at once
    // A file shorter than one chunk is finished by the call above and never starts the timer.
    if (in_) timer_->start();
}

void TFileReaderChild::LoadChunk() {
    if (!in_) return;
    std::string bytes(static_cast<size_t>(ChunkBytes), '\0');
    in_->read(bytes.data(), ChunkBytes);
    bytes.resize(static_cast<size_t>(in_->gcount()));
    // CR LF and a lone CR both end a line.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Both "a\r\nb" and "a\rb" become "a\nb"; an LF that does not follow a CR is kept.
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        text += c == '\r' ? '\n' : c;
    }
    if (!text.empty()) {
        loading_ = true;
        QTextCursor end(edit_->document());
        end.movePosition(QTextCursor::End);
        // The bytes are taken as Windows-1252 and converted before being appended at the end of
        // the document.
        end.insertText(Q(Cp1252ToUtf8(text)));
        loading_ = false;
    }
    // A short read marks the end. A file whose size is an exact multiple of 256 KiB ends on the
    // next call, which reads 0 bytes.
    if (bytes.size() < static_cast<size_t>(ChunkBytes)) {
        timer_->stop();
        in_.reset();
        edit_->moveCursor(QTextCursor::Start);
        emit LoadFinished();
    }
}

void TFileReaderChild::FinishLoading() {
    while (in_) LoadChunk();
}

QStringList TFileReaderChild::PrintLines() {
    FinishLoading();
    const QTextCursor cursor = edit_->textCursor();
    QString text = cursor.hasSelection() ? cursor.selectedText() : edit_->toPlainText();
    // A selection separates its lines with the paragraph separator.
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only a trailing empty piece after a final line end is dropped; an empty text still yields
    // one empty line.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();  // the file's last line end
    return lines;
}

void TFileReaderChild::PrintTo(QPrinter* printer) {
    QTextDocument doc;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    doc.setDefaultFont(font);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // long lines wrap, never get cut
    doc.setDefaultTextOption(option);
    // The printout starts with the window title, the program version and a blank line, followed by
    // the file's lines.
    QStringList all{windowTitle(), QStringLiteral("v") + Q(GetProgramVersion()), QString()};
    all += PrintLines();
    doc.setPlainText(all.join(QLatin1Char('\n')));
    doc.print(printer);
}

bool TFileReaderChild::PrintToPdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    PrintTo(&printer);
    // Success is judged only by the PDF file existing with a nonzero size after printing.
    return QFileInfo(fileName).size() > 0;
}

void TFileReaderChild::PrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for a repaint whenever it needs one, and each request prints the full text
    // again.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(p); });
    preview.exec();
}

TFileReaderChild* TFileReaderChild::FromSubWindow(QMdiSubWindow* sub) {
    return sub ? qobject_cast<TFileReaderChild*>(sub->widget()) : nullptr;
}

TFileReaderChild* OpenTextViewer(TMainForm& main, const std::filesystem::path& path) {
    auto viewer = std::make_unique<TFileReaderChild>();
    // The unique_ptr deletes the viewer if Load throws. Once loaded, it is released because the
    // sub-window takes over the widget and deletes it on close.
    viewer->Load(path);  // throws before any window shows
    TFileReaderChild* raw = viewer.release();
    QMdiSubWindow* sub = main.mdiArea()->addSubWindow(raw);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(raw->windowTitle());
    QPointer<TMainForm> owner(&main);
    // The QPointer skips the refresh when the main form is already gone by the time the viewer is
    // destroyed.
    QObject::connect(raw, &QObject::destroyed, &main, [owner] {
        if (owner) owner->RefreshMainWindow();
    });
    sub->show();
    main.mdiArea()->setActiveSubWindow(sub);
    main.RefreshMainWindow();
    return raw;
}

} // namespace ws::ui
