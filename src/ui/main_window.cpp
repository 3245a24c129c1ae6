/*
 * Main window with File > Open and a Window menu for the document area. Opening a DAT file loads
 * it into a tDATChartData object. That object is handed to a chart subwindow that owns it, so the
 * plotted points stay valid while the subwindow lives.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include <memory>

#include "core/errors.h"
#include "import/dat_chart_data.h"
#include "ui/signal_plot_widget.h"

namespace ws::ui {

namespace {

// Keeps the document alive as long as its window shows the points.
class DatChartWindow : public SignalPlotWidget {
public:
    // Each PlotSignal points into doc_'s arrays rather than holding the values, so doc_ must live
    // as long as the widget; owning it as a member ensures that.
    DatChartWindow(std::unique_ptr<tDATChartData> doc, QWidget* parent) : SignalPlotWidget(parent), doc_(std::move(doc)) {
        std::vector<PlotSignal> list;
        for (int32_t i = 0; i < doc_->ChannelCount(); ++i) {
            PlotSignal s;
            s.points = &doc_->Points().GetArray(i);
            if (const TSignalDefinition* def = doc_->Definition(i)) {
                s.name = QString::fromStdString(def->ShortCaption());
                s.axisCaption = QString::fromStdString(def->AxisCaption());
                s.colorBgr = def->Color();
                s.inverted = def->Inverted;
            } else {
                // A channel without a definition is named by its one-based number, so channel
                // index 0 shows as "Channel 1".
                s.name = s.axisCaption = QStringLiteral("Channel %1").arg(i + 1);
            }
            list.push_back(s);
        }
        SetSignals(list);
    }

private:
    std::unique_ptr<tDATChartData> doc_;
};

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("Wavesifter"));
    setCentralWidget(mdi_);
    setAcceptDrops(true);
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open..."), this, &MainWindow::OnFileOpen);
    open->setShortcut(QKeySequence::Open);
    file->addSeparator();
    // closeAllWindows closes the top-level windows, this one included.
    file->addAction(tr("E&xit"), qApp, &QApplication::closeAllWindows);
    QMenu* window = menuBar()->addMenu(tr("&Window"));
    window->addAction(tr("&Tile"), mdi_, &QMdiArea::tileSubWindows);
    window->addAction(tr("&Cascade"), mdi_, &QMdiArea::cascadeSubWindows);
    statusBar()->showMessage(tr("Ready"));
    resize(1000, 650);
}

void MainWindow::OnFileOpen() {
    QString name = QFileDialog::getOpenFileName(this, tr("Open logger file"), QString(),
                                                tr("Logger data files (*.DAT *.dat);;All files (*)"));
    if (!name.isEmpty()) OpenDatFile(name);
}

bool MainWindow::OpenDatFile(const QString& fileName) {
    auto doc = std::make_unique<tDATChartData>();
    try {
        // The cursor is restored on both the success and the exception path; if Load throws, no
        // window is created.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        doc->Load(fileName.toStdString(), true);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, tr("Wavesifter"), QString::fromStdString(e.what()));
        return false;
    }
    // Skipped lines are only reported in the status bar; the file still opens.
    if (doc->SkippedLines() > 0)
        statusBar()->showMessage(tr("%1 lines skipped while reading %2").arg(doc->SkippedLines()).arg(fileName));
    // addSubWindow gives the chart its parent. WA_DeleteOnClose destroys the subwindow and the
    // chart on close, and with them the document.
    auto* chart = new DatChartWindow(std::move(doc), nullptr);
    QMdiSubWindow* sub = mdi_->addSubWindow(chart);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(QFileInfo(fileName).fileName());
    sub->resize(800, 450);
    sub->show();
    return true;
}

} // namespace ws::ui
