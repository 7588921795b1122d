// Whole motions against the virtual unit over a real pty: the exact packets
// each one sends, how STOP shortens them, and where they leave the unit.
#include "motion/dispatcher.hpp"
#include "platform/random.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/link_in_use.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QTest>
#include <QTimer>

#include <cmath>

using namespace test_support;
namespace pk = test_support::packet;
using motion::ScrollValues;

namespace {


// Runs motions by number against a simulated unit and compares the packets it received with lists
// built from the packet helpers. For each test init makes a new unit on its own pty, opens the
// link to it and clears the stop flag; run then plays one motion under a watchdog and returns what
// arrived. stopWhenStuck adds a fault that silences the unit and a timer that presses STOP, and
// splits the packets at that moment. The timer lives on the thread that runs the motion, so it
// depends on the motion handling events while it waits.
Packets special_closing() { return {pk::level(0), pk::pattern(0)}; }

// Position in signed units, as decoded by centre_of; the tests expect both values within -63 to
// 63.
struct Centre {
    int x, y;
};

// Checks only the length and the six leading bytes, so the position itself is left to centre_of.
// fromHex skips the space inside the string, which leaves 81 01 03 23 02 1F.
bool is_centre(const QByteArray &p) { return p.size() == 9 && p.startsWith(QByteArray::fromHex("810103230 21F")); }
// Call it only on a packet that is_centre has accepted, since it reads bytes 6 and 7 without a
// length check.
Centre centre_of(const QByteArray &p)
{
    // Sign and magnitude, not two's complement: bit 0x40 is the sign and the low six bits the
    // amount. 0x29 gives 41, 0x67 gives -39 and 0x7F gives -63.
    const auto value = [](quint8 b) { return (b & 0x40) ? -(b & 0x3F) : int(b & 0x3F); };
    return {value(quint8(p[6])), value(quint8(p[7]))};
}
// As with is_centre, length and prefix decide, and byte 8 must be 0 as well.
bool is_level(const QByteArray &p) { return p.size() == 11 && p.startsWith(QByteArray::fromHex("810103210211")) && p[8] == 0; }
// The level is split over two bytes, high part first: 14 and 11 give 14 * 16 + 11 = 235. Needs a
// packet that is_level has accepted.
int level_of(const QByteArray &p) { return quint8(p[6]) * 16 + quint8(p[7]); }

} // namespace

// Lets the packet lists serve as a column type in the data functions and in QFETCH.
Q_DECLARE_METATYPE(Packets)

class TestMotion : public QObject {
    Q_OBJECT

    std::unique_ptr<UnitOnPty> m_fixture;
    // Declared after the fixture so that it is destroyed first: the link uses the fixture's port.
    std::unique_ptr<LinkInUse> m_link;
    // A motion on the instant unit takes well under a second; a wait that
    // blocks on it is waiting for bytes that no packet asked for.
    StopWatchdog m_watchdog {std::chrono::seconds(3), [this] { return lastPacket(); }};

    sim::VirtualUnit &unit() { return m_fixture->unit(); }

    // Text for the watchdog's report. The packet number counts from 1, because it is the size of
    // the list so far.
    QString lastPacket()
    {
        const Packets sent = split_packets(unit().received());
        if (sent.isEmpty())
            return QStringLiteral("before the first packet");
        return QStringLiteral("waiting after packet %1 of the run, %2").arg(sent.size()).arg(spaced_hex(sent.last()));
    }

    // Blocks until the motion has ended. The list is also empty when disarm reports failure, so a
    // caller that indexes into it should check its size first.
    Packets run(int motion_no, const ScrollValues &values = {})
    {
        m_watchdog.arm();
        motion::wipe_motion(std::int16_t(motion_no), values);
        if (!m_watchdog.disarm())
            return {};
        return m_fixture->settledPackets();
    }

    // Runs a motion on a unit that stops answering from its n-th packet on,
    // presses STOP once the motion is stuck, and returns what went out before
    // and after the STOP.
    std::pair<Packets, Packets> stopWhenStuck(int motion_no, int silent_from, const ScrollValues &values = {})
    {
        unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = silent_from, .packets = 0, .bytes = {}});
        Packets before;
        QTimer poll;
        quint64 seen = 0;
        int still = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            const quint64 now = unit().packetCount();
            // Counts polls in a row without a new packet, and only once the silent packet has been
            // reached. A short pause earlier in the run therefore does not trigger the STOP, and
            // each new packet sets the count back to 0.
            still = (now == seen && now >= quint64(silent_from)) ? still + 1 : 0;
            seen = now;
            if (still >= 3) {
                // The copy is taken before the flag is set, so that it can't contain packets the
                // motion sends in answer to the STOP.
                before = split_packets(unit().received());
                serial::stop_flag = 1;
                poll.stop();
            }
        });
        // A poll every 10 ms with three quiet ones needed means the STOP comes about 30 ms after
        // the last packet.
        poll.start(10);
        const Packets all = run(motion_no, values);
        // The full list starts with the packets already copied, so cutting off that many leaves
        // what followed the STOP.
        return {before, all.mid(before.size())};
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<UnitOnPty>();
        m_link = std::make_unique<LinkInUse>(m_fixture->port());
        QCOMPARE(m_link->opened(), std::int16_t(0));
        // The flag is global and the STOP tests leave it set, so each test starts by clearing it.
        serial::stop_flag = 0;
    }
    void cleanup()
    {
        // The replaced source refers to local variables of the test that set it, so it must go
        // before another test draws a number.
        platform::set_random_source({});
        // The link goes before the unit, while the port it has open still exists.
        m_link.reset();
        m_fixture.reset();
    }

    void systemMotions_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<int>("speed");
        QTest::addColumn<Packets>("expected");
        // Within each pair only the modifier tells plain from REV, and the speed appears solely in
        // the closing transition packet.
        QTest::newRow("6 at the initial speed") << 6 << 1 << Packets {pk::pattern(29), pk::modifier(0), pk::level(255), pk::transition(1)};
        QTest::newRow("6 slow") << 6 << 8 << Packets {pk::pattern(29), pk::modifier(0), pk::level(255), pk::transition(8)};
        QTest::newRow("7 REV") << 7 << 1 << Packets {pk::pattern(29), pk::modifier(1), pk::level(255), pk::transition(1)};
        QTest::newRow("8 at the initial speed") << 8 << 1 << Packets {pk::pattern(28), pk::modifier(0), pk::level(255), pk::transition(1)};
        QTest::newRow("8 slow") << 8 << 8 << Packets {pk::pattern(28), pk::modifier(0), pk::level(255), pk::transition(8)};
        QTest::newRow("9 REV, slow") << 9 << 8 << Packets {pk::pattern(28), pk::modifier(1), pk::level(255), pk::transition(8)};
    }
    void systemMotions()
    {
        QFETCH(int, motion);
        QFETCH(int, speed);
        QFETCH(Packets, expected);
        ScrollValues values;
        values.system_duration = std::int16_t(speed);
        QCOMPARE(readable(run(motion, values)), readable(expected));
        // The motion sets the level to 255, and the transition packet is what brings the unit down
        // to 0.
        QCOMPARE(unit().state().level, 0);
    }

    void specialMotions_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<Packets>("expected");

        Packets cross {pk::pattern(20), pk::modifier(0)};
        const Centre round[4] = {{0, -63}, {-63, 0}, {0, 63}, {63, 0}};
        cross << pk::centre(63, 0) << pk::level(62);
        // Fourteen pairs walk the four edge points three and a half times and end at (-63, 0).
        // Each point is sent twice, which gives 56 packets after the four opening ones.
        for (int pair = 0; pair < 14; ++pair)
            for (int twice = 0; twice < 2; ++twice)
                cross << pk::centre(round[pair % 4].x, round[pair % 4].y) << pk::level(62);
        QTest::newRow("15 cross") << 15 << (cross << special_closing());

        Packets cycle {pk::pattern(20), pk::modifier(0)};
        // Twelve patterns, each followed by the same level: 24 packets between the two opening and
        // the two closing ones.
        for (const int p : {1, 3, 2, 1, 3, 2, 4, 12, 8, 4, 12, 8})
            cycle << pk::pattern(p) << pk::level(86);
        QTest::newRow("17 cycle") << 17 << (cycle << special_closing());

        Packets flip {pk::pattern(20), pk::modifier(1)};
        // Thirteen steps, with the level going from 255 to 15. Each level is sent twice, once
        // under pattern 16 and once under pattern 29.
        for (int i = 0; i <= 240; i += 20)
            flip << pk::pattern(16) << pk::level(255 - i) << pk::pattern(29) << pk::level(255 - i);
        QTest::newRow("18 flip") << 18 << (flip << special_closing());

        Packets flash {pk::pattern(25), pk::modifier(1), pk::level(64)};
        // The modifier alternates 1, 0, 1 and so on, and ends at 0 after step 16; that is why it
        // is set to 1 again for the next pattern.
        for (int i = 1; i <= 16; ++i)
            flash << pk::modifier(i % 2) << pk::level(64);
        flash << pk::pattern(27) << pk::modifier(1);
        // Eight levels, from 128 down to 16.
        for (int i = 128; i >= 16; i -= 16)
            flash << pk::level(i);
        flash << pk::pattern(28) << pk::modifier(1) << pk::level(255) << pk::transition(1);
        QTest::newRow("19 flash") << 19 << (flash << special_closing());

        // The one row without the special closing: the picture stays on screen, with 212 as its
        // final level.
        QTest::newRow("22 picture in picture")
            << 22
            << Packets {pk::code_40(),          pk::pattern(15),         pk::modifier(1),     pk::line_setting(1, 0),
                        pk::line_setting(2, 1), pk::code_41(0x40, 3, 3), pk::centre(41, -39), pk::level(212)};
    }
    void specialMotions()
    {
        QFETCH(int, motion);
        QFETCH(Packets, expected);
        QCOMPARE(readable(run(motion)), readable(expected));
    }

    void acceleratingWipe()
    {
        const Packets sent = run(16);
        QCOMPARE(sent.first(), pk::pattern(20));
        QCOMPARE(sent[1], pk::modifier(1));
        QCOMPARE(sent.mid(sent.size() - 2), special_closing());
        // Drops the two opening and the two closing packets, which leaves pairs of pattern and
        // level.
        const Packets steps = sent.mid(2, sent.size() - 4);
        // An odd count would make the loop below read past the end at steps[i + 1].
        QCOMPARE(steps.size() % 2, 0);
        QList<int> patterns, levels;
        for (qsizetype i = 0; i < steps.size(); i += 2) {
            QVERIFY(steps[i] == pk::pattern(20) || steps[i] == pk::pattern(18));
            patterns.append(steps[i] == pk::pattern(20) ? 20 : 18);
            QVERIFY(is_level(steps[i + 1]));
            levels.append(level_of(steps[i + 1]));
        }
        // The start of the run is fixed value by value; the levels do not simply fall, they jump
        // as the pattern changes between 20 and 18.
        QCOMPARE(levels.mid(0, 5), (QList<int> {254, 238, 237, 251, 249}));
        QCOMPARE(patterns.mid(0, 7), (QList<int> {20, 18, 18, 20, 20, 18, 18}));
        QCOMPARE(levels.size(), 48); // with a starting increment of 1
        QCOMPARE(levels.last(), 0);
        for (const int level : levels)
            QVERIFY(level >= 0 && level <= 255);
    }

    void rotation_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QList<int>>("firstCentres"); // x, y of the first five, the level packet aside
        QTest::addColumn<QList<int>>("lastCentres");  // x, y of the last two (radius 2 and 1)
        // Worked by hand from the curves: angle n x 10 degrees (shape 19 from
        // 90, shape 20 in 40-degree steps), radius 64, 64, 63 ... 1, 3.14 for
        // pi, halves to even, clamped to -63..63; the 180-degree phase on
        // shapes 15, 17 and 19.
        const auto row = [](int k, QList<int> first, QList<int> last) { QTest::addRow("shape %d", k) << k << first << last; };
        // The x values are radius times cosine at 10, 20, 30, 40 and 50 degrees. The fourth shows
        // why 3.14 matters: 62 * cos(40 degrees) is 47.51 with it and rounds to 48, while the
        // exact pi gives 47.49 and 47.
        row(1, {63, 1, 60, 2, 55, 3, 48, 4, 39, 5}, {0, 2, 0, 1});
        row(2, {63, 2, 60, 4, 55, 7, 48, 9, 39, 11}, {0, 2, 0, 1});
        row(3, {3, 63, 7, 60, 10, 55, 13, 48, 16, 39}, {0, 0, 0, 0});
        row(4, {4, 63, 9, 60, 13, 55, 17, 48, 21, 39}, {-2, 0, -1, 0});
        row(5, {63, 6, 60, 11, 55, 16, 48, 21, 39, 26}, {0, -1, 0, -1});
        row(6, {63, 7, 60, 13, 55, 19, 48, 25, 39, 30}, {0, 1, 0, 0});
        row(7, {8, 63, 15, 60, 23, 55, 29, 48, 35, 39}, {2, 0, 1, 0});
        row(8, {9, 63, 18, 60, 26, 55, 33, 48, 39, 39}, {1, 0, 0, 0});
        row(9, {63, 10, 60, 20, 55, 29, 48, 36, 39, 43}, {0, -1, 0, -1});
        row(10, {63, 11, 60, 22, 55, 31, 48, 40, 39, 47}, {0, -2, 0, -1});
        row(11, {63, 12, 60, 24, 55, 34, 48, 43, 39, 50}, {0, -1, 0, 0});
        row(12, {63, 13, 60, 26, 55, 37, 48, 46, 39, 53}, {0, 1, 0, 1});
        row(13, {63, 14, 60, 28, 55, 40, 48, 49, 39, 55}, {0, 2, 0, 1});
        row(14, {-63, 15, 63, 30, -63, 42, 62, 51, -61, 57}, {0, 0, 0, 0});
        row(15, {63, -1, 60, 1, 55, -2, 48, 2, 39, -3}, {0, 1, 0, 0});
        row(16, {0, 18, -63, 34, -1, 47, 62, 56, 1, 60}, {2, -2, 0, -1});
        row(17, {63, 63, 60, -2, 55, -63, 48, 3, 39, 61}, {0, 1, 0, 1});
        row(18, {0, 20, 0, 38, 0, 51, 0, 59, 0, 61}, {0, 2, 0, 1});
        // Starts from 90 degrees, so the first x is 64 * cos(100 degrees) = -11.1, rounded to -11.
        row(19, {-11, 0, -22, 0, -31, 0, -40, 0, -47, 0}, {2, 0, 1, 0});
        // Steps of 40 degrees: 64 * cos 40 = 49 and 64 * sin 40 = 41, then 64 * cos 80 = 11 and 64
        // * sin 80 = 63.
        row(20, {49, 41, 11, 63, -31, 55, -58, 21, -57, -21}, {2, 1, 0, 1});
    }
    void rotation()
    {
        QFETCH(int, shape);
        QFETCH(QList<int>, firstCentres);
        QFETCH(QList<int>, lastCentres);
        ScrollValues values;
        values.rotation_shape = std::int16_t(shape);
        values.rotation_size = 20;
        const Packets sent = run(10, values);

        // Pattern and modifier, 65 positions, one level and the closing transition: 69 packets.
        QCOMPARE(sent.size(), 2 + 65 + 1 + 1);
        QCOMPARE(sent[0], pk::pattern(18));
        QCOMPARE(sent[1], pk::modifier(1));
        // 255 less the size of 20.
        QCOMPARE(sent[3], pk::level(235)); // the only level, after the first centre
        QCOMPARE(sent.last(), pk::transition(2));
        QList<int> centres;
        // Collects the positions and passes over index 3, the level packet that stands between the
        // first and the second position.
        for (qsizetype i = 2; i < sent.size() - 1; ++i) {
            if (i == 3)
                continue;
            QVERIFY2(is_centre(sent[i]), qPrintable(spaced_hex(sent[i])));
            const Centre c = centre_of(sent[i]);
            QVERIFY(c.x >= -63 && c.x <= 63 && c.y >= -63 && c.y <= 63);
            // Shape 18 moves on the vertical axis only and shape 19 on the horizontal one, so the
            // other coordinate must stay 0 for the whole run, not just in the rows' samples.
            if (shape == 18)
                QCOMPARE(c.x, 0);
            if (shape == 19)
                QCOMPARE(c.y, 0);
            centres << c.x << c.y;
        }
        QCOMPARE(centres.size(), 2 * 65);
        QCOMPARE(centres.mid(0, firstCentres.size()), firstCentres);
        QCOMPARE(centres.mid(centres.size() - lastCentres.size()), lastCentres);
    }

    void rotationMotionsUseTheirPatterns_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<int>("pattern");
        QTest::newRow("11 heart") << 11 << 19;
        QTest::newRow("12 diamond") << 12 << 20;
        QTest::newRow("13 circle") << 13 << 21;
        QTest::newRow("14 rectangle") << 14 << 15;
        QTest::newRow("21 turned square") << 21 << 26;
    }
    void rotationMotionsUseTheirPatterns()
    {
        QFETCH(int, motion);
        QFETCH(int, pattern);
        ScrollValues values;
        values.rotation_size = 100;
        const Packets sent = run(motion, values);
        QCOMPARE(sent.first(), pk::pattern(pattern));
        // 255 - 100, the largest size used here.
        QCOMPARE(sent[3], pk::level(155));
        QCOMPARE(sent.size(), 69);
    }

    void randomMotions_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("hold");
        QTest::newRow("1 stars, initial values") << 1 << 18 << 20 << 2;
        QTest::newRow("2 hearts, largest, every step") << 2 << 19 << 100 << 1;
        QTest::newRow("3 diamonds, smallest, slowest") << 3 << 20 << 5 << 6;
        QTest::newRow("4 circles, hold 4") << 4 << 21 << 50 << 4;
        QTest::newRow("5 rectangles, hold 5") << 5 << 15 << 20 << 5;
        QTest::newRow("20 turned squares, hold 3") << 20 << 26 << 30 << 3;
    }
    void randomMotions()
    {
        QFETCH(int, motion);
        QFETCH(int, pattern);
        QFETCH(int, size);
        QFETCH(int, hold);
        // A fixed seed for each motion makes the places the same in every run of the test.
        platform::seed_random(1000 + quint64(motion));
        ScrollValues values;
        values.random_size = std::int16_t(size);
        values.random_hold = std::int16_t(hold);
        const Packets sent = run(motion, values);

        // Two opening packets, 39 steps of position and level, the centring step and the
        // transition: 2 + 78 + 1 + 1.
        QCOMPARE(sent.size(), 82);
        QCOMPARE(sent[0], pk::pattern(pattern));
        QCOMPARE(sent[1], pk::modifier(1));
        QSet<QPair<int, int>> places;
        // Until the first draw the place is the centre, so the steps before the first multiple of
        // the hold compare against (0, 0).
        Centre previous {0, 0};
        for (int step = 1; step < 40; ++step) {
            // Step 1 is at index 2 and step 39 at index 78, each with its level right after it.
            const QByteArray &where = sent[2 * step];
            QVERIFY2(is_centre(where), qPrintable(spaced_hex(where)));
            QCOMPARE(sent[2 * step + 1], pk::level(255 - size));
            const Centre c = centre_of(where);
            // The upper limit is 62 and not 63, because the random number stays below 1 and
            // Int(126 r) is at most 125.
            QVERIFY(c.x >= -63 && c.x <= 62 && c.y >= -63 && c.y <= 62);
            if (step % hold != 0) { // the place changes only every hold steps
                QCOMPARE(c.x, previous.x);
                QCOMPARE(c.y, previous.y);
            }
            places.insert({c.x, c.y});
            previous = c;
        }
        // A loose lower bound, since two draws may hit the same place: 19 places for hold 1, 3 for
        // hold 6.
        QVERIFY(places.size() >= 39 / hold / 2); // the places really move about
        QCOMPARE(sent[80], pk::centre(0, 0));    // the centring step, without a level
        QCOMPARE(sent[81], pk::transition(2));
        QCOMPARE(unit().state().level, 0);
    }

    // The random source replaced by chosen numbers, its extremes among them:
    // every place of the run follows from them.
    void randomPlacesFromChosenNumbers_data()
    {
        QTest::addColumn<int>("hold");
        QTest::newRow("a new place every step") << 1;
        QTest::newRow("hold 2") << 2;
        QTest::newRow("hold 5, a draw at step 40") << 5;
        QTest::newRow("hold 6, five steps at the centre") << 6;
    }
    void randomPlacesFromChosenNumbers()
    {
        QFETCH(int, hold);
        // The largest double below 1, the top of the source's range; it has to give 62.
        const double below_one = std::nextafter(1.0, 0.0);
        // r, and Int(126 r) - 63 worked from it.
        const QList<std::pair<double, int>> draws = {{0.0, -63}, {below_one, 62}, {below_one, 62}, {0.0, -63}, {0.5, 0},
                                                     {0.25, -32}, {0.75, 31},     {0.1, -51},      {0.9, 50}};
        int calls = 0;
        platform::set_random_source([&] { return draws[calls++ % draws.size()].first; });
        ScrollValues values;
        values.random_size = 100;
        values.random_hold = std::int16_t(hold);
        const Packets sent = run(4, values);

        Packets expected {pk::pattern(21), pk::modifier(1)};
        for (int step = 1; step < 40; ++step) {
            // Whole-number division: with hold 5, steps 1 to 4 give 0 and keep the centre, and
            // step 5 gives the first place.
            const int drawn = step / hold; // places drawn so far, x then y each
            const int x = drawn == 0 ? 0 : draws[(2 * drawn - 2) % draws.size()].second;
            const int y = drawn == 0 ? 0 : draws[(2 * drawn - 1) % draws.size()].second;
            expected << pk::centre(x, y) << pk::level(155);
        }
        expected << pk::centre(0, 0) << pk::transition(2);
        QCOMPARE(readable(sent), readable(expected));
        // Two numbers per place. Hold 5 gives 2 * 8 = 16, with the last pair drawn at step 40
        // although that step is sent as the centre; hold 6 gives 12.
        QCOMPARE(calls, 2 * (40 / hold)); // step 40 draws too when it is a multiple of the hold
    }

    void stopInRandomMotionSendsOneMoreStepThenTheClosing()
    {
        // Stuck waiting for the replies of step 5 (position and level).
        const auto [before, after] = stopWhenStuck(1, 2 + 2 * 5 - 1);
        QCOMPARE(before.size(), 2 + 2 * 5);
        QCOMPARE(after.size(), 3);
        QVERIFY(is_centre(after[0]));
        QVERIFY(is_level(after[1]));
        QCOMPARE(after[2], pk::transition(2));
    }

    void stopInRandomMotionDuringItsFirstWait()
    {
        // The pattern packet is never answered: modifier, one step, the closing.
        const auto [before, after] = stopWhenStuck(1, 1);
        QCOMPARE(readable(before), readable({pk::pattern(18)}));
        QCOMPARE(after.size(), 4);
        QCOMPARE(after[0], pk::modifier(1));
        QCOMPARE(after[1], pk::centre(0, 0)); // hold 2: no place drawn at step 1
        QCOMPARE(after[2], pk::level(235));
        QCOMPARE(after[3], pk::transition(2));
    }

    void stopInRotationSendsTheClosingAtOnce()
    {
        // Stuck on the 10th position of the loop.
        const auto [before, after] = stopWhenStuck(10, 4 + 10);
        QCOMPARE(before.size(), 4 + 10);
        QCOMPARE(readable(after), readable({pk::transition(2)}));
    }

    void stopInRotationBeforeItsLoop()
    {
        // Stuck on the first position: the level and one loop position still go out.
        const auto [before, after] = stopWhenStuck(10, 3);
        QCOMPARE(before.size(), 3);
        QCOMPARE(after.size(), 3);
        QCOMPARE(after[0], pk::level(235));
        // The second position in the row for shape 10, which is the shape used when none is set.
        QCOMPARE(after[1], pk::centre(60, 22));
        QCOMPARE(after[2], pk::transition(2));
    }

    void stopInSpecialMotionSendsEverythingRemaining_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<int>("silentFrom");
        QTest::newRow("15 cross") << 15 << 6;
        QTest::newRow("16 accelerating") << 16 << 10;
        QTest::newRow("17 cycle") << 17 << 5;
        QTest::newRow("18 flip") << 18 << 4;
        QTest::newRow("19 flash") << 19 << 20;
    }
    void stopInSpecialMotionSendsEverythingRemaining()
    {
        QFETCH(int, motion);
        QFETCH(int, silentFrom);
        // An undisturbed run of the same motion is the reference, so this test needs no packet
        // list of its own.
        const Packets full = run(motion);
        // The second run has to start from an empty record, or the packets of the first would
        // stand in front of it.
        m_fixture->clear();
        unit().clearFault();
        // A silent unit: every wait after the STOP returns at once, so the
        // whole remaining script goes out back to back.
        const auto [before, after] = stopWhenStuck(motion, silentFrom);
        QVERIFY(!after.isEmpty());
        // Nothing may be lost, doubled or reordered at the point where the STOP falls.
        QCOMPARE(readable(before + after), readable(full));
        QCOMPARE(after.mid(after.size() - 2), special_closing());
    }

    void silentUnitBlocksTheFirstWaitUntilStop()
    {
        unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
        quint64 packets_while_blocked = 0;
        // The shot comes well within the watchdog's three seconds, and the motion has to handle
        // events while blocked for it to fire at all.
        QTimer::singleShot(300, this, [&] {
            packets_while_blocked = unit().packetCount();
            serial::stop_flag = 1;
        });
        const Packets sent = run(8);
        QCOMPARE(packets_while_blocked, quint64(1)); // only the pattern, waiting for its answer
        QCOMPARE(sent.size(), 4);                   // then the rest without waiting
    }

    void stopBeforeStartDoesNotShortenTheRun()
    {
        serial::stop_flag = 1;
        // Two opening packets, twelve pairs of pattern and level, two closing ones: the full 28.
        QCOMPARE(run(17).size(), 2 + 24 + 2);
    }

    void motionWithoutARowSendsNothing_data()
    {
        QTest::addColumn<int>("motion");
        // These rows take the numbers just outside 1 to 22, plus a negative one.
        QTest::newRow("0, the spare button") << 0;
        QTest::newRow("23") << 23;
        QTest::newRow("-1") << -1;
    }
    void motionWithoutARowSendsNothing()
    {
        QFETCH(int, motion);
        QVERIFY(run(motion).isEmpty());
    }

    void everyMotionEndsOnLineBExceptPictureInPicture()
    {
        // All motions share one unit here, and the record is cleared before each. Number 22 comes
        // last, so its picture in picture is not the starting state of another motion.
        for (int motion = 1; motion <= 22; ++motion) {
            m_fixture->clear();
            run(motion);
            const sim::UnitState state = unit().state();
            if (motion == 22) {
                QVERIFY(state.pictureInPicture());
                QCOMPARE(state.level, 212);
            } else {
                QVERIFY2(state.level == 0, qPrintable(QStringLiteral("motion %1 left level %2").arg(motion).arg(state.level)));
            }
        }
    }
};

// A core application is enough: the tests need its event loop for timers and the pty, but no
// display.
QTEST_GUILESS_MAIN(TestMotion)
#include "test_motion.moc"
