#pragma once
// The scatter window (TScatterChartForm): point series drawn without lines, as a two-dimensional chart
// ("Scatter 2D", "Scatter A/B", "Scatter B/A") or as a turnable three-dimensional view ("Scatter 3D").
#include <QWidget>

#include <vector>

#include "statistics/scatter_points.h"

class QCustomPlot;

namespace ws::ui {

class TMainForm;
class TScatter3DView;

class TScatterChartForm : public QWidget {
    Q_OBJECT
public:
    // Two dimensions: one point series per entry, each with its title and colour.
    TScatterChartForm(const QString& caption, std::vector<TScatterSeries> series, const QString& xTitle,
                      const QString& yTitle, QWidget* parent = nullptr);
    // Three dimensions.
    TScatterChartForm(const QString& caption, TScatterSeries points, const QStringList& axisTitles,
                      QWidget* parent = nullptr);

    QCustomPlot* Plot() const { return plot_; }
    TScatter3DView* View3D() const { return view3d_; }

private:
    QCustomPlot* plot_ = nullptr;
    TScatter3DView* view3d_ = nullptr;
};

// Shows the form as a child window of the main window.
TScatterChartForm* ShowScatterWindow(TMainForm& main, TScatterChartForm* form);

} // namespace ws::ui
