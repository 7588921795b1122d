// The virtual unit over a real pty, seen from the panel's side: what it
// answers, what state packets leave, and that bad bytes never upset it.
#include "sim/virtual_unit.hpp"
#include "unit_on_line.hpp"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <termios.h>
#include <thread>

using namespace std::chrono_literals;
using sim_test::hex;
using sim_test::SimClient;
using sim_test::UnitOnLine;

// Drives a running virtual unit through a client on its device path and compares the bytes it
// answers, its log and its state with what each packet should give. The test class inherits the
// unit and the client from its fixture; init and cleanup start and stop them around every test
// row, so each begins with an empty log and a default state. Most tests go through exchange, which
// sends and collects the answer, while the tests of a busy unit restart it with paced timing and
// use busyExchange, which splits the answer into messages. A check of log or state has to wait
// until the unit is quiet, since the unit works independently of the test.
Q_DECLARE_METATYPE(sim::UnitState)
Q_DECLARE_METATYPE(sim::Timing)

namespace {

// The usual answer to a command that is carried out: 90 41 FF acknowledges it in socket 1, then 90
// 51 FF reports it complete. The low half of the second byte is the socket, so a unit with two
// commands in hand also sends 42 and 52.
const QByteArray kAnswer = hex("90 41 FF 90 51 FF");
const QByteArray kSyntax = hex("90 60 02 FF");

// The standby sequence with LINE A 2 and LINE B 3.
QByteArray standby()
{
    // Seventeen packets. Fifteen are commands with an acknowledgement and a completion; the
    // address set and the interface clear have a single answer each. Tests below rely on these
    // counts, so a packet added or removed here changes their expected lengths too.
    return hex("81 01 03 11 01 01 02 01 02 FF"
               "81 01 03 11 01 02 03 02 03 FF"
               "81 01 03 11 01 01 02 01 02 FF"
               "81 01 03 11 01 02 03 02 03 FF"
               "81 01 03 40 00 FF"
               "81 01 03 00 02 FF"
               "88 30 01 FF"
               "81 01 00 01 FF"
               "81 01 03 22 02 00 FF"
               "81 01 03 21 02 11 0F 0F 00 00 FF"
               "81 01 03 23 02 01 00 0F FF"
               "81 01 03 23 02 10 00 00 FF"
               "81 01 03 23 02 1F 00 00 FF"
               "81 01 03 22 02 00 FF"
               "81 01 03 43 01 00 FF"
               "81 01 03 43 02 00 FF"
               "81 01 03 40 00 FF");
}

// Builds an expected state from the default one, so a row names just the fields its packets touch.
// As whole states are compared, each field left out is checked to have kept its default.
sim::UnitState changed(const std::function<void(sim::UnitState &)> &change)
{
    sim::UnitState state;
    change(state);
    return state;
}

const QByteArray kVersion = hex("90 50 4B 57 10 00 01 00 02 FF");

// Splits a reply stream into the unit's messages; empty if any byte is not part of one.
QList<QByteArray> messages(const QByteArray &stream)
{
    // Each message ends in FF and has no other FF in it, so none can be the beginning of another
    // and the order of the list does not matter. The interface clear's 90 50 FF and the version
    // answer, which starts with 90 50 as well, part at the third byte.
    const QList<QByteArray> known {hex("90 41 FF"),    hex("90 42 FF"),    hex("90 51 FF"),    hex("90 52 FF"),
                                   hex("90 60 02 FF"), hex("90 60 01 FF"), hex("90 60 03 FF"), hex("90 61 04 FF"),
                                   hex("90 62 04 FF"), hex("90 61 05 FF"), hex("90 62 05 FF"), hex("90 50 FF"),
                                   hex("88 30 02 FF"), hex("88 01 00 01 FF"), kVersion};
    QList<QByteArray> out;
    qsizetype at = 0;
    while (at < stream.size()) {
        bool matched = false;
        for (const QByteArray &m : known) {
            // Near the end of the stream mid() returns fewer bytes than the message has, so a
            // message cut short matches nothing and the whole stream is rejected.
            if (stream.mid(at, m.size()) == m) {
                out << m;
                at += m.size();
                matched = true;
                break;
            }
        }
        // One stray byte discards everything found so far, so a caller that gets a list knows
        // every byte was accounted for. An empty stream gives an empty list too, which is why
        // callers check for that separately.
        if (!matched)
            return {};
    }
    return out;
}

// Adds up several kinds of message, mostly the same one for socket 1 and socket 2, where a test
// cares how many commands were answered and not which socket they went through.
qsizetype count_of(const QList<QByteArray> &parts, std::initializer_list<const char *> kinds)
{
    qsizetype n = 0;
    for (const char *k : kinds)
        n += parts.count(hex(k));
    return n;
}

// Ten commands in one write: at 9600 baud and one command a field, at least
// five are still outstanding when the tenth is in, whatever the phase.
QByteArray ten_commands()
{
    // Each command is six bytes, and a byte takes ten bits on an 8N1 line, so all sixty bytes need
    // 62.5 ms at 9600 baud. They set a set-up item to a constant value, so repeating them leaves
    // the same state.
    QByteArray out;
    for (int i = 0; i < 10; ++i)
        out += hex("81 01 03 40 00 FF");
    return out;
}

} // namespace

class TestSimProtocol : public QObject, private UnitOnLine {
    Q_OBJECT

    void restart(sim::Timing timing, bool strict = false)
    {
        // init has already started a unit with default options by the time a test runs; this
        // starts another in its place for tests that depend on pacing or on the strict buffer.
        startUnit({.timing = timing, .link = {}, .strict_buffer = strict});
    }

    // Sends it all at once and returns the messages, once the unit has nothing more to say.
    QList<QByteArray> busyExchange(const QByteArray &stream)
    {
        // The wait for the received bytes comes before the wait for quiet: a unit that has not
        // read the stream yet is quiet as well, and the loop would end before any answer existed.
        m_client->send(stream);
        QByteArray got;
        m_unit->waitForReceived(stream.size(), 2s);
        // Reads between short waits, so answers are drained while the unit is still producing
        // them. The 60 ms of quiet has to be longer than the gap between two paced completions, or
        // the collection would stop in the middle of the queue.
        while (!m_unit->waitForQuiet(60ms, 100ms))
            got += m_client->readAll(5);
        // Picks up what was written after the last read in the loop. Without it the final
        // completions could be lost, and the tests count those.
        got += m_client->readAll(20);
        const QList<QByteArray> parts = messages(got);
        if (parts.isEmpty())
            qWarning("not the unit's messages: %s", got.toHex(' ').constData());
        return parts;
    }

    // The expected length tells the first read how much to wait for; it does not limit the result.
    // After the unit falls quiet, surplus bytes are appended, so an answer that is too long fails
    // the comparison. This also lets a packet that must be ignored be tested with a length of 0.
    QByteArray exchange(const QByteArray &packet, qsizetype expected)
    {
        m_client->send(packet);
        QByteArray reply = m_client->read(expected, 2000);
        m_unit->waitForQuiet(20ms, 2s);
        reply += m_client->readAll(10);
        return reply;
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row, not just each test function. A row can
    // therefore expect exactly one log entry, and an address set in one row does not carry over to
    // the next.
    void init() { startUnit(); }
    void cleanup() { stopUnit(); }

    // Each row is one packet, the exact bytes answered and the exact line logged. The rows cover
    // accepted commands, interface messages, packets refused with a syntax or length error, and
    // bytes that get no answer but are still logged.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");

        QTest::newRow("LINE A input 2") << hex("81 01 03 11 01 01 02 01 02 FF") << kAnswer << "LINE A input 2";
        QTest::newRow("LINE B input 3") << hex("81 01 03 11 01 02 03 02 03 FF") << kAnswer << "LINE B input 3";
        QTest::newRow("LINE B setting 1") << hex("81 01 03 43 02 01 FF") << kAnswer << "LINE B setting 1";
        QTest::newRow("pattern 15") << hex("81 01 03 23 02 01 00 0F FF") << kAnswer << "pattern 15";
        QTest::newRow("pattern 16") << hex("81 01 03 23 02 01 01 03 FF") << kAnswer << "pattern 16";
        QTest::newRow("pattern 29") << hex("81 01 03 23 02 01 01 08 FF") << kAnswer << "pattern 29";
        QTest::newRow("end of wipe") << hex("81 01 03 22 02 00 FF") << kAnswer << "end of wipe";
        QTest::newRow("modifier reversed") << hex("81 01 03 23 02 10 01 00 FF") << kAnswer << "modifier reversed";
        QTest::newRow("centre (63, 11)") << hex("81 01 03 23 02 1F 3F 0B FF") << kAnswer << "centre (63, 11)";
        // A negative coordinate carries 0x40 as its sign and the size in the low six bits: 0x29 is
        // 41, and 0x67 is 0x40 with 0x27, so -39.
        QTest::newRow("centre (41, -39)") << hex("81 01 03 23 02 1F 29 67 FF") << kAnswer << "centre (41, -39)";
        // The level is split over the low halves of two bytes: 0E and 0B give 14 * 16 + 11 = 235.
        QTest::newRow("level 235") << hex("81 01 03 21 02 11 0E 0B 00 00 FF") << kAnswer << "level 235";
        // The byte after the level is a duration: 8 is logged as 2.00 s and the level given is
        // where the transition ends. The log names the duration even under instant timing, where
        // there is no wait.
        QTest::newRow("level 0 by the unit")
            << hex("81 01 03 21 02 11 00 00 08 00 FF") << kAnswer << "level 0 by the unit, duration 8 (2.00 s)";
        QTest::newRow("set-up 40") << hex("81 01 03 40 00 FF") << kAnswer << "set-up 40: 00";
        QTest::newRow("set-up 00") << hex("81 01 03 00 02 FF") << kAnswer << "set-up 00: 02";
        QTest::newRow("set-up 41") << hex("81 01 03 41 00 40 03 03 FF") << kAnswer << "set-up 41: 00 40 03 03";
        // The answer is the broadcast itself with the address raised by one: the unit takes 1 and
        // passes on 2. The largest address, 7, passes on 8, and 0 is refused.
        QTest::newRow("address set") << hex("88 30 01 FF") << hex("88 30 02 FF") << "address set: takes 1";
        QTest::newRow("address set 3") << hex("88 30 03 FF") << hex("88 30 04 FF") << "address set: takes 3";
        QTest::newRow("address set 7") << hex("88 30 07 FF") << hex("88 30 08 FF") << "address set: takes 7";
        QTest::newRow("address set 0") << hex("88 30 00 FF") << kSyntax << "syntax error sent";
        QTest::newRow("broadcast interface clear") << hex("88 01 00 01 FF") << hex("88 01 00 01 FF")
                                                   << "interface clear, broadcast";
        QTest::newRow("interface inquiry") << hex("81 09 00 02 FF") << kVersion << "interface inquiry";
        QTest::newRow("cancel socket 1, empty") << hex("81 21 FF") << hex("90 61 05 FF") << "cancel socket 1: no command there";
        QTest::newRow("cancel socket 2, empty") << hex("81 22 FF") << hex("90 62 05 FF") << "cancel socket 2: no command there";
        // The socket asked for is echoed in the answer, 23 giving 63, even though commands are
        // only ever acknowledged in sockets 1 and 2 in these tests.
        QTest::newRow("cancel socket 3") << hex("81 23 FF") << hex("90 63 05 FF") << "cancel socket 3: no command there";
        QTest::newRow("interface clear") << hex("81 01 00 01 FF") << hex("90 50 FF") << "interface clear";

        QTest::newRow("unknown item") << hex("81 01 03 77 FF") << kSyntax << "syntax error sent";
        QTest::newRow("unknown pattern code") << hex("81 01 03 23 02 01 00 10 FF") << kSyntax << "syntax error sent";
        QTest::newRow("input source 4") << hex("81 01 03 11 01 01 04 01 04 FF") << kSyntax << "syntax error sent";
        // The source is sent twice in an input packet. If the copies differ, here 2 and 3, the
        // packet is refused and neither value is taken.
        QTest::newRow("input copies differ") << hex("81 01 03 11 01 01 02 01 03 FF") << kSyntax << "syntax error sent";
        QTest::newRow("line 3") << hex("81 01 03 11 01 03 01 03 01 FF") << kSyntax << "syntax error sent";
        QTest::newRow("line setting 3") << hex("81 01 03 43 01 03 FF") << kSyntax << "syntax error sent";
        QTest::newRow("modifier 2") << hex("81 01 03 23 02 10 02 00 FF") << kSyntax << "syntax error sent";
        // A level byte may use its low half only. 10 is refused, not masked, since masking would
        // turn it into a level of 0.
        QTest::newRow("level nibble over 0F") << hex("81 01 03 21 02 11 10 00 00 00 FF") << kSyntax << "syntax error sent";
        QTest::newRow("level one byte short") << hex("81 01 03 21 02 11 0F 0F 00 FF") << kSyntax << "syntax error sent";
        QTest::newRow("centre byte 80") << hex("81 01 03 23 02 1F 80 00 FF") << kSyntax << "syntax error sent";
        QTest::newRow("inquiry") << hex("81 09 03 23 FF") << kSyntax << "syntax error sent";
        QTest::newRow("category 04") << hex("81 01 04 00 02 FF") << kSyntax << "syntax error sent";
        QTest::newRow("header only") << hex("81 FF") << kSyntax << "syntax error sent";
        QTest::newRow("other broadcast") << hex("88 01 03 22 02 00 FF") << kSyntax << "syntax error sent";
        // Sixteen bytes, header and terminator included, is the longest packet whose contents are
        // looked at, so an unknown one is a syntax error. At seventeen the length is what gets
        // reported, whatever the packet says.
        QTest::newRow("16 bytes, unknown")
            << hex("81 01 03 77 00 00 00 00 00 00 00 00 00 00 00 FF") << kSyntax << "syntax error sent";
        QTest::newRow("17 bytes") << hex("81 01 03 77 00 00 00 00 00 00 00 00 00 00 00 00 FF") << hex("90 60 01 FF")
                                  << "message length error sent";
        // Three bytes, 36 of filling and the terminator make 40, far over the limit. There is
        // still one answer for the whole packet and not one for each stretch of it.
        QTest::newRow("40 bytes") << (hex("81 01 03") + QByteArray(36, '\x01') + hex("FF")) << hex("90 60 01 FF")
                                  << "message length error sent";
        // A packet for another device is understood well enough to be logged with its address but
        // draws no answer, as a second unit on the line would be the one to reply.
        QTest::newRow("for device 2") << hex("82 01 03 22 02 00 FF") << QByteArray() << "for device 2: ignored";
        // The count includes the terminator: 12 34 56 FF is four bytes, and a lone FF is one. The
        // skipped run becomes a single log entry.
        QTest::newRow("no header") << hex("12 34 56 FF") << QByteArray() << "skipped 4 bytes without a header";
        QTest::newRow("a lone terminator") << hex("FF") << QByteArray() << "skipped 1 bytes without a header";
    }

    void replies()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        // Compared as spaced hex so that a failure prints readable bytes.
        QCOMPARE(exchange(packet, reply.size()).toHex(' '), reply.toHex(' '));
        const std::vector<sim::LogEntry> log = m_unit->log();
        // Exactly one entry for each row, refused and ignored packets included. The entry keeps
        // the answer next to the text, and the unit's record of received bytes keeps the packet as
        // it came.
        QCOMPARE(log.size(), size_t(1));
        QCOMPARE(log.front().text, text);
        QCOMPARE(log.front().reply.toHex(' '), reply.toHex(' '));
        QCOMPARE(m_unit->received(), packet);
    }

    void state_data()
    {
        QTest::addColumn<QByteArray>("packets");
        QTest::addColumn<sim::UnitState>("expected");

        // The sequence selects pattern 15 and later sends the end of wipe, which sets the pattern
        // back to 0. Its level bytes 0F 0F give 15 * 16 + 15 = 255.
        QTest::newRow("standby, LINE A 2, LINE B 3") << standby() << changed([](sim::UnitState &s) {
            s.input_a = 2;
            s.input_b = 3;
            s.pattern = 0;
            s.level = 255;
            s.address_set = true;
            s.interface_clears = 1;
            s.setup00 = hex("02");
            s.setup40 = hex("00");
        });
        QTest::newRow("pattern 16, reversed") << hex("81 01 03 23 02 01 01 03 FF 81 01 03 23 02 10 01 00 FF")
                                              << changed([](sim::UnitState &s) {
                                                     s.pattern = 16;
                                                     s.modifier = true;
                                                 });
        QTest::newRow("pattern, then end of wipe")
            << hex("81 01 03 23 02 01 02 03 FF 81 01 03 22 02 00 FF") << changed([](sim::UnitState &s) { s.pattern = 0; });
        QTest::newRow("centre (41, -39)") << hex("81 01 03 23 02 1F 29 67 FF") << changed([](sim::UnitState &s) {
            s.centre_x = 41;
            s.centre_y = -39;
        });
        QTest::newRow("centre (-63, 63)") << hex("81 01 03 23 02 1F 7F 3F FF") << changed([](sim::UnitState &s) {
            s.centre_x = -63;
            s.centre_y = 63;
        });
        // 40 is the sign with a size of zero, so both coordinates come out as plain 0. Nothing is
        // changed in the expected state because 0 is already the default centre.
        QTest::newRow("centre minus zero") << hex("81 01 03 23 02 1F 40 40 FF") << changed([](sim::UnitState &) {});
        QTest::newRow("level 212") << hex("81 01 03 21 02 11 0D 04 00 00 FF")
                                   << changed([](sim::UnitState &s) { s.level = 212; });
        // With instant timing the unit's own transition has already ended when the state is read,
        // so the level is 0 and no running transition is left in the state.
        QTest::newRow("level 0 by the unit, instant timing")
            << hex("81 01 03 21 02 11 00 00 08 00 FF") << changed([](sim::UnitState &s) { s.level = 0; });
        QTest::newRow("line settings") << hex("81 01 03 43 01 02 FF 81 01 03 43 02 01 FF")
                                       << changed([](sim::UnitState &s) {
                                              s.line_setting_a = 2;
                                              s.line_setting_b = 1;
                                          });
        QTest::newRow("picture in picture")
            << hex("81 01 03 40 00 FF 81 01 03 23 02 01 00 0F FF 81 01 03 23 02 10 01 00 FF"
                   "81 01 03 43 01 00 FF 81 01 03 43 02 01 FF 81 01 03 41 00 40 03 03 FF"
                   "81 01 03 23 02 1F 29 67 FF 81 01 03 21 02 11 0D 04 00 00 FF")
            << changed([](sim::UnitState &s) {
                   s.setup40 = hex("00");
                   s.pattern = 15;
                   s.modifier = true;
                   s.line_setting_b = 1;
                   s.setup41 = hex("00 40 03 03");
                   s.centre_x = 41;
                   s.centre_y = -39;
                   s.level = 212;
               });
        // Each packet would show in the state if it were let through. The third is a valid level 0
        // addressed to device 2, and the last begins as a level 0 for device 1 but is seventeen
        // bytes long.
        QTest::newRow("refused packets change nothing")
            << hex("81 01 03 23 02 01 00 10 FF 81 01 03 11 01 01 04 01 04 FF 82 01 03 21 02 11 00 00 00 00 FF"
                   "81 01 03 21 02 11 00 00 00 00 00 00 00 00 00 00 FF")
            << changed([](sim::UnitState &) {});
    }

    void state()
    {
        QFETCH(QByteArray, packets);
        QFETCH(sim::UnitState, expected);
        m_client->send(packets);
        // Both waits are needed before the state is read: the first makes sure the bytes have
        // reached the unit, the second that it has finished acting on them.
        QVERIFY(m_unit->waitForReceived(packets.size(), 2s));
        QVERIFY(m_unit->waitForQuiet(20ms, 2s));
        const sim::UnitState state = m_unit->state();
        QVERIFY2(state == expected, qPrintable(QStringLiteral("got:\n%1\nexpected:\n%2").arg(state.describe(), expected.describe())));
        const std::vector<sim::LogEntry> log = m_unit->log();
        QVERIFY(!log.empty());
        // Every log entry carries the state as it stood after that entry, so the last one has to
        // agree with the unit itself, also when the packet was refused.
        QVERIFY(log.back().state == expected);
    }

    void standbyAnswersEveryPacket()
    {
        // Fifteen commands at six bytes, the address set at four and the interface clear at three
        // make 97 bytes.
        const QByteArray reply = exchange(standby(), 15 * 6 + 4 + 3);
        const QList<QByteArray> parts = messages(reply);
        QVERIFY2(!parts.isEmpty(), reply.toHex(' ').constData());
        // 15 packets with acknowledgement and completion, the address set and the interface clear.
        QCOMPARE(parts.count(hex("90 41 FF")), 15);
        QCOMPARE(parts.count(hex("90 51 FF")), 15);
        QCOMPARE(parts.count(hex("88 30 02 FF")), 1);
        QCOMPARE(parts.count(hex("90 50 FF")), 1);
        QCOMPARE(m_unit->packetCount(), quint64(17));
        QCOMPARE(m_unit->received(), standby());
    }

    // The same bytes cut in two at every position give the same answers and the same log.
    void splitAtEveryPosition()
    {
        // Sixty-four bytes with a sample of each path through the parser: accepted commands, bytes
        // without a header, an unknown item, a packet of eighteen bytes, an address set and an
        // interface clear. A cut can therefore fall inside any of them.
        const QByteArray stream = hex("81 01 03 23 02 01 02 03 FF 12 34 FF 81 01 03 77 FF"
                                      "81 01 03 77 00 00 00 00 00 00 00 00 00 00 00 00 00 FF"
                                      "88 30 01 FF 81 01 03 23 02 1F 3F 0B FF 81 01 00 01 FF"
                                      "81 01 03 21 02 11 0E 0B 00 00 FF");
        // The answer is 33 bytes, fewer than the 64 asked for. What arrives here is the reference,
        // and the loop below uses its real length.
        const QByteArray whole = exchange(stream, 64);
        QStringList whole_log;
        for (const sim::LogEntry &e : m_unit->log())
            whole_log << e.text;
        // Eight entries but seven packets' worth of answers, because the run 12 34 FF is logged
        // without being answered.
        QCOMPARE(whole_log.size(), 8);
        QCOMPARE(whole.toHex(' '), hex("90 41 FF 90 51 FF 90 60 02 FF 90 60 01 FF 88 30 02 FF 90 41 FF 90 51 FF"
                                       "90 50 FF 90 41 FF 90 51 FF")
                                       .toHex(' '));

        // Runs from 1 to 63, so neither part is ever empty.
        for (qsizetype cut = 1; cut < stream.size(); ++cut) {
            m_unit->clearLog();
            m_client->send(stream.first(cut));
            // Waits for the first part to be read before the second is sent. Otherwise the two
            // writes could be joined in the line and reach the unit in a single read, and the cut
            // would test nothing.
            QVERIFY(m_unit->waitForReceived(cut, 2s));
            m_client->send(stream.sliced(cut));
            const QByteArray reply = m_client->read(whole.size(), 2000);
            QVERIFY(m_unit->waitForQuiet(5ms, 2s));
            // The late bytes are added before comparing, so an extra answer caused by the cut
            // fails here and is not carried into the next round.
            QCOMPARE(reply + m_client->readAll(2), whole);
            QStringList log;
            for (const sim::LogEntry &e : m_unit->log())
                log << e.text;
            QCOMPARE(log, whole_log);
        }
    }

    // Random bytes never crash or wedge the unit; after a terminator it answers normally.
    void garbage()
    {
        // The fixed seed gives the same noise on every run, so a failure can be repeated.
        QRandomGenerator random(20241220);
        QByteArray noise(20000, Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));
        m_client->send(noise);
        QVERIFY(m_unit->waitForReceived(noise.size(), 5s));
        QVERIFY(m_unit->waitForQuiet(20ms, 5s));
        // Noise may or may not form packets that deserve an answer, so silence is accepted;
        // anything that is sent must be made up of whole, known messages.
        const QByteArray replies = m_client->readAll(20);
        if (!replies.isEmpty())
            QVERIFY2(!messages(replies).isEmpty(), "an answer that is not one of the unit's messages");
        QVERIFY(m_unit->isConnected());

        m_unit->clearLog();
        // The leading FF closes whatever packet the noise left open. That may itself draw an error
        // answer, so only the last six bytes are compared.
        QCOMPARE(exchange(hex("FF 81 01 03 23 02 01 00 0F FF"), 6).right(6), kAnswer);
        QCOMPARE(m_unit->state().pattern, 15);
    }

    // The paced timings give the same bytes as the instant one, and the
    // recorded arrivals let the unit's own schedule be replayed.
    void pacedTimings_data()
    {
        QTest::addColumn<sim::Timing>("timing");
        QTest::newRow("wire") << sim::Timing::Wire;
        QTest::newRow("unit") << sim::Timing::Unit;
    }

    void pacedTimings()
    {
        QFETCH(sim::Timing, timing);
        const QByteArray stream = standby() + hex("81 01 03 77 FF 81 01 03 23 02 1F 29 67 FF");
        // The instant unit started by init provides the reference: 97 bytes for standby, 4 for the
        // syntax error and 6 for the centre, 107 in all.
        const QByteArray expected = exchange(stream, 15 * 6 + 4 + 3 + 4 + 6);

        cleanup();
        m_unit = std::make_unique<sim::VirtualUnit>(sim::Options {.timing = timing});
        QVERIFY(m_unit->start());
        QCOMPARE(m_unit->timing(), timing);
        m_client = std::make_unique<SimClient>(m_unit->devicePath());
        m_client->send(stream);
        const QByteArray paced = m_client->read(expected.size(), 3000);
        QVERIFY(m_unit->waitForQuiet(20ms, 3s));
        const QByteArray got = paced + m_client->readAll(10);
        // Wire timing keeps the order of the answers, so the bytes must be identical. Unit timing
        // lets acknowledgements overtake completions, so there the messages are counted instead.
        if (timing == sim::Timing::Wire) {
            QCOMPARE(got, expected);
        } else {
            // Acknowledgements go out on arrival, completions a field apart;
            // the interface clear clears what still waits behind the first
            // commands, and those never complete.
            const QList<QByteArray> got_parts = messages(got);
            QVERIFY(!got_parts.isEmpty());
            QCOMPARE(count_of(got_parts, {"90 41 FF", "90 42 FF"}), 16);
            qsizetype cleared = 0;
            // The log text is "interface clear: N commands cleared", and section 2 between spaces
            // is N. If no such entry is found the count stays 0 and the check after the loop
            // fails.
            for (const sim::LogEntry &e : m_unit->log()) {
                if (e.text.startsWith(QLatin1StringView("interface clear: ")))
                    cleared = e.text.section(QLatin1Char(' '), 2, 2).toInt();
            }
            QVERIFY(cleared >= 1);
            // Sixteen commands are acknowledged, fifteen from standby and the centre. Those the
            // clear removed never complete, so with 3 cleared there must be 13 completions.
            QCOMPARE(count_of(got_parts, {"90 51 FF", "90 52 FF"}), 16 - cleared);
            QCOMPARE(got_parts.count(hex("90 60 02 FF")), 1);
        }

        const std::vector<sim::Time> times = m_unit->receivedTimes();
        QCOMPARE(times.size(), size_t(stream.size()));
        QVERIFY(std::is_sorted(times.begin(), times.end()));
        // The schedule is computed again from the recorded bytes and their arrival times alone. If
        // it gives the bytes that were really sent, a recording is enough to work out the unit's
        // answers afterwards.
        const auto schedule = sim::reply_schedule(timing, m_unit->received(), times);
        QByteArray replayed;
        for (const sim::TimedByte &b : schedule)
            replayed.append(char(b.value));
        QCOMPARE(replayed, got);
        // The last byte of the answer must fall due after the last byte arrived, since a packet
        // cannot be answered before its terminator is in.
        QVERIFY(schedule.back().due > times.back());
    }

    // After an address set the unit answers as device p and only to packets for it.
    void otherAddresses_data()
    {
        QTest::addColumn<int>("address");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("7") << 7;
    }

    void otherAddresses()
    {
        QFETCH(int, address);
        // Answers start with the address plus 8 in the high half: device 2 gives A0 and device 7
        // gives F0, as device 1 gives the 90 seen elsewhere. Packets to the unit start with 80
        // plus the address, so 82 and 87.
        const char z = char((address + 8) << 4);
        const char header = char(0x80 | address);
        QCOMPARE(exchange(hex("88 30 00 FF").replace(2, 1, QByteArray(1, char(address))), 4),
                 hex("88 30 00 FF").replace(2, 1, QByteArray(1, char(address + 1))));
        QCOMPARE(m_unit->state().address, address);
        QCOMPARE(exchange(QByteArray(1, header) + hex("01 03 23 02 01 00 0F FF"), 6),
                 QByteArray(1, z) + hex("41 FF") + QByteArray(1, z) + hex("51 FF"));
        QCOMPARE(m_unit->state().pattern, 15);
        QCOMPARE(exchange(QByteArray(1, header) + hex("01 00 01 FF"), 3), QByteArray(1, z) + hex("50 FF"));
        // The version answer is the same for every address except for its first byte, which names
        // the sender.
        QCOMPARE(exchange(QByteArray(1, header) + hex("09 00 02 FF"), 10), QByteArray(1, z) + kVersion.sliced(1));
        QCOMPARE(exchange(QByteArray(1, header) + hex("01 03 77 FF"), 4), QByteArray(1, z) + hex("60 02 FF"));
        // Device 1 is somebody else now.
        QCOMPARE(exchange(hex("81 01 03 22 02 00 FF"), 0), QByteArray());
        QCOMPARE(m_unit->state().pattern, 15);
        QCOMPARE(m_unit->log().back().text, QStringLiteral("for device 1: ignored"));
        // The broadcast always reaches it; address 1 again.
        QCOMPARE(exchange(hex("88 30 01 FF"), 4), hex("88 30 02 FF"));
        // Taking address 1 again through the broadcast brings back the ordinary answer, so the
        // earlier silence came from the address and not from a unit that had stopped.
        QCOMPARE(exchange(hex("81 01 03 22 02 00 FF"), 6), kAnswer);
    }

    // A unit still busy with ten commands: the interface clear is answered at
    // once, clears what is waiting, and nothing it cleared completes.
    void clearWhileBusy_data()
    {
        QTest::addColumn<QByteArray>("clear");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("for device 1") << hex("81 01 00 01 FF") << hex("90 50 FF");
        QTest::newRow("broadcast") << hex("88 01 00 01 FF") << hex("88 01 00 01 FF");
    }

    void clearWhileBusy()
    {
        QFETCH(QByteArray, clear);
        QFETCH(QByteArray, answer);
        restart(sim::Timing::Unit);
        const QList<QByteArray> parts = busyExchange(ten_commands() + clear);
        // The clear's answer has to be the very last message; a completion after it would belong
        // to a command that was supposed to be gone.
        QCOMPARE(parts.last(), answer);
        QCOMPARE(count_of(parts, {"90 41 FF", "90 42 FF"}), 10);
        const qsizetype done = count_of(parts, {"90 51 FF", "90 52 FF"});
        QVERIFY2(done <= 5, qPrintable(QString::number(done)));
        const QString text = m_unit->log().back().text;
        // Commands completed and commands cleared must add up to ten: with 4 done the text ends in
        // ": 6 commands cleared". Only the end is compared, as the broadcast form begins
        // differently.
        QVERIFY2(text.endsWith(QStringLiteral(": %1 commands cleared").arg(10 - done)), qPrintable(text));
    }

    // Address set and the interface inquiry are answered at once, also while busy.
    void answeredAtOnceWhileBusy_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("address set") << hex("88 30 01 FF") << hex("88 30 02 FF");
        QTest::newRow("interface inquiry") << hex("81 09 00 02 FF") << kVersion;
    }

    void answeredAtOnceWhileBusy()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QByteArray, answer);
        restart(sim::Timing::Unit);
        const QList<QByteArray> parts = busyExchange(ten_commands() + packet);
        // All ten still complete: unlike the interface clear, these packets leave the queue alone.
        QCOMPARE(count_of(parts, {"90 51 FF", "90 52 FF"}), 10);
        const qsizetype at = parts.indexOf(answer);
        QVERIFY(at >= 0);
        // At least four completions come after it.
        QVERIFY2(parts.mid(at).size() >= 5, qPrintable(QString::number(parts.mid(at).size())));
    }

    // Two sockets: every acknowledgement and completion names one, never more
    // than two are taken under --strict-buffer, and what would overrun is refused.
    void sockets_data()
    {
        QTest::addColumn<bool>("strict");
        QTest::newRow("queue behind a busy socket") << false;
        QTest::newRow("strict buffer") << true;
    }

    void sockets()
    {
        QFETCH(bool, strict);
        restart(sim::Timing::Unit, strict);
        const QList<QByteArray> parts = busyExchange(ten_commands());
        QSet<char> busy;
        qsizetype acks = 0;
        qsizetype full = 0;
        qsizetype done = 0;
        for (const QByteArray &m : parts) {
            // The second byte holds the kind of message in its high half and the socket in its low
            // half: 42 is an acknowledgement for socket 2, 51 a completion for socket 1.
            const quint8 kind = quint8(m[1]) & 0xF0;
            const char socket = char(quint8(m[1]) & 0x0F);
            // Buffer full is matched as a whole message first, as it names no socket. It may only
            // come while both sockets are taken.
            if (m == hex("90 60 03 FF")) {
                ++full;
                QVERIFY(busy.size() == 2);
            } else if (kind == 0x40) {
                ++acks;
                if (strict)
                    QVERIFY2(!busy.contains(socket), "a socket taken twice");
                busy.insert(socket);
            } else if (kind == 0x50) {
                ++done;
                QVERIFY(busy.contains(socket));
                // With the strict buffer a completion frees its socket, so the set holds what is
                // busy now. Without it several commands can wait behind one socket, so nothing is
                // removed and the set just records which sockets have been acknowledged.
                if (strict)
                    busy.remove(socket);
            } else {
                QFAIL(m.toHex(' ').constData());
            }
        }
        // Every command that was acknowledged completes, and each of the ten was either
        // acknowledged or refused, so none is lost without a word.
        QCOMPARE(done, acks);
        QCOMPARE(acks + full, 10);
        QVERIFY(parts.contains(hex("90 42 FF")));
        QVERIFY(parts.contains(hex("90 52 FF")));
        if (strict) {
            QVERIFY(full >= 3);
            QCOMPARE(m_unit->overBuffer(), quint64(full));
        } else {
            QCOMPARE(full, 0);
            QVERIFY(m_unit->maxOutstanding() >= 5);
        }
        QVERIFY(m_unit->maxOutstanding() <= (strict ? 2u : 10u));
    }

    // Cancelling both sockets while ten commands wait: both cancelled, no
    // completion for either, and an empty socket says so.
    void cancelWhileBusy()
    {
        restart(sim::Timing::Unit);
        // Each cancel takes one command out of its socket, so ten are acknowledged and eight
        // complete. The separate cancel afterwards finds socket 2 empty, as everything has
        // finished by then.
        const QList<QByteArray> parts = busyExchange(ten_commands() + hex("81 21 FF 81 22 FF"));
        QCOMPARE(count_of(parts, {"90 41 FF", "90 42 FF"}), 10);
        QCOMPARE(parts.count(hex("90 61 04 FF")), 1);
        QCOMPARE(parts.count(hex("90 62 04 FF")), 1);
        QCOMPARE(count_of(parts, {"90 51 FF", "90 52 FF"}), 8);
        QCOMPARE(exchange(hex("81 22 FF"), 4), hex("90 62 05 FF"));
    }

    // What one program left unread is not there for the next one.
    void nextClientStartsEmpty_data()
    {
        QTest::addColumn<sim::Timing>("timing");
        QTest::newRow("replies waiting in the line") << sim::Timing::Instant;
        QTest::newRow("completions still to come") << sim::Timing::Unit;
    }

    void nextClientStartsEmpty()
    {
        QFETCH(sim::Timing, timing);
        restart(timing);
        m_client->send(standby());
        QVERIFY(m_unit->waitForPackets(17, 2s));
        m_client.reset();
        // The unit has to notice that nobody has the line open before the next program opens it.
        // Opened too soon, the second client could look like a continuation of the first.
        QTRY_COMPARE(m_unit->openers(), 0);
        // Under unit timing, completions for the closed client are still due at this point. They
        // have to run out first, so that the read below shows whether they were kept for the new
        // client.
        m_unit->waitForQuiet(20ms, 3s);
        m_client = std::make_unique<SimClient>(m_unit->devicePath());
        QTRY_COMPARE(m_unit->openers(), 1);
        QCOMPARE(m_client->readAll(100), QByteArray());
        QCOMPARE(exchange(hex("88 30 01 FF"), 4).toHex(' '), hex("88 30 02 FF").toHex(' '));
        // A second program with it open at the same time keeps the line for the first.
        SimClient other(m_unit->devicePath());
        QTRY_COMPARE(m_unit->openers(), 2);
        other.close();
        QTRY_COMPARE(m_unit->openers(), 1);
        // Closing the second program must not be taken for the end of the line: the first still
        // has it open, and its next command is answered as usual.
        QCOMPARE(exchange(hex("81 01 03 22 02 00 FF"), 6), kAnswer);
    }

    // A line set to anything but 9600 8N1 raw: the unit hears noise, answers
    // nothing and says why; set right, it answers again.
    void lineSettings_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("parity");
        QTest::addColumn<bool>("twoStops");
        QTest::addColumn<int>("localFlags");  // turned on beside raw's
        QTest::addColumn<int>("inputFlags");
        QTest::addColumn<int>("outputFlags");
        QTest::addColumn<QString>("why");
        // A pty keeps one speed for both ways, so split speeds cannot be tried here.
        const auto row = [](const char *name, int speed, bool two_stops, int local, int input, int output, const char *why) {
            QTest::newRow(name) << speed << int(CS8) << false << two_stops << local << input << output
                                << QString::fromUtf8(why);
        };
        row("38400 8N1", B38400, false, 0, 0, 0, "line set to 38400 8N1, not 9600 8N1 raw");
        // Linux ptys keep 8 bits and no parity whatever is asked (7E1 cannot be set on one).
        row("1200 8N1", B1200, false, 0, 0, 0, "line set to 1200 8N1, not 9600 8N1 raw");
        row("9600 8N2", B9600, true, 0, 0, 0, "line set to 9600 8N2, not 9600 8N1 raw");
        row("9600 8N1 cooked", B9600, false, ICANON | ECHO | ISIG | IEXTEN, ICRNL | IXON, OPOST,
            "line set to 9600 8N1, not raw (line editing, echo, control characters, input translation, output "
            "processing), not 9600 8N1 raw");
        // Each setting that changes bytes on the way or holds them back, alone.
        row("line editing", B9600, false, ICANON, 0, 0, "line set to 9600 8N1, not raw (line editing)");
        row("echo", B9600, false, ECHO, 0, 0, "line set to 9600 8N1, not raw (echo)");
        row("echo of new lines", B9600, false, ECHONL, 0, 0, "line set to 9600 8N1, not raw (echo)");
        row("signals", B9600, false, ISIG, 0, 0, "line set to 9600 8N1, not raw (control characters)");
        row("extended control characters", B9600, false, IEXTEN, 0, 0, "line set to 9600 8N1, not raw (control characters)");
        row("stripped to 7 bits", B9600, false, 0, ISTRIP, 0, "line set to 9600 8N1, not raw (input translation)");
        row("new line to return", B9600, false, 0, INLCR, 0, "line set to 9600 8N1, not raw (input translation)");
        row("returns ignored", B9600, false, 0, IGNCR, 0, "line set to 9600 8N1, not raw (input translation)");
        row("return to new line", B9600, false, 0, ICRNL, 0, "line set to 9600 8N1, not raw (input translation)");
        row("XON/XOFF", B9600, false, 0, IXON, 0, "line set to 9600 8N1, not raw (input translation)");
        row("parity errors marked", B9600, false, 0, PARMRK, 0, "line set to 9600 8N1, not raw (input translation)");
        row("output processing", B9600, false, 0, 0, OPOST, "line set to 9600 8N1, not raw (output processing)");
    }

    void lineSettings()
    {
        QFETCH(int, speed);
        QFETCH(int, size);
        QFETCH(bool, parity);
        QFETCH(bool, twoStops);
        QFETCH(int, localFlags);
        QFETCH(int, inputFlags);
        QFETCH(int, outputFlags);
        QFETCH(QString, why);
        termios tio {};
        QCOMPARE(::tcgetattr(m_client->fd(), &tio), 0);
        // Kept so that the same open line can be set right again at the end, without reopening the
        // device.
        const termios good = tio;
        tio.c_lflag |= tcflag_t(localFlags);
        tio.c_iflag |= tcflag_t(inputFlags);
        tio.c_oflag |= tcflag_t(outputFlags);
        // The size, parity and stop bits are cleared before the wanted ones are set. The size is a
        // field of several bits, and adding to what was there could give another size.
        tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | tcflag_t(size) | (parity ? PARENB : 0) | (twoStops ? CSTOPB : 0);
        ::cfsetspeed(&tio, speed_t(speed));
        QCOMPARE(::tcsetattr(m_client->fd(), TCSANOW, &tio), 0);
        // Two packets that would each be noticed if they got through: the first would change the
        // pattern, and the second is a broadcast that is always answered on a good line.
        m_client->send(hex("81 01 03 23 02 01 00 0F FF 88 30 01 FF"));
        QTRY_VERIFY(!m_unit->log().empty());
        m_unit->waitForQuiet(30ms, 2s);
        QCOMPARE(m_client->readAll(50), QByteArray());
        QCOMPARE(m_unit->state().pattern, 0);
        const std::vector<sim::LogEntry> log = m_unit->log();
        QCOMPARE(log.size(), size_t(1)); // once, not per byte or per read
        // Compared by its beginning, because the log line goes on after the words some rows give.
        // The entry is also marked as not being a packet.
        QVERIFY2(log.front().text.startsWith(why), qPrintable(log.front().text));
        QVERIFY(!log.front().packet);

        // The settings are put back before the log is cleared and the command sent again, so the
        // same unit and client have to recover without a restart.
        QCOMPARE(::tcsetattr(m_client->fd(), TCSANOW, &good), 0);
        m_unit->clearLog();
        QCOMPARE(exchange(hex("81 01 03 23 02 01 00 0F FF"), 6), kAnswer);
        QCOMPARE(m_unit->state().pattern, 15);
    }

    void clearLogStartsAfresh()
    {
        exchange(hex("81 01 03 22 02 00 FF"), 6);
        QCOMPARE(m_unit->packetCount(), quint64(1));
        m_unit->clearLog();
        QCOMPARE(m_unit->packetCount(), quint64(0));
        QVERIFY(m_unit->log().empty());
        QVERIFY(m_unit->received().isEmpty());
        QVERIFY(m_unit->receivedTimes().empty());
        QCOMPARE(exchange(hex("81 01 03 23 02 01 00 0F FF"), 6), kAnswer);
        QCOMPARE(m_unit->received(), hex("81 01 03 23 02 01 00 0F FF"));
        // One arrival time for each of the nine bytes of the packet sent after the clear; the
        // times and the bytes must stay in step for a schedule to be replayed from them.
        QCOMPARE(m_unit->receivedTimes().size(), size_t(9));
    }

    void waitForPacketsCounts()
    {
        // Nothing has been sent, so the wait must run out and return false. The same holds for a
        // third packet below, once two in a single write have been counted as two.
        QVERIFY(!m_unit->waitForPackets(1, 30ms));
        m_client->send(hex("81 01 03 22 02 00 FF 81 01 03 22 02 00 FF"));
        QVERIFY(m_unit->waitForPackets(2, 2s));
        QVERIFY(!m_unit->waitForPackets(3, 30ms));
    }

    // The panel closes and reopens the device (every standby does): the unit
    // still answers, keeps no stale line, and does not spin meanwhile.
    void closeAndReopen()
    {
        m_client->send(hex("81 01 03 22 02 00 FF"));
        QVERIFY(m_unit->waitForPackets(1, 2s));
        QVERIFY(m_unit->waitForQuiet(20ms, 2s));
        m_client->close();
        const double before = sim_test::cpu_milliseconds();
        // With no program holding the device open, a pty's master end reports a hang-up at once
        // whenever it is polled. A loop that simply polled again would use the processor for the
        // whole 300 ms; less than 100 ms is allowed.
        std::this_thread::sleep_for(300ms);
        const double spent = sim_test::cpu_milliseconds() - before;
        QVERIFY2(spent < 100, qPrintable(QStringLiteral("%1 ms of CPU while idle").arg(spent)));
        QVERIFY(m_unit->isConnected());

        m_client = std::make_unique<SimClient>(m_unit->devicePath());
        QVERIFY(m_client->isOpen());
        ::tcflush(m_client->fd(), TCIFLUSH);
        // The line is flushed just before, as the answer to the first command was never read and
        // this comparison has to see the new answer alone.
        QCOMPARE(exchange(hex("81 01 03 23 02 01 02 03 FF"), 6), kAnswer);
    }
};

// Runs with a core application only, so these tests need no display.
QTEST_GUILESS_MAIN(TestSimProtocol)
#include "test_sim_protocol.moc"
