// The channel definition dialog of the text import, opened from a value column of "Import File to New
// SFP Project": the status line and OK follow the fields, "<-" opens the unit settings and selects
// the unit chosen there, and OK gives the column its unit, decimals and axis.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "app/unit_catalogue.h"
#include "core/data_root.h"
#include "model/signal_definition_manager.h"
#include "model/signal_unit_group.h"
#include "support/temp_dir.h"
#include "ui/dialogs/import_channel_definition_window.h"
#include "ui/dialogs/import_file.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {

// Runs check on the channel definition dialog once it is up (modal), before the caller's exec returns.
void WhenShown(const std::function<void(TImportChannelDefinitionWindow&)>& check) {
    QTimer::singleShot(0, [check] {
        auto* w = qobject_cast<TImportChannelDefinitionWindow*>(QApplication::activeModalWidget());
        QVERIFY(w);
        check(*w);
        if (w->isVisible()) w->reject();  // a failed check must not leave the dialog running
    });
}

SignalUnitPtr FirstUnit() { return SignalDefinitionManager().GetGroup(0)->GetUnit(0); }

} // namespace

class TestImportChannelDefinition : public QObject {
    Q_OBJECT
private slots:
    void init() { SetSignalDefinitionManager(std::make_unique<tSignalDefinitionManager>()); }
    void cleanup() { SetSignalDefinitionManager(nullptr); }

    void defineChannelGivesTheColumnItsUnitDecimalsAndAxis() {
        wstest::TempDir dir("channel-definition");
        TImportFile f(SignalDefinitionManager(), [&](const std::string& n) { return dir.path() / (n + ".SFP"); },
                      [] { return false; });
        // "<-": the unit settings add "Water chemistry / Dissolved oxygen" and select it there.
        int edits = 0;
        SignalUnitPtr added;
        f.SetUnitEditor([&](const SignalUnitPtr& selected) {
            ++edits;
            [&] { QCOMPARE(selected, FirstUnit()); }();  // the panel's unit is selected in the settings
            TUnitCatalogueEditor editor = DataRootUnitCatalogue(dir.path());
            const TUnitCatalogueResult g = editor.StoreGroup({-1, "Water chemistry", "W", {}});
            const TUnitCatalogueResult u = editor.StoreUnit({g.GroupIndex, -1, "Dissolved oxygen", "DO", "mg/l"});
            added = SignalDefinitionManager().GetGroup(u.GroupIndex)->GetUnit(u.UnitIndex);
            return added;
        });
        f.ChannelSpin()->setValue(2);
        QCOMPARE(f.Channels()->rowCount(), 2);
        QCOMPARE(f.RowUnit(1), FirstUnit());  // the first unit is proposed

        f.Channels()->setCurrentCell(1, 0);
        bool checked = false;
        WhenShown([&](TImportChannelDefinitionWindow& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Channel 2"));
            QCOMPARE(w.Group()->title(), QStringLiteral("Define Channel 2"));
            QCOMPARE(w.GetUnit(), FirstUnit());
            QCOMPARE(w.DecimalsEdit()->text(), QStringLiteral("4"));  // the row's decimals
            QVERIFY(!w.InvertedCheck()->isChecked());
            QCOMPARE(w.Status()->text(), QStringLiteral("Status: OK"));
            // The status follows the decimals text, in this order of checks.
            const struct {
                const char* text;
                const char* status;
            } cases[] = {{"", "Err: # decimals missing"},
                         {"x2", "Err: Non-numeric # decimals"},
                         {"1,5", "Err: Non-numeric # decimals"},
                         {"16", "Err: # decimals from 0 to 15"},
                         {"2", "Status: OK"}};
            for (const auto& c : cases) {
                w.DecimalsEdit()->setText(QString::fromUtf8(c.text));
                QCOMPARE(w.Status()->text(), QString::fromUtf8(c.status));
                QCOMPARE(w.OkButton()->isEnabled(), QByteArray(c.status) == "Status: OK");
            }
            QVERIFY(w.UnitPanel()->EditButton());
            QTest::mouseClick(w.UnitPanel()->EditButton(), Qt::LeftButton);
            QCOMPARE(edits, 1);
            QVERIFY(added);
            QCOMPARE(w.GetUnit(), added);
            QCOMPARE(w.UnitPanel()->List()->currentText(), QStringLiteral("Dissolved oxygen"));
            w.InvertedCheck()->setChecked(true);
            checked = true;
            QTest::mouseClick(w.OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(f.DefineButton(), Qt::LeftButton);
        QVERIFY(checked);

        // The row took the dialog's choices; the other row kept its own and lists the new unit too.
        QCOMPARE(f.RowUnit(1), added);
        QCOMPARE(qobject_cast<QSpinBox*>(f.Channels()->cellWidget(1, 2))->value(), 2);
        QVERIFY(qobject_cast<QCheckBox*>(f.Channels()->cellWidget(1, 3))->isChecked());
        QCOMPARE(f.RowUnit(0), FirstUnit());
        auto* first = qobject_cast<QComboBox*>(f.Channels()->cellWidget(0, 1));
        QVERIFY(first->findData(QStringLiteral("Dissolved oxygen")) >= 0);
        const TTextImportRequest r = f.Request();
        QCOMPARE(r.Channels.size(), size_t{2});
        QCOMPARE(r.Channels[1].Unit, added);
        QCOMPARE(r.Channels[1].Decimals, 2);
        QVERIFY(r.Channels[1].Inverted);
        QVERIFY(!r.Channels[0].Inverted);
        // The unit settings wrote the unit to the data root's catalogue file.
        QVERIFY(fs::is_regular_file(UnitsFilePath(dir.path())));
    }

    void cancelLeavesTheColumnAndADoubleClickOpensTheDialog() {
        wstest::TempDir dir("channel-definition");
        TImportFile f(SignalDefinitionManager(), [&](const std::string& n) { return dir.path() / (n + ".SFP"); },
                      [] { return false; });
        bool shown = false;
        WhenShown([&](TImportChannelDefinitionWindow& w) {
            shown = true;
            QCOMPARE(w.windowTitle(), QStringLiteral("Channel 1"));
            QVERIFY(!w.UnitPanel()->EditButton());  // no unit settings to open: no "<-"
            w.DecimalsEdit()->setText(QStringLiteral("7"));
            w.InvertedCheck()->setChecked(true);
            w.reject();
        });
        emit f.Channels()->cellDoubleClicked(0, 0);
        QVERIFY(shown);
        QCOMPARE(qobject_cast<QSpinBox*>(f.Channels()->cellWidget(0, 2))->value(), 4);
        QVERIFY(!qobject_cast<QCheckBox*>(f.Channels()->cellWidget(0, 3))->isChecked());
        QCOMPARE(f.RowUnit(0), FirstUnit());
    }
};

QTEST_MAIN(TestImportChannelDefinition)
#include "import_channel_definition_test.moc"
