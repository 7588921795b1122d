// The pre-show check on its own, with made-up timings: a cut on air where a
// cue's LINE A is not the picture the cue before left (LINE B, or LINE A
// after picture in picture), and its mend; the same input on both lines; an
// auto-continue whose GO would come during the run; an automatic GO that
// cuts the unit's own wipe short; continuing after the last cue; the
// motions with no time to spare; and the show's total.
#include "show/checks.hpp"
#include "show/show_file.hpp"

#include <QFile>
#include <QSet>

#include <QTest>

namespace {

using show::ContinueMode;
using show::Warning;

show::Cue make_cue(int a, int b, int motion = 10, ContinueMode mode = ContinueMode::none, double prewait = 0)
{
    static int n = 0;
    show::Cue cue;
    cue.number = QString::number(++n);
    cue.line_a = a;
    cue.line_b = b;
    cue.motion = motion;
    cue.continue_mode = mode;
    cue.prewait_s = prewait;
    return cue;
}

// Every cue: 0.5 s set-up, 2 s run; motion 8 leaves the unit's own wipe 1 s
// past the run; motion 16 has no time to spare.
show::CueTiming timing_of(const show::Cue &cue)
{
    show::CueTiming t;
    t.setup_s = 0.5;
    t.run_s = 2.0;
    t.standby_s = 0.1;
    t.unit_tail_s = cue.motion == 8 ? 1.0 : 0.0;
    t.tight = cue.motion == 16;
    t.late_s = cue.motion == 16 ? 0.4 : 0.0;
    return t;
}

QList<Warning::Kind> kinds(const show::CueCheck &check)
{
    QList<Warning::Kind> out;
    for (const Warning &w : check.warnings)
        out.append(w.kind);
    return out;
}

} // namespace

class TestShowChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cutOnAirAndItsMend()
    {
        // On air after each: 2, 1, 3, then 3 again (picture in picture leaves LINE A), 2.
        const QList<show::Cue> cues {make_cue(1, 2), make_cue(3, 1), make_cue(1, 3), make_cue(3, 1, 22), make_cue(1, 2)};
        const show::ShowCheck check = show::check_show(cues, timing_of);
        QVERIFY(check.cues[0].warnings.isEmpty()); // nothing before the first cue
        QCOMPARE(kinds(check.cues[1]), QList {Warning::Kind::cut_on_air});
        QVERIFY(check.cues[2].warnings.isEmpty());
        QVERIFY(check.cues[3].warnings.isEmpty());
        QCOMPARE(kinds(check.cues[4]), QList {Warning::Kind::cut_on_air});
        const Warning &cut = check.cues[1].warnings.first();
        QVERIFY2(cut.text.contains(QStringLiteral("input 3")) && cut.text.contains(QStringLiteral("left input 2")), qPrintable(cut.text));
        QVERIFY(cut.mend);
        QCOMPARE(cut.mend->row, 1);
        QCOMPARE(cut.mend->after.line_a, 2);
        QCOMPARE(check.cues[4].warnings.first().mend->after.line_a, 3);
    }

    void sameInputAndNothingFollows()
    {
        const QList<show::Cue> cues {make_cue(1, 1), make_cue(1, 2, 10, ContinueMode::auto_follow)};
        const show::ShowCheck check = show::check_show(cues, timing_of);
        QCOMPARE(kinds(check.cues[0]), QList {Warning::Kind::same_input});
        QVERIFY(!check.cues[0].warnings.first().mend);
        QCOMPARE(kinds(check.cues[1]), QList {Warning::Kind::nothing_follows});
        QCOMPARE(check.cues[1].warnings.first().mend->after.continue_mode, ContinueMode::none);
    }

    // The run takes 2 s: a pre-wait under that comes during it.
    void autoContinueDuringTheRun_data()
    {
        QTest::addColumn<double>("prewait");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at once") << 0.0 << true;
        QTest::newRow("1.9 s") << 1.9 << true;
        QTest::newRow("2 s") << 2.0 << false;
        QTest::newRow("3 s") << 3.0 << false;
    }
    void autoContinueDuringTheRun()
    {
        QFETCH(double, prewait);
        QFETCH(bool, refused);
        const QList<show::Cue> cues {make_cue(1, 2, 10, ContinueMode::auto_continue), make_cue(2, 3, 10, ContinueMode::none, prewait)};
        const show::ShowCheck check = show::check_show(cues, timing_of);
        QCOMPARE(kinds(check.cues[0]).contains(Warning::Kind::continue_refused), refused);
        if (refused)
            QCOMPARE(check.cues[0].warnings.first().mend->after.continue_mode, ContinueMode::auto_follow);
        // The total: the second set-up begins at the later of its GO and the first cue's end.
        QCOMPARE(check.total_s, std::max(0.5 + prewait, 2.5) + 2.5);
    }

    // Motion 8's own wipe runs 1 s past its run; the next standby shows LINE A
    // 0.1 s into its set-up.
    void automaticGoCutsTheUnitsOwnWipe_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("prewait");
        QTest::addColumn<double>("early"); // 0: no warning
        QTest::newRow("auto-follow at once") << int(ContinueMode::auto_follow) << 0.0 << 0.9;
        QTest::newRow("auto-follow after 0.5 s") << int(ContinueMode::auto_follow) << 0.5 << 0.4;
        QTest::newRow("auto-follow after 0.9 s") << int(ContinueMode::auto_follow) << 0.9 << 0.0;
        QTest::newRow("auto-continue after 2.2 s") << int(ContinueMode::auto_continue) << 2.2 << 0.7;
        QTest::newRow("auto-continue after 3 s") << int(ContinueMode::auto_continue) << 3.0 << 0.0;
        QTest::newRow("the operator's GO") << int(ContinueMode::none) << 0.0 << 0.0;
    }
    void automaticGoCutsTheUnitsOwnWipe()
    {
        QFETCH(int, mode);
        QFETCH(double, prewait);
        QFETCH(double, early);
        const QList<show::Cue> cues {make_cue(1, 2, 8, ContinueMode(mode)), make_cue(2, 3, 10, ContinueMode::none, prewait)};
        const show::ShowCheck check = show::check_show(cues, timing_of);
        const auto &warnings = check.cues[0].warnings;
        const auto cut = std::find_if(warnings.begin(), warnings.end(), [](const Warning &w) { return w.kind == Warning::Kind::own_run_cut; });
        QCOMPARE(cut != warnings.end(), early > 0);
        if (early > 0) {
            QVERIFY2(cut->text.contains(QString::number(early, 'f', 3)), qPrintable(cut->text));
            QCOMPARE(cut->mend->row, 1);
            // Rounded up to a tenth: the pre-wait that leaves the wipe whole.
            QCOMPARE(cut->mend->after.prewait_s, std::ceil((prewait + early) * 10 - 1e-9) / 10);
            const show::ShowCheck mended = show::check_show({cues[0], cut->mend->after}, timing_of);
            QVERIFY(std::none_of(mended.cues[0].warnings.begin(), mended.cues[0].warnings.end(),
                                 [](const Warning &w) { return w.kind == Warning::Kind::own_run_cut; }));
        }
    }

    void noTimeToSpare()
    {
        const show::ShowCheck check = show::check_show({make_cue(1, 2, 16), make_cue(2, 3, 15)}, timing_of);
        QCOMPARE(kinds(check.cues[0]), QList {Warning::Kind::tight_timing});
        QVERIFY(check.cues[0].warnings.first().text.contains(QStringLiteral("0.400 s")));
        QVERIFY(check.cues[1].warnings.isEmpty());
    }

    // The show the tests play: every motion, read back as written, and
    // nothing the check warns of but the four motions with no time to spare.
    void theExampleShow()
    {
        const QString path = QStringLiteral(KINEWIPE_SOURCE_DIR "/examples/show.json");
        const show::ReadResult read = show::read_show_file(path);
        QVERIFY2(read.show, qPrintable(read.error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(show::show_json(*read.show), file.readAll());
        QSet<int> motions;
        for (const show::Cue &cue : read.show->cues)
            motions.insert(cue.motion);
        QCOMPARE(motions.size(), 22);
        QVERIFY(read.show->cues.size() >= 20);
        const show::ShowCheck check = show::check_show(read.show->cues, show::cue_timing);
        for (int i = 0; i < check.cues.size(); ++i) {
            const int motion = read.show->cues[i].motion;
            const QList<Warning::Kind> expected = motion >= 16 && motion <= 19 ? QList {Warning::Kind::tight_timing}
                                                                               : QList<Warning::Kind> {};
            QVERIFY2(kinds(check.cues[i]) == expected, qPrintable(QStringLiteral("cue %1").arg(read.show->cues[i].number)));
        }
    }

    void totalAddsEveryCueAndPreWait()
    {
        const QList<show::Cue> cues {make_cue(1, 2, 10, ContinueMode::none, 1.0), make_cue(2, 3, 10, ContinueMode::auto_follow),
                                     make_cue(3, 1, 10, ContinueMode::none, 0.25)};
        const show::ShowCheck check = show::check_show(cues, timing_of);
        QCOMPARE(check.cues[0].begins_s, 1.0);
        QCOMPARE(check.cues[1].begins_s, 3.5);
        QCOMPARE(check.cues[2].begins_s, 6.25);
        QCOMPARE(check.total_s, 8.75);
    }
};

QTEST_GUILESS_MAIN(TestShowChecks)
#include "test_show_checks.moc"
