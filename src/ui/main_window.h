#pragma once
// The workbench's main window: a multiple-document area holding chart windows.
#include <QMainWindow>

class QMdiArea;

namespace ws::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return mdi_; }

public slots:
    // Reads a logger DAT file and shows its channels in a chart window; false with a message on failure.
    bool OpenDatFile(const QString& fileName);

private slots:
    void OnFileOpen();

private:
    QMdiArea* mdi_;
};

} // namespace ws::ui
