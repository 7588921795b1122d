// The dry run records what a motion sends and waits for, and leaves the
// panel as it was. The wire model against the virtual unit's own engine: the
// same record played by a controller that answers at once (or a millisecond
// late), over the engine at unit timing, ends where the model says, for
// every motion and the set-up, whatever the phase of the unit's fields.
#include "platform/random.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "show/dry_run.hpp"
#include "show/wire_model.hpp"
#include "sim/engine.hpp"

#include <QTest>
#include <QTimer>

#include <deque>

namespace {

using sim::Time;

// A controller that acts the moment its wait ends (`overhead` later),
// against the virtual unit's engine, its clock started `offset` before.
struct EngineRun {
    double controller_s = 0;
    double answers_s = 0; // the last answer byte in
    int answer_bytes = 0;
};

EngineRun engine_run(const show::LineRecord &record, Time offset, Time overhead = Time {0})
{
    sim::UnitEngine engine(sim::Timing::Unit);
    std::deque<Time> arrived;
    Time t = offset;
    Time last = offset;
    int answered = 0;
    const auto take = [&](Time until) {
        engine.advance(until);
        for (const sim::TimedByte &b : engine.takeOutput(until)) {
            arrived.push_back(b.due);
            last = std::max(last, b.due);
            ++answered;
        }
    };
    for (const show::LineAction &action : record) {
        switch (action.kind) {
        case show::LineAction::Kind::send:
            take(t - Time {1});
            engine.receive(t, action.packet);
            break;
        case show::LineAction::Kind::wait:
            while (int(arrived.size()) < action.bytes) {
                const auto next = engine.nextEvent();
                if (!next)
                    return {-1, -1, 0};
                take(*next);
            }
            t = std::max(t, arrived[size_t(action.bytes - 1)]) + overhead;
            arrived.erase(arrived.begin(), arrived.begin() + action.bytes);
            break;
        case show::LineAction::Kind::drain:
            take(t);
            while (!arrived.empty() && arrived.front() <= t)
                arrived.pop_front();
            break;
        }
    }
    while (const auto next = engine.nextEvent())
        take(*next);
    return {double((t - offset).count()) / 1e9, double((last - offset).count()) / 1e9, answered};
}

} // namespace

class TestWireModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Picture in picture: eight packets, each awaited but the last two,
    // which one wait of 12 bytes covers; a drain before and after.
    void dryRunRecordsTheMotion()
    {
        using K = show::LineAction::Kind;
        const show::LineRecord record = show::motion_record(22, {});
        QStringList kinds;
        for (const show::LineAction &a : record)
            kinds.append(a.kind == K::send ? QStringLiteral("send %1").arg(QString::fromLatin1(a.packet.toHex(' ')))
                         : a.kind == K::wait ? QStringLiteral("wait %1").arg(a.bytes)
                                             : QStringLiteral("drain"));
        QCOMPARE(kinds, (QStringList {
                            QStringLiteral("drain"),
                            QStringLiteral("send 81 01 03 40 00 ff"), QStringLiteral("wait 6"),
                            QStringLiteral("send 81 01 03 23 02 01 00 0f ff"), QStringLiteral("wait 6"),
                            QStringLiteral("send 81 01 03 23 02 10 01 00 ff"), QStringLiteral("wait 6"),
                            QStringLiteral("send 81 01 03 43 01 00 ff"), QStringLiteral("wait 6"),
                            QStringLiteral("send 81 01 03 43 02 01 ff"), QStringLiteral("wait 6"),
                            QStringLiteral("send 81 01 03 41 00 40 03 03 ff"), QStringLiteral("wait 6"),
                            QStringLiteral("send 81 01 03 23 02 1f 29 67 ff"),
                            QStringLiteral("send 81 01 03 21 02 11 0d 04 00 00 ff"), QStringLiteral("wait 12"),
                            QStringLiteral("drain"),
                        }));
    }

    // A dry run leaves the stop flag, the link in use and the random
    // numbers as they were, and runs no handler inside it.
    void dryRunLeavesThePanelAlone()
    {
        serial::stop_flag = 1;
        int draws = 0;
        platform::set_random_source([&draws] { return ++draws / 1000.0; });
        bool handled = false;
        QTimer::singleShot(0, this, [&] { handled = true; });
        const show::LineRecord record = show::motion_record(1, {});
        QVERIFY(record.size() > 80);
        QCOMPARE(serial::stop_flag, std::int16_t(1));
        QCOMPARE(serial::link_in_use(), nullptr);
        QCOMPARE(draws, 0);
        QCOMPARE(platform::uniform_random(), 0.001);
        QVERIFY(!handled);
        platform::set_random_source({});
        QTRY_VERIFY(handled);
    }

    void modelMatchesTheEngine_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<int>("shape");
        for (int motion = 1; motion <= 22; ++motion)
            QTest::newRow(qPrintable(QStringLiteral("motion %1").arg(motion))) << motion << 10;
        for (int shape : {1, 4, 14, 15, 17, 18, 19, 20})
            QTest::newRow(qPrintable(QStringLiteral("motion 12, shape %1").arg(shape))) << 12 << shape;
        QTest::newRow("the set-up") << 0 << 0;
    }
    void modelMatchesTheEngine()
    {
        QFETCH(int, motion);
        QFETCH(int, shape);
        motion::ScrollValues scroll;
        scroll.rotation_shape = std::int16_t(shape);
        const show::LineRecord record = motion == 0 ? show::setup_record() : show::motion_record(motion, scroll);
        QVERIFY(record.size() > 3);
        // A controller that answers at once, and one a millisecond late.
        for (const Time overhead : {Time {0}, Time {1'000'000}}) {
            for (int i = 0; i < 8; ++i) {
                const Time offset = sim::kFieldTime * (i + 1) / 8 + Time {3'000'000'000LL};
                // The engine's fields fall on its own clock; the model's phase is
                // where the first of them falls after the controller's start.
                const double phase = 1.0 - double(offset.count() % sim::kFieldTime.count()) / double(sim::kFieldTime.count());
                const show::WireRun model = show::model_run(record, phase >= 1.0 ? 0.0 : phase, double(overhead.count()) / 1e9);
                const EngineRun engine = engine_run(record, offset, overhead);
                const QString what = QStringLiteral("overhead %1 ns, offset %2: model %3 s and %4 s, engine %5 s and %6 s")
                                         .arg(overhead.count())
                                         .arg(i)
                                         .arg(model.controller_s, 0, 'f', 6)
                                         .arg(model.answers_s, 0, 'f', 6)
                                         .arg(engine.controller_s, 0, 'f', 6)
                                         .arg(engine.answers_s, 0, 'f', 6);
                QVERIFY2(std::abs(model.controller_s - engine.controller_s) < 2e-6, qPrintable(what));
                QVERIFY2(std::abs(model.answers_s - engine.answers_s) < 2e-6, qPrintable(what));
                QCOMPARE(model.answer_bytes, engine.answer_bytes);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestWireModel)
#include "test_wire_model.moc"
