// The unit's timing model on a clock the test drives: no waiting, no timed
// assertions, only the schedule the model computes.
#include "sim/engine.hpp"

#include <QTest>

using namespace std::chrono_literals;
using sim::Time;
using sim::TimedByte;

namespace {

// fromHex() skips the spaces, so packets can be written as separate bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Nine bytes, so the packet takes 9.375 ms on the line. Changing its length shifts the due times
// expected below.
const QByteArray kPattern15 = hex("81 01 03 23 02 01 00 0F FF");
// The level is split over two half-bytes: 0E 0B is 0xEB, 235. The packet is eleven bytes long, and
// its duration byte, the 00 after them, makes the level change at once.
const QByteArray kLevel235 = hex("81 01 03 21 02 11 0E 0B 00 00 FF");
const QByteArray kCentre = hex("81 01 03 23 02 1F 3F 0B FF");

// Gives each byte the same write time, as one large write would. Spacing the bytes out on the line
// is left to the model.
std::vector<Time> all_at(Time t, qsizetype count)
{
    return std::vector<Time>(size_t(count), t);
}

// The completions (90 5y FF, either socket) in a schedule: the due time of each one's last byte.
std::vector<Time> completions(const std::vector<TimedByte> &schedule)
{
    std::vector<Time> out;
    // Looks at three bytes at a time, so a schedule shorter than that gives nothing.
    // Acknowledgements (90 41 FF), errors (90 60 02 FF) and the plain 90 50 FF do not match.
    for (size_t i = 2; i < schedule.size(); ++i) {
        if (schedule[i - 2].value == 0x90 && (schedule[i - 1].value == 0x51 || schedule[i - 1].value == 0x52)
            && schedule[i].value == 0xFF)
            out.push_back(schedule[i].due);
    }
    return out;
}

QByteArray bytes_of(const std::vector<TimedByte> &schedule)
{
    QByteArray out;
    for (const TimedByte &b : schedule)
        out.append(char(b.value));
    return out;
}

} // namespace

// Tests two ways into one model: reply_schedule() takes all bytes with their write times and
// returns the answer bytes with their due times, while UnitEngine is fed and advanced by hand.
// Instant answers at the time of arrival, Wire adds the time bytes spend on the line, and Unit
// also holds commands for a field boundary, one command to a field.
class TestSimTiming : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wireTimeIsExactForWholeRuns()
    {
        // One byte is rounded to a whole nanosecond, but a run must be computed as a whole: six
        // times 1'041'667 would give 6'250'002, and the error would grow with the length.
        QCOMPARE(sim::wire_time(1), Time {1'041'667});
        QCOMPARE(sim::wire_time(6), Time {6'250'000});
        QCOMPARE(sim::wire_time(9), Time {9'375'000});
        QCOMPARE(sim::wire_time(96), Time {100'000'000});
    }

    void instantAnswersOnArrival()
    {
        const Time t = 5ms;
        const auto schedule = sim::reply_schedule(sim::Timing::Instant, kPattern15, all_at(t, kPattern15.size()));
        // Acknowledgement and completion are both there, in order, though no time lies between
        // them.
        QCOMPARE(bytes_of(schedule), hex("90 41 FF 90 51 FF"));
        for (const TimedByte &b : schedule)
            QCOMPARE(b.due, t);
    }

    void wireDeliversSixBytesAfterNine()
    {
        const Time t0 = 100ms;
        const auto schedule = sim::reply_schedule(sim::Timing::Wire, kPattern15, all_at(t0, kPattern15.size()));
        QCOMPARE(bytes_of(schedule), hex("90 41 FF 90 51 FF"));
        // The command's last byte is in 9 byte times after it was written.
        const Time command_done = t0 + sim::wire_time(9);
        QCOMPARE(command_done, t0 + 9375us);
        // A byte is due when it has left completely, hence k + 1: the first answer byte comes at
        // 10 byte times after the write, the last at 15.
        for (size_t k = 0; k < schedule.size(); ++k)
            QCOMPARE(schedule[k].due, command_done + sim::wire_time(qint64(k) + 1));
        QCOMPARE(schedule.back().due - command_done, Time {6'250'000});
    }

    // Bytes that trickle in slower than the line are due when they arrive in full.
    void wireFollowsSlowArrivals()
    {
        std::vector<Time> arrivals;
        // 10 ms between bytes is far more than the 1.04 ms one takes, so the line is idle again
        // before each of them.
        for (qsizetype i = 0; i < kPattern15.size(); ++i)
            arrivals.push_back(Time {10ms * i});
        const auto schedule = sim::reply_schedule(sim::Timing::Wire, kPattern15, arrivals);
        QCOMPARE(schedule.size(), size_t(6));
        // The last byte is written at 80 ms. One byte time brings it in and a second one carries
        // the first answer byte out.
        QCOMPARE(schedule.front().due, arrivals.back() + sim::wire_time(1) + sim::wire_time(1));
    }

    void wireQueuesAnswersBehindEachOther()
    {
        // The second packet is in (14 byte times) before the first answer has
        // left (15): its answer waits for the line instead of overlapping.
        const QByteArray two = kPattern15 + hex("81 01 03 77 FF");
        const auto schedule = sim::reply_schedule(sim::Timing::Wire, two, all_at(0ms, two.size()));
        QCOMPARE(bytes_of(schedule), hex("90 41 FF 90 51 FF 90 60 02 FF"));
        QCOMPARE(schedule[5].due, sim::wire_time(9) + sim::wire_time(6));
        // The error's four bytes follow the six of the first answer, so the last is due at 19 byte
        // times. Counted from its own packet's arrival at 14, it would be 18, in the middle of the
        // other answer.
        QCOMPARE(schedule[9].due, sim::wire_time(9) + sim::wire_time(10));
    }

    void wireLeavesTheLineIdleBetweenAnswers()
    {
        const QByteArray two = kCentre + kLevel235;
        const auto schedule = sim::reply_schedule(sim::Timing::Wire, two, all_at(0ms, two.size()));
        QCOMPARE(schedule.size(), size_t(12));
        QCOMPARE(schedule[5].due, sim::wire_time(9) + sim::wire_time(6));
        // The second packet is in at 9 + 11 = 20 byte times, but the first answer ended at 15. The
        // new answer counts from 20, not from the end of the old one.
        QCOMPARE(schedule[6].due, sim::wire_time(20) + sim::wire_time(1));
        QCOMPARE(schedule[11].due, sim::wire_time(20) + sim::wire_time(6));
    }

    void unitPutsCompletionsAFieldApart()
    {
        // The packets are in at about 9.4, 20.8 and 30.2 ms. The last two both fall before the
        // second boundary at about 33.4 ms, so the third command has to move on to the third
        // field.
        const QByteArray three = kCentre + kLevel235 + kPattern15;
        const auto schedule = sim::reply_schedule(sim::Timing::Unit, three, all_at(0ms, three.size()));
        QCOMPARE(schedule.size(), size_t(18));
        const std::vector<Time> done = completions(schedule);
        QCOMPARE(done.size(), size_t(3));
        for (size_t i = 1; i < done.size(); ++i)
            QVERIFY2(done[i] - done[i - 1] >= sim::kFieldTime,
                     qPrintable(QStringLiteral("%1 ns apart").arg((done[i] - done[i - 1]).count())));
        // Carried out on the first field boundary after the packet is in.
        QCOMPARE(done.front(), sim::kFieldTime + sim::wire_time(3));
        // Every packet is acknowledged before it completes, and nothing leaves
        // before its packet is in.
        QCOMPARE(schedule.front().due, sim::wire_time(9) + sim::wire_time(1));
        // Strictly later, not just in order: two bytes with the same due time would overlap on the
        // line.
        for (size_t i = 1; i < schedule.size(); ++i)
            QVERIFY(schedule[i].due > schedule[i - 1].due);
    }

    // The command buffer on the unit's own schedule, all packets written at
    // once at 0 (one field is 16.7 ms, a 6-byte packet 6.25 ms on the wire).
    void commandBuffer_data()
    {
        QTest::addColumn<QByteArray>("packets");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QByteArray>("replies");
        const QByteArray setup = hex("81 01 03 40 00 FF");
        // Both packets are in by 12.5 ms, before the first boundary, so both are acknowledged
        // before either completes.
        QTest::newRow("two sockets") << setup + setup << false << hex("90 41 FF 90 42 FF 90 51 FF 90 52 FF");
        // The fourth is in at 25 ms: the first is done, the second and third hold both sockets.
        QTest::newRow("fourth waits behind socket 2")
            << setup + setup + setup + setup << false
            << hex("90 41 FF 90 42 FF 90 51 FF 90 41 FF 90 42 FF 90 52 FF 90 51 FF 90 52 FF");
        // Same timing as the row above, but the strict unit answers the fourth with error 60 03
        // instead of queueing it, so only three completions follow.
        QTest::newRow("fourth refused, strict")
            << setup + setup + setup + setup << true
            << hex("90 41 FF 90 42 FF 90 51 FF 90 41 FF 90 60 03 FF 90 52 FF 90 51 FF");
        // The cancel is in at 15.6 ms, just before the first boundary, while both commands still
        // wait. The cancelled one gets 62 04 in place of its completion.
        QTest::newRow("cancel socket 2") << setup + setup + hex("81 22 FF") << false
                                         << hex("90 41 FF 90 42 FF 90 62 04 FF 90 51 FF");
        QTest::newRow("cancel socket 1") << setup + setup + hex("81 21 FF") << false
                                         << hex("90 41 FF 90 42 FF 90 61 04 FF 90 52 FF");
        // Nothing waits in socket 2, so the answer is 62 05 and the command in socket 1 completes
        // as usual.
        QTest::newRow("cancel an empty socket") << setup + hex("81 22 FF") << false << hex("90 41 FF 90 62 05 FF 90 51 FF");
        // In at 17.7 ms: the first is done, the second is cleared and never completes.
        QTest::newRow("interface clear while busy") << setup + setup + hex("81 01 00 01 FF") << false
                                                    << hex("90 41 FF 90 42 FF 90 51 FF 90 50 FF");
        QTest::newRow("broadcast interface clear while busy")
            << setup + setup + hex("88 01 00 01 FF") << false << hex("90 41 FF 90 42 FF 90 51 FF 88 01 00 01 FF");
        // In at 22.9 ms, with both sockets taken. Even the strict unit answers it at once, so it
        // needs no socket, and the waiting commands still complete.
        QTest::newRow("address set while busy")
            << setup + setup + setup + hex("88 30 01 FF") << true
            << hex("90 41 FF 90 42 FF 90 51 FF 90 41 FF 88 30 02 FF 90 52 FF 90 51 FF");
        // The inquiry's answer goes out between the two completions: it does not wait for a field
        // boundary as the commands do.
        QTest::newRow("interface inquiry while busy")
            << setup + setup + hex("81 09 00 02 FF") << true
            << hex("90 41 FF 90 42 FF 90 51 FF 90 50 4B 57 10 00 01 00 02 FF 90 52 FF");
    }

    void commandBuffer()
    {
        QFETCH(QByteArray, packets);
        QFETCH(bool, strict);
        QFETCH(QByteArray, replies);
        const auto schedule = sim::reply_schedule(sim::Timing::Unit, packets, all_at(0ms, packets.size()), strict);
        // Compared as spaced hex, so that a failure reads like the rows above.
        QCOMPARE(bytes_of(schedule).toHex(' '), replies.toHex(' '));
    }

    // A cleared buffer frees its fields: the next command runs at the next boundary.
    void clearedFieldsAreFree()
    {
        const QByteArray setup = hex("81 01 03 40 00 FF");
        sim::UnitEngine engine(sim::Timing::Unit);
        // The clear is in at 30.2 ms. By then the first command is done and the other three wait
        // for the second, third and fourth fields.
        engine.receive(0ms, setup + setup + setup + setup + hex("81 01 00 01 FF"));
        engine.advance(40ms);
        QCOMPARE(engine.outstanding(), size_t(0));
        // The second, third and fourth commands wait together from 25 ms on. The fourth found both
        // sockets taken, which is the one counted by overBuffer().
        QCOMPARE(engine.maxOutstanding(), size_t(3));
        QCOMPARE(engine.overBuffer(), quint64(1));
        // Throws away the answers to the first batch, so that the completions counted below belong
        // to the new command alone.
        engine.takeOutput(100ms);
        engine.receive(40ms, setup);
        std::vector<TimedByte> out;
        // Jumps from event to event until none is left. advance() has to come before takeOutput(),
        // because it is what produces the answers.
        while (const auto next = engine.nextEvent()) {
            engine.advance(*next);
            const auto due = engine.takeOutput(*next);
            out.insert(out.end(), due.begin(), due.end());
        }
        const std::vector<Time> done = completions(out);
        QCOMPARE(done.size(), size_t(1));
        // The new packet is in at 46.25 ms, so the third boundary, at about 50 ms, is next. Had
        // the cleared commands kept their fields, it would have run at the fifth.
        QCOMPARE(done.front(), sim::kFieldTime * 3 + sim::wire_time(3));
    }

    void unitWaitsForTheNextField()
    {
        // A packet that is in just after a boundary waits for the next one.
        const Time start = sim::kFieldTime * 4;
        const auto schedule = sim::reply_schedule(sim::Timing::Unit, kPattern15, all_at(start, kPattern15.size()));
        const std::vector<Time> done = completions(schedule);
        QCOMPARE(done.size(), size_t(1));
        // The packet is in 9.375 ms after the fourth boundary, so it runs at the fifth, and the
        // three completion bytes follow.
        QCOMPARE(done.front(), sim::kFieldTime * 5 + sim::wire_time(3));
    }

    void unitAnswersErrorsAtOnce()
    {
        const QByteArray unknown = hex("81 01 03 77 FF");
        const auto schedule = sim::reply_schedule(sim::Timing::Unit, unknown, all_at(0ms, unknown.size()));
        QCOMPARE(bytes_of(schedule), hex("90 60 02 FF"));
        // Nine byte times in all, 9.375 ms, which is well before the first field boundary.
        QCOMPARE(schedule.back().due, sim::wire_time(5) + sim::wire_time(4));
    }

    // The engine itself, driven step by step: nothing comes before its time.
    void engineKeepsToItsClock()
    {
        sim::UnitEngine engine(sim::Timing::Wire);
        engine.receive(0ms, kPattern15);
        QVERIFY(!engine.idle());
        // The next event is the arrival of the first byte, not of the whole packet.
        QCOMPARE(engine.nextEvent(), std::optional<Time>(sim::wire_time(1)));
        engine.advance(sim::wire_time(9) - Time {1});
        // Asking for output at a later time does not move the engine: it stands one nanosecond
        // before the packet's end, so there is no answer yet.
        QVERIFY(engine.takeOutput(sim::wire_time(9)).empty());
        QCOMPARE(engine.state(sim::wire_time(9)).pattern, 0);
        engine.advance(sim::wire_time(9));
        QCOMPARE(engine.state(sim::wire_time(9)).pattern, 15);
        QCOMPARE(engine.nextEvent(), std::optional<Time>(sim::wire_time(10)));
        QCOMPARE(engine.takeOutput(sim::wire_time(11)).size(), size_t(2));
        QCOMPARE(engine.takeOutput(sim::wire_time(15)).size(), size_t(4));
        // Idle only now: the answer bytes had to be taken, not just produced.
        QVERIFY(engine.idle());
        QCOMPARE(engine.nextEvent(), std::nullopt);
    }

    // The unit's own level run: its length grows with the duration byte.
    void ownTransition_data()
    {
        QTest::addColumn<int>("duration_byte");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("8") << 8;
    }

    void ownTransition()
    {
        QFETCH(int, duration_byte);
        sim::UnitEngine engine(sim::Timing::Wire);
        QByteArray packet = hex("81 01 03 21 02 11 00 00 00 00 FF");
        // Byte 8 is the duration. The half-bytes before it stay 00, so the run goes to level 0.
        packet[8] = char(duration_byte);
        engine.receive(0ms, packet);
        const Time in = sim::wire_time(packet.size());
        engine.advance(in);
        // Fifteen fields for each step of the duration byte: about 0.25 s for 1 and 2 s for 8.
        const Time length = sim::kFieldTime * (15 * duration_byte);
        QCOMPARE(sim::transition_length(duration_byte), length);

        const sim::UnitState started = engine.state(in);
        QVERIFY(started.transitionRunning());
        QCOMPARE(started.level, 255);
        // The engine is not advanced past the packet's arrival. state() works out the level for
        // the time it is given.
        const sim::UnitState halfway = engine.state(in + length / 2);
        QVERIFY(halfway.transitionRunning());
        // Half of 255 is 127.5, so the tolerance of one allows rounding either way.
        QVERIFY2(std::abs(halfway.level - 128) <= 1, qPrintable(QString::number(halfway.level)));
        const sim::UnitState nearly_done = engine.state(in + length - 1ms);
        QVERIFY(nearly_done.transitionRunning());
        QVERIFY(nearly_done.level < 10);
        const sim::UnitState done = engine.state(in + length);
        QVERIFY(!done.transitionRunning());
        QCOMPARE(done.level, 0);
    }

    void newLevelEndsTransition()
    {
        sim::UnitEngine engine(sim::Timing::Wire);
        engine.receive(0ms, hex("81 01 03 21 02 11 00 00 08 00 FF"));
        // The run lasts 120 fields, about 2 s, so it has barely begun when the new level arrives.
        engine.advance(100ms);
        QVERIFY(engine.state(100ms).transitionRunning());
        engine.receive(100ms, kLevel235);
        engine.advance(200ms);
        const sim::UnitState state = engine.state(200ms);
        QVERIFY(!state.transitionRunning());
        QCOMPARE(state.level, 235);
    }

    void instantTimingJumps()
    {
        sim::UnitEngine engine(sim::Timing::Instant);
        engine.receive(0ms, hex("81 01 03 21 02 11 00 00 08 00 FF"));
        engine.advance(0ms);
        // The duration byte is 8 here too, but with Instant timing the level is already at its end
        // at the moment of arrival.
        QVERIFY(!engine.state(0ms).transitionRunning());
        QCOMPARE(engine.state(0ms).level, 0);
    }

    // A schedule driven byte by byte gives the same as the pure function.
    void scheduleMatchesEngine()
    {
        const QByteArray bytes = kCentre + kLevel235 + hex("81 01 03 77 FF") + kPattern15;
        std::vector<Time> arrivals;
        // Integer division makes chunks of nine bytes at 0, 7, 14 and 21 ms. They cut across
        // packets: the eleven bytes of kLevel235 are split between the second and third chunk.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            arrivals.push_back(Time {(i / 9) * 7ms});
        const auto expected = sim::reply_schedule(sim::Timing::Unit, bytes, arrivals);

        sim::UnitEngine engine(sim::Timing::Unit);
        std::vector<TimedByte> got;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // Brings the engine up to the write time before it gets the byte.
            engine.advance(arrivals[size_t(i)]);
            engine.receive(arrivals[size_t(i)], bytes.sliced(i, 1));
        }
        // Starts again at 0 although the engine already stands at 21 ms, so advance() must accept
        // an earlier time without harm. Nothing was taken before, so the early answers are still
        // there to collect.
        for (Time t = 0ms; t < 1s; t += 100us) {
            engine.advance(t);
            const auto due = engine.takeOutput(t);
            for (const TimedByte &b : due)
                QVERIFY(b.due <= t);
            got.insert(got.end(), due.begin(), due.end());
        }
        QCOMPARE(bytes_of(got), bytes_of(expected));
        // Compares the due times as well. The 100 us steps only decide when a byte is collected,
        // not when it is due.
        QVERIFY(got == expected);
    }
};

QTEST_GUILESS_MAIN(TestSimTiming)
#include "test_sim_timing.moc"
