// How many reply bytes each step of each motion family waits for: a far end
// that answers one packet more each time the controller stops to wait shows
// where every wait ends, so a step that waits for 6 bytes too many or too few
// moves a stall.
#include "motion/dispatcher.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/link_in_use.hpp"
#include "tests/support/paced_unit.hpp"
#include "tests/support/stop_watchdog.hpp"

#include <QTest>

using test_support::PacedUnit;
using test_support::StopWatchdog;

namespace {

// A run as steps: each step sends its packets and then waits for 6 reply
// bytes for every one of them, before the next step goes out. `unwaited`
// packets follow the last step without any wait.
struct Pacing {
    QList<int> steps;
    int unwaited = 0;

    Pacing &then(std::initializer_list<int> sizes)
    {
        steps.append(QList<int>(sizes));
        return *this;
    }
    Pacing &times(int count, std::initializer_list<int> sizes)
    {
        for (int i = 0; i < count; ++i)
            then(sizes);
        return *this;
    }
    Pacing &closing(int packets)
    {
        unwaited = packets;
        return *this;
    }

    // With the first a packets answered, the controller has sent every
    // packet up to the end of the first step it cannot finish, and waits.
    QList<int> stalls() const
    {
        QList<int> profile;
        int sent = 0;
        for (const int size : steps) {
            const int before = sent;
            sent += size;
            for (int answered = before; answered < sent; ++answered)
                profile.append(sent);
        }
        profile.append(sent + unwaited); // all answered: the run ends
        return profile;
    }
};

// The end of every Special motion: LINE B only, then the end-of-wipe packet,
// 12 bytes in two waits after both.
constexpr int kSpecialClosing = 2;

} // namespace

Q_DECLARE_METATYPE(Pacing)

class TestMotionPacing : public QObject {
    Q_OBJECT

    std::unique_ptr<PacedUnit> m_unit;
    std::unique_ptr<test_support::LinkInUse> m_link;

    QString lastPacket(int count) const
    {
        const QList<QByteArray> sent = m_unit->received();
        return count >= 1 && count <= sent.size() ? test_support::spaced_hex(sent[count - 1]) : QStringLiteral("none");
    }
    // Ends a wait for answers that were never asked for, naming the packet.
    StopWatchdog m_watchdog {std::chrono::seconds(2), [this] {
        const QList<QByteArray> sent = m_unit->received();
        return sent.isEmpty() ? QStringLiteral("before the first packet")
                              : QStringLiteral("waiting after packet %1, %2, with %3 answered")
                                    .arg(sent.size())
                                    .arg(test_support::spaced_hex(sent.last()))
                                    .arg(m_unit->answered());
    }};

private Q_SLOTS:
    void init()
    {
        m_unit = std::make_unique<PacedUnit>();
        m_link = std::make_unique<test_support::LinkInUse>(m_unit->devicePath());
        QCOMPARE(m_link->opened(), std::int16_t(0));
    }
    void cleanup()
    {
        m_link.reset();
        m_unit.reset();
    }

    void stalls_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<Pacing>("pacing");
        // Pattern and modifier wait for their own answers, then 39 steps of
        // position and level, the centring position alone, the closing.
        const Pacing random = Pacing().then({1}).then({1}).times(39, {2}).then({1}).closing(1);
        const Pacing system = Pacing().then({1}).then({1}).then({1}).then({1});
        // The first position and the level each wait, then 64 positions.
        const Pacing rotation = Pacing().then({1}).then({1}).then({1}).then({1}).times(64, {1}).closing(1);
        for (const int m : {1, 2, 3, 4, 5, 20})
            QTest::addRow("%d random", m) << m << random;
        for (const int m : {6, 7, 8, 9})
            QTest::addRow("%d system", m) << m << system;
        for (const int m : {10, 11, 12, 13, 14, 21})
            QTest::addRow("%d rotation", m) << m << rotation;
        QTest::newRow("15 cross") << 15 << Pacing().then({1}).then({1}).times(29, {2}).then({kSpecialClosing});
        // Each step: the pattern waits for its answer, the level for its own.
        QTest::newRow("16 accelerating") << 16 << Pacing().then({1}).then({1}).times(48, {1, 1}).then({kSpecialClosing});
        QTest::newRow("17 cycle") << 17 << Pacing().then({1}).then({1}).times(12, {1, 1}).then({kSpecialClosing});
        QTest::newRow("18 flip") << 18 << Pacing().then({1}).then({1}).times(26, {1, 1}).then({kSpecialClosing});
        QTest::newRow("19 flash") << 19
                                  << Pacing()
                                         .then({1, 1, 1})       // pattern, modifier, level
                                         .times(16, {1, 1})     // modifier, level
                                         .then({1, 1})          // pattern, modifier
                                         .times(8, {1})         // the stepped close-in
                                         .then({1, 1, 1, 1})    // the System motion's four waits
                                         .then({kSpecialClosing});
        // Six set-up packets each wait; position and level share the last wait.
        QTest::newRow("22 picture in picture") << 22 << Pacing().times(6, {1}).then({2});
    }
    void stalls()
    {
        QFETCH(int, motion);
        QFETCH(Pacing, pacing);
        const QList<int> expected = pacing.stalls();
        const QList<int> profile =
            m_unit->stallProfile([motion] { motion::wipe_motion(std::int16_t(motion), {}); }, expected);
        for (qsizetype answered = 0; answered < profile.size() - 1; ++answered) {
            QVERIFY2(answered + 1 < expected.size() && profile[answered] == expected[answered],
                     qPrintable(QStringLiteral("with %1 packets answered the controller waited after %2 packets (the last %4), not %3")
                                    .arg(answered)
                                    .arg(profile[answered])
                                    .arg(answered + 1 < expected.size() ? QString::number(expected[answered])
                                                                        : QStringLiteral("none (the run should have ended)"))
                                    .arg(lastPacket(profile[answered]))));
        }
        QCOMPARE(profile, expected);
    }

    // Bytes that no wait asked for (here three after the answer that ends the
    // last wait) are gone when the motion returns: the dispatcher drains.
    void nothingIsLeftUnreadWhenTheMotionReturns_data() { stalls_data(); }
    void nothingIsLeftUnreadWhenTheMotionReturns()
    {
        QFETCH(int, motion);
        QFETCH(Pacing, pacing);
        const int waited_for = int(pacing.stalls().size()) - 1;
        m_unit->addToAnswer(waited_for, test_support::hex("904290"));
        m_unit->allow(waited_for); // the closing packets' answers would come after the drain
        m_watchdog.arm();
        motion::wipe_motion(std::int16_t(motion), {});
        if (!m_watchdog.disarm())
            return;
        QCOMPARE(serial::read_byte(), std::int16_t(-1));
        QCOMPARE(m_unit->answered(), waited_for);
    }
};

QTEST_GUILESS_MAIN(TestMotionPacing)
#include "test_motion_pacing.moc"
