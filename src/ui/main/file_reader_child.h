#pragma once
// The text viewer: a child window of the main window showing one file read-only, captioned with the
// file's path. A text file is read in chunks between events, so a large file never holds up the
// window; a binary chart file is shown as its description (what `info` prints), not as raw bytes.
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>

class QMdiSubWindow;
class QPlainTextEdit;
class QPrinter;
class QTimer;

namespace ws::ui {

class TMainForm;

class TFileReaderChild : public QWidget {
    Q_OBJECT
public:
    explicit TFileReaderChild(QWidget* parent = nullptr);
    ~TFileReaderChild() override;

    // Starts showing the file. ws::Error naming the file when it cannot be opened or described.
    void Load(const std::filesystem::path& path);
    // True once the whole file is in the window.
    bool Loaded() const { return !in_; }
    // Reads what is left right away (printing needs the whole text).
    void FinishLoading();
    bool ShowsDescription() const { return description_; }
    const std::filesystem::path& Path() const { return path_; }
    // Set by any change of the text, which cannot happen while the viewer is read-only.
    bool Changed() const { return changed_; }
    QPlainTextEdit* Editor() const { return edit_; }

    // The report printed: the selection when there is one, else the whole text, as lines (split at
    // CR LF, LF or CR, leading tabs kept). Every line is printed; long lines wrap.
    QStringList PrintLines();
    // Pages of the report: the caption and the program version, then the lines.
    void PrintTo(QPrinter* printer);
    bool PrintToPdf(const QString& fileName);
    // "Print": the report in a print preview.
    void PrintPreview();

    static TFileReaderChild* FromSubWindow(QMdiSubWindow* sub);

signals:
    void LoadFinished();

private:
    void LoadChunk();

    QPlainTextEdit* edit_;
    QTimer* timer_;
    std::filesystem::path path_;
    std::unique_ptr<std::ifstream> in_;
    bool afterCr_ = false;  // the last chunk ended in CR: a leading LF of the next belongs to it
    bool description_ = false;
    bool loading_ = false;
    bool changed_ = false;
};

// Opens a viewer for the file in the main window and starts loading it; the main window follows its
// activation and closing. ws::Error when the file cannot be read (no viewer is left open then).
TFileReaderChild* OpenTextViewer(TMainForm& main, const std::filesystem::path& path);

} // namespace ws::ui
