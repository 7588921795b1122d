// Every packet the operations put on the line, byte for byte, and which of
// them wait for the unit's 6 reply bytes.
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/support/link_in_use.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "unit/operations.hpp"

#include <QTest>
#include <QTimer>

#include <functional>

using namespace unit;
using test_support::hex;
using test_support::PtyPair;

namespace {

// One row of the table: a call, the packet it must put on the line and whether it takes a reply.
// The two strings are bare pointers, so whatever they point at has to outlive the table.
struct Case {
    const char *name;
    std::function<void()> call;
    const char *bytes; // as hex, empty when nothing is sent
    // Holds for stop_flag 0 only: with the flag at 1, packets() expects both answers left,
    // whatever this says.
    bool waits;
};

// Pattern number -> the two code bytes of the unit's pattern packet.
const char *const kPatternCodes[30] = {
    nullptr, "0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009", "000A",
    "000B",  "000C", "000D", "000E", "000F", "0103", "010F", "0200", "0201", "0202",
    "0203",  "0301", "0310", "0370", "0401", "0404", "0402", "0403", "0108",
};

// The expected bytes show the encodings. A level goes out as two nibbles: 212 is 0xD4, sent as 0D
// 04. A coordinate is a magnitude up to 63 with 0x40 added for a negative one: 41 is 0x29, and -39
// is 0x27 + 0x40 = 0x67. Beyond the range it is held at 63, so (-191, 200) gives 7F 3F.
const std::vector<Case> &cases()
{
    // Built once, on the first call, so an index chosen in packets_data() names the same row in
    // packets().
    static const std::vector<Case> table = [] {
        std::vector<Case> t = {
            {"set_line_a 1", [] { set_line_a(1); }, "8101031101010101 01FF", true},
            {"set_line_a 2", [] { set_line_a(2); }, "810103110101020102FF", true},
            {"set_line_a 3", [] { set_line_a(3); }, "810103110101030103FF", true},
            {"set_line_a 0", [] { set_line_a(0); }, "", false},
            {"set_line_a 4", [] { set_line_a(4); }, "", false},
            {"set_line_b 1", [] { set_line_b(1); }, "810103110102010201FF", true},
            {"set_line_b 2", [] { set_line_b(2); }, "810103110102020202FF", true},
            {"set_line_b 3", [] { set_line_b(3); }, "810103110102030203FF", true},
            {"set_mode_a 0", [] { set_mode_a(0); }, "81010343 0100FF", true},
            {"set_mode_a 1", [] { set_mode_a(1); }, "810103430101FF", true},
            {"set_mode_a 2", [] { set_mode_a(2); }, "810103430102FF", true},
            {"set_mode_a 3", [] { set_mode_a(3); }, "", false},
            {"set_mode_b 0", [] { set_mode_b(0); }, "810103430200FF", true},
            {"set_mode_b 1", [] { set_mode_b(1); }, "810103430201FF", true},
            {"set_mode_b 2", [] { set_mode_b(2); }, "810103430202FF", true},
            {"set_mode_b -1", [] { set_mode_b(-1); }, "", false},
            {"select_pattern 0: end of wipe", [] { select_pattern(0); }, "8101032202 00FF", true},
            {"select_pattern 30", [] { select_pattern(30); }, "", false},
            {"set_modifier 0", [] { set_modifier(0); }, "8101032302100000FF", true},
            {"set_modifier 1", [] { set_modifier(1); }, "8101032302100100FF", true},
            {"set_modifier 2", [] { set_modifier(2); }, "", false},
            {"set_level 255", [] { set_level(255); }, "8101032102110F0F0000FF", false},
            {"set_level 0", [] { set_level(0); }, "810103210211000000 00FF", false},
            {"set_level 212", [] { set_level(212); }, "8101032102110D040000FF", false},
            {"set_level 155", [] { set_level(155); }, "810103210211090B0000FF", false},
            {"set_level -5 clamps to 0", [] { set_level(-5); }, "81010321021100000000FF", false},
            {"set_level 300 clamps to 255", [] { set_level(300); }, "8101032102110F0F0000FF", false},
            {"set_position (41, -39)", [] { set_position(41, -39); }, "8101032302 1F2967FF", false},
            {"set_position (-63, 63)", [] { set_position(-63, 63); }, "81010323021F7F3FFF", false},
            {"set_position (-63, 0)", [] { set_position(-63, 0); }, "81010323021F7F00FF", false},
            {"set_position (0, 0)", [] { set_position(0, 0); }, "81010323021F0000FF", false},
            {"set_position out of range stays a packet", [] { set_position(-191, 200); }, "81010323021F7F3FFF", false},
            {"send_code_40", [] { send_code_40(); }, "8101034000FF", true},
            {"send_code_41 (0x40, 3, 3)", [] { send_code_41(0x40, 3, 3); }, "8101034100400303FF", true},
        };
        // The rows added below keep c_str() pointers into these two vectors. Static storage keeps
        // the strings alive after the lambda returns, and reserving 29 places keeps them from
        // moving while the loop adds its 29 entries; a longer loop needs a larger reserve. Pattern
        // 16, with code 0103, becomes 81 01 03 23 02 01 01 03 FF.
        static std::vector<std::string> pattern_bytes;
        pattern_bytes.reserve(29);
        static std::vector<std::string> names;
        names.reserve(29);
        for (int n = 1; n <= 29; ++n) {
            pattern_bytes.push_back(std::string("8101032302 01") + kPatternCodes[n] + "FF");
            names.push_back("select_pattern " + std::to_string(n));
            t.push_back({names.back().c_str(), [n] { select_pattern(std::int16_t(n)); }, pattern_bytes.back().c_str(), true});
        }
        return t;
    }();
    return table;
}

// The spaces in the table only help the reader and are taken out before the hex is converted.
QByteArray expected_bytes(const char *text)
{
    return hex(QByteArray(text).replace(' ', "").constData());
}

// Counts the bytes left in the receive queue.
int bytes_left()
{
    // Counting consumes the bytes: read_byte() gives -1 once none is left, so a second call would
    // count from an emptied queue.
    int count = 0;
    while (serial::read_byte() != -1)
        ++count;
    return count;
}

} // namespace

class TestUnitOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<PtyPair> m_unit;
    std::unique_ptr<test_support::LinkInUse> m_link;
    // Two answers wait before each call, so no operation should ever block.
    test_support::StopWatchdog m_watchdog {std::chrono::seconds(2), [] {
        return QStringLiteral("in %1").arg(QString::fromLatin1(QTest::currentDataTag()));
    }};

private Q_SLOTS:
    // Runs before each row. The pair has to exist first, because the link opens its slave path.
    void init()
    {
        m_unit = std::make_unique<PtyPair>();
        m_link = std::make_unique<test_support::LinkInUse>(m_unit->slavePath());
        QCOMPARE(m_link->opened(), std::int16_t(0));
    }
    // Runs after each row, a failed one too. The link goes before the pair it was opened on, and
    // stop_flag, being global, is cleared so that the next row does not inherit it.
    void cleanup()
    {
        m_watchdog.disarm();
        m_link.reset();
        m_unit.reset();
        serial::stop_flag = 0;
    }

    // Each case runs twice, since stop_flag may change only whether the reply is taken and not the
    // bytes sent.
    void packets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stopFlag");
        for (std::size_t i = 0; i < cases().size(); ++i) {
            QTest::addRow("%s, stop 0", cases()[i].name) << int(i) << 0;
            QTest::addRow("%s, stop 1", cases()[i].name) << int(i) << 1;
        }
    }
    void packets()
    {
        QFETCH(int, index);
        QFETCH(int, stopFlag);
        const Case &c = cases()[std::size_t(index)];

        // Two answers are waiting before the packet goes out: an operation
        // that waits takes one, 6 bytes, and one that does not leaves both
        // for its caller.
        m_unit->send(hex("9041FF9051FF9041FF9051FF"));
        // Gives the 12 bytes time to arrive before the call, so that a waiting operation finds its
        // answer there.
        QTest::qWait(10);
        serial::stop_flag = std::int16_t(stopFlag);
        m_watchdog.arm();
        c.call();
        // A false result ends the row here, without comparing its bytes.
        if (!m_watchdog.disarm())
            return;

        // The whole output is compared, so a stray extra byte fails the row just as a lost one
        // does.
        QCOMPARE(m_unit->receiveAll(30), expected_bytes(c.bytes));
        const bool took_reply = c.waits && stopFlag == 0;
        // Of the 12 bytes queued, one reply taken leaves 6. "set_line_a 1" leaves 6 with stop 0
        // and 12 with stop 1; "set_level 255" leaves 12 both times.
        QCOMPARE(bytes_left(), took_reply ? 6 : 12);
    }
};

QTEST_GUILESS_MAIN(TestUnitOperations)
#include "test_unit_operations.moc"
