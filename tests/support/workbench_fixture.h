#pragma once
// A workbench for the window tests: a main window on a throw-away data root whose dialogs and
// questions the test answers, and generated logger files beside the data root to open in it.
#include <QList>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ui_test_util.h"
#include "ui/charts/master_chart_form.h"
#include "ui/main/main_form.h"

namespace wstest {

struct Workbench {
    enum Visibility { Hidden, Shown };

    TempRoot data;
    const fs::path root = data.root;
    ws::ui::TMainForm w{root};
    Answers a;

    explicit Workbench(Visibility visibility = Shown) {
        a.Install(w);
        if (visibility == Shown) w.show();
    }

    // A generated logger file (temperature and depth by default) in the folder of the data root.
    fs::path Sample(const std::string& name, int64_t points, std::vector<ws::SampleChannelKind> channels = {},
                    double interval = 60) const {
        return MakeSample(root.parent_path() / name, points, std::move(channels), interval);
    }
    // The same, handed over to the window as a double click in the file manager does: it becomes a
    // project with its data window and the signal chart of signal 0.
    fs::path OpenSample(const std::string& name, int64_t points, double interval = 60) {
        const fs::path file = Sample(name, points, {}, interval);
        w.OpenHandedOverFile(QString::fromStdString(file.string()));
        return file;
    }
};

// The window's chart windows of one class, in the order they were opened.
template <class W>
QList<W*> WindowsOf(ws::ui::TMainForm& w) {
    QList<W*> out;
    for (ws::ui::TMasterChartForm* c : w.ChartWindows())
        if (auto* x = qobject_cast<W*>(c)) out.append(x);
    return out;
}

} // namespace wstest
