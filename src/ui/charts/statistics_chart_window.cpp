/*
 * Builds the statistics chart window, with one series per statistic of the document. StyleOf maps
 * a statistic's name to an axis place, a custom axis title and an optional fixed colour.
 * BuildChart first collects the custom axes the statistics need and creates them in
 * CustomAxisTitles order. It then adds each series on its axis and finishes with a hidden
 * reference series that carries the cursor. UpdateCaption combines CaptionPrefix, the project and
 * file names, and SubTitleOf into the window titles.
 */
#include "ui/charts/statistics_chart_window.h"

#include <QStringList>

#include <map>

#include "charts/statistics_chart_data.h"
#include "project/wavesifter_project.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// BuildChart adds a custom axis only while the plot holds fewer than this many.
constexpr int MaxCustomAxes = 5;
} // namespace

// The order here is the order in which BuildChart creates the custom axes.
const QStringList& TStatisticsChartWindow::CustomAxisTitles() {
    static const QStringList titles{QStringLiteral("Energy"), QStringLiteral("Arb. units"), QStringLiteral("Total"),
                                    QStringLiteral("Range"), QStringLiteral("Percent")};
    return titles;
}

TStatisticsChartWindow::SeriesStyle TStatisticsChartWindow::StyleOf(const QString& name) {
    struct Entry {
        const char* Name;
        AxisPlace Place;
        const char* Custom;
        int Rgb;  // -1: the signal's own colour
    };
    // Rgb holds 0xRRGGBB. QColor built from a QRgb is opaque, so every fixed colour is drawn fully
    // opaque.
    static const Entry table[] = {
        {"Max", AxisPlace::Left, "", 0xFF0000},
        {"Min", AxisPlace::Left, "", 0xFF80FF},
        {"Mean", AxisPlace::Left, "", 0xFF8040},
        {"Mode", AxisPlace::Left, "", 0x800080},
        {"Std. dev.", AxisPlace::Left, "", 0x0000FF},
        {"Points", AxisPlace::Right, "", 0x000000},
        {"Energy", AxisPlace::Custom, "Energy", 0xAA5500},
        {"Kurtosis", AxisPlace::Custom, "Arb. units", 0x008000},
        {"Skewness", AxisPlace::Custom, "Arb. units", 0x808000},
        {"Occurrences", AxisPlace::Right, "", 0x000000},
        {"Median", AxisPlace::Left, "", 0x000080},
        {"Total", AxisPlace::Custom, "Total", 0xAA5500},
        {"Range", AxisPlace::Custom, "Range", 0x0080FF},
        {"Middle", AxisPlace::Left, "", -1},
        {"Rel. Dur.", AxisPlace::Custom, "Percent", 0x008000},
        {"RSD", AxisPlace::Custom, "Percent", 0x008080},
        {"Variance", AxisPlace::Left, "", 0x800000},
    };
    // Names must match exactly, case included. An unknown name returns the default style, whose
    // place is Unknown.
    for (const Entry& e : table)
        if (name == QLatin1String(e.Name)) {
            SeriesStyle s;
            s.Place = e.Place;
            s.CustomAxis = e.Custom;
            // Entries with -1, such as "Middle", leave Color empty.
            if (e.Rgb >= 0) s.Color = QColor(QRgb(static_cast<unsigned>(e.Rgb)));
            return s;
        }
    return {};
}

QString TStatisticsChartWindow::CaptionPrefix(TFileKind kind) {
    switch (kind) {
        case TFileKind::STE: return QStringLiteral("Event Periodic ");
        case TFileKind::STP: return QStringLiteral("Pattern Periodic ");
        case TFileKind::STO: return QStringLiteral("Overlay ");
        default: return {};
    }
}

QString TStatisticsChartWindow::SubTitleOf(const TStatisticsChartData& document) {
    QString text = Q(document.DataDescription());
    // Overlay statistics keep no period (period type 0): they are not periodic.
    if (document.PeriodUnit() != TPeriodUnit::Undefined) {
        if (!text.isEmpty()) text += QStringLiteral(" / ");
        text += QStringLiteral("Period: ") + Q(document.PeriodText());
    }
    return text;
}

TStatisticsChartWindow::TStatisticsChartWindow(TMainForm& main, TStatisticsChartData* document,
                                               std::unique_ptr<TWavesifterResultData> owned)
    : TChartChild(main, document, std::move(owned), ChartDocumentTag{}), statistics_(document) {}

uint16_t TStatisticsChartWindow::CommandCapabilities() const {
    using namespace capability;
    return EventAnalysis | DatToSignal;
}

void TStatisticsChartWindow::BuildChart() {
    // Taking the smaller count keeps every index valid for both the point arrays and the
    // definitions.
    const int32_t n = std::min(signal_->ArrayCount(), signal_->DefinitionCount());
    // Which custom axes the chart needs; they are made in their fixed order so each keeps its place.
    std::map<QString, QCPAxis*> custom;
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = signal_->Definition(i);
        const SeriesStyle style = StyleOf(d ? Q(d->Description) : QString());
        if (style.Place == AxisPlace::Custom) custom[QString::fromLatin1(style.CustomAxis)] = nullptr;
    }
    for (const QString& title : CustomAxisTitles()) {
        auto it = custom.find(title);
        // Titles no statistic uses are skipped. A title whose axis cannot be added keeps a null
        // entry, and its series then falls through to the left axis below without titling it.
        if (it == custom.end() || plot_->CustomAxes().size() >= MaxCustomAxes) continue;
        QCPAxis* axis = plot_->AddCustomAxis();
        axis->setVisible(true);
        axis->setLabel(title);
        it->second = axis;
    }

    bool leftTitled = false;
    int firstLeft = -1;
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = signal_->Definition(i);
        const QString name = d ? Q(d->Description) : QString();
        const SeriesStyle style = StyleOf(name);
        QCPAxis* axis = plot_->yAxis;
        // Every right-axis series relabels the right axis, so the last one among "Points" and
        // "Occurrences" sets the label.
        if (style.Place == AxisPlace::Right) {
            axis = plot_->yAxis2;
            axis->setVisible(true);
            axis->setLabel(name);  // "Points" or "Occurrences"
        } else if (style.Place == AxisPlace::Custom && custom[QString::fromLatin1(style.CustomAxis)]) {
            axis = custom[QString::fromLatin1(style.CustomAxis)];
        } else if (style.Place == AxisPlace::Left && !leftTitled && d) {
            plot_->yAxis->setLabel(Q(d->AxisCaption()));
            plot_->yAxis->setRangeReversed(d->Inverted);
            leftTitled = true;
        }
        // The colour is chosen in order: the table's fixed colour, then the definition's colour,
        // then dark gray.
        const QColor color = style.Color ? *style.Color : d ? FromBgr(d->Color()) : QColor(Qt::darkGray);
        TSignalPlottable* s = plot_->AddSeries(&signal_->PointArray(i), axis, name, color);
        s->setObjectName(name);
        if (style.Place == AxisPlace::Unknown) {
            // Kept so the table and "Active Series" still list it.
            s->setVisible(false);
            s->removeFromLegend();
        }
        if (style.Place == AxisPlace::Left && firstLeft < 0) firstLeft = i;
    }
    // The cursor follows this hidden, legend-less series rather than any statistic.
    TSignalPlottable* reference = plot_->AddSeries(&reference_, plot_->yAxis, QStringLiteral("Reference"), Qt::gray);
    reference->setVisible(false);
    reference->removeFromLegend();
    plot_->SetCursorSeries(reference);

    // Fifteen statistics share few colours: the legend (below the chart) tells them apart.
    plot_->legend->setFont(QFont(font().family(), 8));
    // Horizontal grid lines start on, along the left axis.
    horizontalGridSeries_ = firstLeft >= 0 ? firstLeft : (n > 0 ? 0 : -1);
    plot_->yAxis->grid()->setVisible(true);
}

QString TStatisticsChartWindow::ColumnTitleOf(int32_t i) const {
    const TSignalDefinition* d = signal_->Definition(i);
    // An empty description falls back to the base class title.
    return d && !d->Description.empty() ? Q(d->Description) : TChartChild::ColumnTitleOf(i);
}

void TStatisticsChartWindow::UpdateCaption() {
    const QString file = FileNameOf();
    // For an STE document and file F, the window title is "Event Periodic Statistics Chart (F)".
    setWindowTitle(CaptionPrefix(signal_->Kind()) + QStringLiteral("Statistics Chart (") + file + QLatin1Char(')'));
    const TWavesifterProject* project = signal_->Project();
    const QString projectFile = project ? QPath(project->FileName().filename()) : QString();
    SetDocumentTitle(projectFile + QStringLiteral(" - Statistics chart ") + QStringLiteral(" - ") + file);
    plot_->SetSubTitle(SubTitleOf(*statistics_));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace ws::ui
