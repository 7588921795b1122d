// The cue window on the real panel, offscreen: editing in place through the
// table's editors, reordering by a drop, deleting and adding from the panel,
// each undone and redone; a bad show file changes nothing; save and open
// round trip with a backup; the standing-by cue highlighted and the running
// one marked; a warning mended with one click.
#include "platform/config.hpp"
#include "session/session.hpp"
#include "tests/show/show_fixture.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/colours.hpp"
#include "ui/cue_window.hpp"
#include "ui/widgets.hpp"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace test_support;
using show::CueList;
using test_show::make_cue;

namespace {

// The cue numbers in list order, so one comparison checks both which cues are there and how they
// are ordered.
QStringList numbers(const CueList &cues)
{
    QStringList out;
    for (const show::Cue &cue : cues.cues())
        out.append(cue.number);
    return out;
}

} // namespace

// Each test gets its own unit, panel, cue list, runner and window from init(), so edits and undo
// steps never carry over. Tests act through the window, its table or its model, then read the
// result back from the cue list.
class TestCueWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<UnitOnPty> m_unit;
    // Each object below is built on references to ones above it: the runner uses the form's
    // session and the cue list, the window uses the runner as well.
    std::unique_ptr<ui::Form1> m_form;
    std::unique_ptr<CueList> m_cues;
    std::unique_ptr<show::ShowRunner> m_runner;
    std::unique_ptr<ui::CueWindow> m_window;

    QAbstractItemModel *view() const { return m_window->table()->model(); }
    // Asks the model anew on each call, since a row holds another cue after a move, an insertion
    // or a deletion.
    QModelIndex at(int row, int column) const { return view()->index(row, column); }

private Q_SLOTS:
    void init()
    {
        m_unit = std::make_unique<UnitOnPty>(sim::Timing::Instant);
        m_form = load_panel(m_unit->port());
        m_cues = std::make_unique<CueList>(test_show::fixed_timing(1.0));
        // Each cue starts on the input the one before leaves on its LINE B (1 to 2, 2 to 3, 3 to
        // 1), so no cut on air is in the list until a test puts one there.
        m_cues->setShow({{make_cue("1", 8, 1, 2), make_cue("2", 10, 2, 3), make_cue("3", 15, 3, 1)}, {}});
        m_runner = std::make_unique<show::ShowRunner>(m_form->session(), *m_cues);
        m_window = std::make_unique<ui::CueWindow>(*m_cues, *m_runner, m_form->session());
        m_window->show();
        // The tests that type into the table need keyboard focus, which a widget has only in an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup()
    {
        // Users go before what they use: the window, then the runner, then the cue list, and the
        // form before the unit its session talks to.
        m_window.reset();
        m_runner.reset();
        m_cues.reset();
        m_form->close();
        m_form.reset();
        m_unit.reset();
    }

    // Through the editor the table opens, as the operator types.
    void editInPlaceThenUndo()
    {
        const QModelIndex cell = at(1, CueList::line_b);
        m_window->table()->setFocus();
        m_window->table()->setCurrentIndex(cell);
        m_window->table()->edit(cell);
        // An item view makes its editors children of the viewport, so the open spin box is found
        // there and not through the model.
        auto *editor = m_window->table()->viewport()->findChild<QSpinBox *>();
        QVERIFY(editor);
        QCOMPARE(editor->maximum(), 3); // only the inputs there are
        // Selects the old 3 so that the typed 1 replaces it; without this the digit would be added
        // beside it, and 31 or 13 is over the maximum.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("1"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(m_cues->cue(1).line_b, 1); // the editor hands its value over from a queued call
        QVERIFY(m_window->modified());
        m_window->undoStack()->undo();
        QCOMPARE(m_cues->cue(1).line_b, 3);
        m_window->undoStack()->redo();
        QCOMPARE(m_cues->cue(1).line_b, 1);
    }

    void editThatCannotBeIsRefused_data()
    {
        // Each row is one edit to the first cue, cue 1: the column, the value to set and a part of
        // the reason expected back. That is why the number 3 counts as taken, as the third cue has
        // it.
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("words");
        QTest::newRow("a number taken") << int(CueList::number) << QVariant(QStringLiteral("3")) << QByteArray("is taken by the 3");
        QTest::newRow("a number with a space") << int(CueList::number) << QVariant(QStringLiteral("1 a"))
                                               << QByteArray("only letters, digits");
        QTest::newRow("motion 23") << int(CueList::motion) << QVariant(23) << QByteArray("23 is no motion");
        QTest::newRow("input 4") << int(CueList::line_a) << QVariant(4) << QByteArray("4 is no input");
        QTest::newRow("speed 9") << int(CueList::system_duration) << QVariant(9) << QByteArray("does not fit");
        QTest::newRow("pre-wait below 0") << int(CueList::prewait) << QVariant(-2.0) << QByteArray("out of range");
    }
    void editThatCannotBeIsRefused()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, words);
        const QList<show::Cue> before = m_cues->cues();
        // A refusal has to show in four places: setData returns false, lastProblem() gives the
        // reason, the cues are equal to the copy taken before, and no undo step is left that would
        // undo nothing.
        QVERIFY(!view()->setData(at(0, column), value, Qt::EditRole));
        QVERIFY2(m_cues->lastProblem().contains(QString::fromUtf8(words)), qPrintable(m_cues->lastProblem()));
        QVERIFY(m_cues->cues() == before);
        QCOMPARE(m_window->undoStack()->count(), 0);
    }

    // A drop, as the view hands it to the model at the end of a drag.
    void dragToReorderThenUndo()
    {
        std::unique_ptr<QMimeData> dragged(view()->mimeData({at(0, 0)}));
        QVERIFY(dragged);
        QVERIFY(view()->canDropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {}));
        // Row 3 is the gap after the last of three cues, counted while the dragged cue is still in
        // place. No removeRows follows here, so the drop itself has to do the whole move.
        view()->dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {}); // below the last cue
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
        std::unique_ptr<QMimeData> again(view()->mimeData({at(2, 0)}));
        // Row and column -1 with a valid parent mean a drop on an item, not between two. Cue 1,
        // now in row 2, lands before the cue it is dropped on.
        view()->dropMimeData(again.get(), Qt::MoveAction, -1, -1, at(0, 0)); // onto the first cue
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        std::unique_ptr<QMimeData> between(view()->mimeData({at(0, 0)}));
        // Gap 2 of 1, 2, 3 lies before cue 3. Taking cue 1 out moves that gap up to row 1, which
        // gives 2, 1, 3.
        view()->dropMimeData(between.get(), Qt::MoveAction, 2, 0, {}); // between the second and the third
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
        // Three drops take exactly three undos, each giving back the order before its drop: 1 2 3,
        // then 2 3 1, then 1 2 3.
        m_window->undoStack()->undo();
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        m_window->undoStack()->undo();
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
        m_window->undoStack()->undo();
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // The standing-by cue went with its cue, not with its row.
        QCOMPARE(m_runner->standingBy(), 0);
    }

    void deleteThenUndo()
    {
        m_window->table()->setFocus();
        m_window->table()->selectRow(1);
        QTest::keyClick(m_window->table(), Qt::Key_Delete);
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("3")}));
        m_window->undoStack()->undo();
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // The motion shows that the undo brings back the cue's contents and not just its number.
        QCOMPARE(m_cues->cue(1).motion, 10);
    }

    void addFromThePanel()
    {
        click(m_form->cmd_lin_a_3);
        click(m_form->cmd_lin_b_1);
        click(m_form->Command2[19]);
        m_form->HScroll3->setValue(5);
        // The new cue goes in below the selected row, so with row 0 selected it is found at row 1.
        // It gets the number 4, as 1 to 3 are in use.
        m_window->table()->selectRow(0);
        m_window->addCueFromPanel();
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("3")}));
        const show::Cue &added = m_cues->cue(1);
        QCOMPARE(added.line_a, 3);
        QCOMPARE(added.line_b, 1);
        QCOMPARE(added.motion, 19);
        QCOMPARE(added.scroll.random_hold, 5);
        m_window->undoStack()->undo();
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }

    void badFileChangesNothing()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.json"));
        QCOMPARE(m_window->saveShow(good), QString());
        // Changes motion 8 to 9 after the save, so that there is unsaved work for the failed open
        // to leave alone.
        m_cues->submit({show::Edit::Kind::replace, 0, 0, m_cues->cue(0), make_cue("1", 9, 1, 2)});
        const QList<show::Cue> before = m_cues->cues();
        const QString bad = dir.filePath(QStringLiteral("bad.json"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"format\": \"kinewipe-show\", \"version\": 1, \"cues\": [\n"
                   "  {\"number\": \"1\", \"line_a\": 1, \"line_b\": 2, \"motion\": 23}]}\n");
        file.close();
        const QString error = m_window->openShow(bad, false);
        // The position counts lines and columns from 1: the second line of the file, where column
        // 55 is the first digit of 23.
        QCOMPARE(error, bad + QStringLiteral(":2:55: cue \"1\" (the 1st), \"motion\": 23 is no motion (1 to 22)"));
        QVERIFY(m_cues->cues() == before);
        // The window still belongs to the good file and still counts as modified, so a later save
        // would go there and not over the bad one.
        QCOMPARE(m_window->showPath(), QFileInfo(good).absoluteFilePath());
        QVERIFY(m_window->modified());
        QCOMPARE(m_window->message(), error);
    }

    void saveAndOpenAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("show.json"));
        QCOMPARE(m_window->saveShow(path), QString());
        QVERIFY(!m_window->windowTitle().endsWith(u'*'));
        m_cues->submit({show::Edit::Kind::replace, 2, 0, m_cues->cue(2), make_cue("3", 17, 3, 1)});
        QVERIFY(m_window->windowTitle().endsWith(u'*'));
        // With no path given, the save goes to the file of the first save. That file now holds
        // motion 17, and the backup keeps the 15 it held before.
        QCOMPARE(m_window->saveShow(), QString());
        QVERIFY(QFile::exists(show::backup_path(path)));
        QCOMPARE(show::read_show_file(show::backup_path(path)).show->cues[2].motion, 15);
        // Empties the list first, so the cues compared below can only have come from the file.
        m_cues->setShow({});
        QCOMPARE(m_window->openShow(path, false), QString());
        QCOMPARE(numbers(*m_cues), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(m_cues->cue(2).motion, 17);
        // Read through a QSettings of its own, from the config file the program uses. The newest
        // path comes first, and value(0) on an empty list gives an empty string, so a missing
        // entry fails the comparison without a crash.
        const QStringList recent = QSettings(platform::config_file(), QSettings::IniFormat).value(QStringLiteral("show/recent")).toStringList();
        QCOMPARE(recent.value(0), QFileInfo(path).absoluteFilePath());
    }

    void standingByAndRunningAreShown()
    {
        QCOMPARE(at(0, CueList::name).data(Qt::BackgroundRole).value<QBrush>().color(), ui::colour::yellow);
        QVERIFY(!at(1, CueList::name).data(Qt::BackgroundRole).isValid());
        QString marked;
        QColor standing_by;
        // The mark is there only while the cue runs, so both cells are read inside the signal and
        // compared after the run. By then cue 2 already has the standing-by colour.
        connect(m_runner.get(), &show::ShowRunner::cueStarted, this, [&] {
            marked = at(0, CueList::number).data().toString();
            standing_by = at(1, CueList::name).data(Qt::BackgroundRole).value<QBrush>().color();
        });
        QCOMPARE(m_runner->go(), QString());
        // A negative row means no cue. Both are checked, since a cue can be waiting without
        // running yet.
        QTRY_VERIFY(m_runner->running() < 0 && m_runner->waiting() < 0);
        QCOMPARE(marked, QStringLiteral("▶ 1"));
        QCOMPARE(standing_by, ui::colour::yellow);
        QCOMPARE(at(0, CueList::number).data().toString(), QStringLiteral("1"));
    }

    // Cue 3 starting on input 1 where cue 2 leaves input 3 on air: one click
    // on its mend, and the warning is gone.
    void oneClickMendsAWarning()
    {
        // LINE B becomes 2 as well, so that the mend to input 3 does not put the same input on
        // both lines and raise another warning.
        m_cues->apply({show::Edit::Kind::replace, 2, 0, m_cues->cue(2), make_cue("3", 15, 1, 2)});
        QCOMPARE(m_cues->checkOf(2).warnings.size(), 1);
        QCOMPARE(m_cues->checkOf(2).warnings.first().kind, show::Warning::Kind::cut_on_air);
        QPushButton *mend = nullptr;
        // The button is looked up by its text among all the window's descendants; with a single
        // warning in the list there is one mend to find.
        for (QPushButton *button : m_window->findChildren<QPushButton *>()) {
            if (button->text().startsWith(QStringLiteral("Mend")))
                mend = button;
        }
        QVERIFY(mend);
        QCOMPARE(mend->text(), QStringLiteral("Mend: LINE A: input 3"));
        click(mend);
        QTRY_COMPARE(m_cues->cue(2).line_a, 3);
        QVERIFY(m_cues->checkOf(2).warnings.isEmpty());
        // One undo takes back the mend alone: LINE A returns to the 1 set above, not to the 3 from
        // init().
        m_window->undoStack()->undo();
        QCOMPARE(m_cues->cue(2).line_a, 1);
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates before it runs the tests.
QTEST_MAIN(TestCueWindow)
#include "test_cue_window.moc"
