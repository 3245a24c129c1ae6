// "Unit settings" from Settings > Units: a group and a unit added as a user does it (popup entries,
// typed texts, the save question answered, OK), written to the data root's units.ini, and there for a
// new main window on the same data root; refusals keep the window's edits and say why.
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "core/data_root.h"
#include "model/signal_definition_manager.h"
#include "support/workbench_fixture.h"
#include "ui/dialogs/signal_definition_editor_form.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {

void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

void PressOk(QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

QStringList Children(const QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i) out << item->child(i)->text(0);
    return out;
}

QTreeWidgetItem* GroupNode(QTreeWidget* tree, const QString& name) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == name) return tree->topLevelItem(i);
    return nullptr;
}

} // namespace

class TestSignalDefinitionEditor : public QObject {
    Q_OBJECT
private slots:
    void init() { SetSignalDefinitionManager(std::make_unique<tSignalDefinitionManager>()); }
    void cleanup() { SetSignalDefinitionManager(nullptr); }

    void addedUnitIsThereForANewMainWindow() {
        const int builtInGroups = tSignalDefinitionManager().GetGroupCount();  // 19 built-in groups
        wstest::Workbench wb(wstest::Workbench::Hidden);
        {
            // Start-up wrote the missing catalogue file.
            QVERIFY(fs::is_regular_file(UnitsFilePath(wb.root)));
            QVERIFY(wb.w.Command(Cmd::Units)->isEnabled());
            wb.a.Buttons = {DialogButton::Yes};  // "Save changes?" when "New Unit" leaves the typed group
            bool seen = false;
            wb.a.BeforeConfirm = [&](QDialog* d) {
                auto* f = qobject_cast<TSignalDefinitionEditorForm*>(d);
                QVERIFY(f);
                seen = true;
                QCOMPARE(f->windowTitle(), QStringLiteral("Unit settings"));
                QTreeWidget* tree = f->Tree();
                QCOMPARE(tree->topLevelItemCount(), builtInGroups);
                QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Temperature"));
                QCOMPARE(Children(tree->topLevelItem(0)),
                         (QStringList{"Celsius", "Kelvin", "Fahrenheit"}));
                // The first group is shown, built in: read-only and not deletable.
                QCOMPARE(f->GroupName()->text(), QStringLiteral("Temperature"));
                QCOMPARE(f->GroupSymbol()->text(), QStringLiteral("T"));
                QVERIFY(f->GroupName()->isReadOnly());
                QCOMPARE(f->Palette()->Colors().size(), size_t(5));
                QVERIFY(!f->DeleteAction()->isEnabled());

                f->NewGroupAction()->trigger();
                QCOMPARE(tree->topLevelItemCount(), builtInGroups + 1);
                QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Not saved"));
                QVERIFY(!f->NewGroupAction()->isEnabled());  // one unsaved group at a time
                QVERIFY(!f->NewUnitAction()->isEnabled());   // not below an unsaved group
                Type(f->GroupName(), QStringLiteral("Water chemistry"));
                Type(f->GroupSymbol(), QStringLiteral("W"));
                f->Palette()->SetCellColor(3, 0x0000FF);  // red appended after the three default cells
                QVERIFY(f->Changed());
                // Leaving the node asks; Yes stores the group.
                tree->setCurrentItem(tree->topLevelItem(0));
                QVERIFY(!f->Changed());
                QCOMPARE(f->GroupName()->text(), QStringLiteral("Temperature"));
                QTreeWidgetItem* stored = tree->topLevelItem(builtInGroups);
                QCOMPARE(stored->text(0), QStringLiteral("Water chemistry"));
                tree->setCurrentItem(stored);
                QCOMPARE(f->GroupSymbol()->text(), QStringLiteral("W"));
                QVERIFY(f->NewGroupAction()->isEnabled());
                QVERIFY(f->DeleteAction()->isEnabled());
                QVERIFY(f->NewUnitAction()->isEnabled());
                f->NewUnitAction()->trigger();
                QVERIFY(!f->NewUnitAction()->isEnabled());  // one unsaved unit per group
                QTreeWidgetItem* group = GroupNode(tree, QStringLiteral("Water chemistry"));
                QVERIFY(group);
                QCOMPARE(Children(group), QStringList{"Not saved"});
                Type(f->UnitName(), QStringLiteral("Dissolved oxygen"));
                Type(f->UnitShort(), QStringLiteral("DO"));
                Type(f->UnitSymbol(), QStringLiteral("mg/l"));
                PressOk(d);
                QCOMPARE(Children(group), QStringList{"Dissolved oxygen"});
                QVERIFY(f->SelectedUnit());
                QCOMPARE(f->SelectedUnit()->GetSymbol(), std::string("mg/l"));
            };
            wb.w.Command(Cmd::Units)->trigger();
            QVERIFY(seen);
            QVERIFY(wb.a.Buttons.empty());
            // The one question, asked when the typed group was left; no error came up.
            QCOMPARE(wstest::Messages(wb.w), QStringLiteral("Save changes?: Do you want to save the changes you made?"));
            // The colour texts of the file: the standard names where a colour has one, else $00BBGGRR.
            const std::string file = wstest::ReadAll(UnitsFilePath(wb.root));
            QVERIFY(file.find("[group]\r\ngroup name=Water chemistry\r\ngroup symbol=W\r\n"
                              "group color=clBlack\r\ngroup color=$00999999\r\ngroup color=$00666666\r\n"
                              "group color=clRed\r\n[unit]\r\nunit name=Dissolved oxygen\r\nunit short=DO\r\n"
                              "unit symbol=mg/l\r\n") != std::string::npos);
            wb.w.close();
        }
        // A new program: a fresh catalogue and a main window on the same data root.
        SetSignalDefinitionManager(std::make_unique<tSignalDefinitionManager>());
        TMainForm w(wb.root);
        tSignalDefinitionManager& m = SignalDefinitionManager();
        QCOMPARE(m.GetGroupCount(), builtInGroups + 1);
        const SignalUnitGroupPtr g = m.GetGroup(builtInGroups);
        QCOMPARE(g->GetName(), std::string("Water chemistry"));
        QCOMPARE(g->GetColorCount(), 4);
        QCOMPARE(g->GetColor(3), 0x0000FFu);
        QCOMPARE(g->GetUnitCount(), 1);
        QCOMPARE(g->GetUnit(0)->GetShortName(), std::string("DO"));
    }

    void refusedNamesKeepTheEditsAndDeleteRemovesTheUsersUnit() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        const int builtInGroups = SignalDefinitionManager().GetGroupCount();
        wb.a.Buttons = {DialogButton::Yes};  // stores the typed group when "New Unit" is chosen
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* f = qobject_cast<TSignalDefinitionEditorForm*>(d);
            QVERIFY(f);
            f->NewGroupAction()->trigger();
            Type(f->GroupName(), QStringLiteral("Tide"));
            QVERIFY(f->NewUnitAction()->isEnabled());  // typed: the group is stored first
            f->NewUnitAction()->trigger();
            QTreeWidgetItem* tide = f->Tree()->topLevelItem(builtInGroups);
            QCOMPARE(tide->text(0), QStringLiteral("Tide"));
            Type(f->UnitName(), QStringLiteral("Level"));
            PressOk(d);
            QCOMPARE(Children(tide), QStringList{"Level"});
            // A second unit of the same name is refused: the message comes up, the node stays unsaved.
            f->NewUnitAction()->trigger();
            Type(f->UnitName(), QStringLiteral("Level"));
            PressOk(d);
            QVERIFY(f->Changed());
            QCOMPARE(Children(tide), (QStringList{"Level", "Not saved"}));
            QVERIFY(wstest::Messages(wb.w).endsWith(
                QStringLiteral("Unit settings: The unit group \"Tide\" has a unit named \"Level\" already")));
            // Deleting the unsaved node, then the stored unit.
            f->DeleteAction()->trigger();
            QCOMPARE(Children(tide), QStringList{"Level"});
            f->Tree()->setCurrentItem(tide->child(0));
            QVERIFY(f->DeleteAction()->isEnabled());
            f->DeleteAction()->trigger();
            QCOMPARE(tide->childCount(), 0);
            // A built-in unit cannot be deleted.
            f->Tree()->setCurrentItem(f->Tree()->topLevelItem(0)->child(0));
            QVERIFY(f->UnitName()->isReadOnly());
            QVERIFY(!f->DeleteAction()->isEnabled());
        };
        wb.w.Command(Cmd::Units)->trigger();
        tSignalDefinitionManager fresh;
        fresh.LoadFile(UnitsFilePath(wb.root));
        QCOMPARE(fresh.GetGroupCount(), builtInGroups + 1);
        QCOMPARE(fresh.GetGroup(builtInGroups)->GetName(), std::string("Tide"));
        QCOMPARE(fresh.GetGroup(builtInGroups)->GetUnitCount(), 0);
        QCOMPARE(fresh.GetGroup(0)->GetUnit(0)->GetName(), std::string("Celsius"));
    }
};

QTEST_MAIN(TestSignalDefinitionEditor)
#include "signal_definition_editor_test.moc"
