// Whole packets on every kind of port: a serial device (a pty whose master
// the test plays), a raw TCP stream and Telnet with RFC 2217 (the scripted
// server), each against a far end that stops reading, a standby's close with
// bytes queued (again and again, as a hurried operator clicks), and a far end
// that hangs up in the middle of a packet. Whatever the far end gets is made
// of whole packets only: dropped whole or not at all, never cut, never a
// packet's rest in front of the next line's first packet.
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/support/line_faults.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/scripted_server.hpp"
#include "unit/catalogue.hpp"
#include "unit/operations.hpp"

#include <QDeadlineTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;
namespace pk = test_support::packet;
using Script = ScriptedServer::Script;

namespace {

enum class Backend { serial_device, raw_tcp, rfc2217 };
enum class Case { stops_reading, close_with_bytes_queued, hangs_up_mid_packet };

// A hang-up after this many bytes of the standby's packets is in the middle
// of its third, "81 01 03 40 00 FF".
constexpr int kHangUpAfter = 23;

// The far end of the line, reached by one port name for as long as the test
// runs: a pty behind a link, or the scripted server.
class FarEnd {
public:
    virtual ~FarEnd() = default;
    virtual QString port() const = 0;
    // Returns once the line is up (a connection made, Telnet's negotiation over).
    virtual void waitUntilUp() {}
    // Everything the far end has had on its present line, from that line's
    // first byte, read to the end: reading again if it had stopped, while
    // the event loop lets the queued bytes go.
    virtual QByteArray readAll() = 0;
    // The present line's bytes, as far as the far end read before it hung up.
    virtual QByteArray readBeforeHangUp() = 0;
    // A new line at the same name, for the next open.
    virtual void comeBack() = 0;
};

class PtyEnd : public FarEnd {
public:
    // `read_limit`: 0, reads nothing until readAll(); N, reads N bytes and hangs up.
    explicit PtyEnd(qint64 read_limit) : m_readLimit(read_limit) { comeBack(); }
    QString port() const override { return m_link; }

    QByteArray readAll() override
    {
        QByteArray arrived;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
            QTest::qWait(20); // Qt's notifiers send what waits as room appears
            const QByteArray more = m_pty->receiveAll(20);
            arrived += more;
            if (more.isEmpty() && !arrived.isEmpty())
                break;
        }
        return arrived;
    }

    QByteArray readBeforeHangUp() override { return m_beforeHangUp; }

    // The first line reads its share and hangs up (if it is to), taking its
    // device with it; the next one reads everything.
    void hangUpAfterReading()
    {
        QByteArray read;
        for (QDeadlineTimer deadline(5000); read.size() < m_readLimit && !deadline.hasExpired();) {
            QTest::qWait(5);
            read += m_pty->receive(int(m_readLimit - read.size()), 0);
        }
        m_beforeHangUp = read;
        m_pty.reset();
    }

    void comeBack() override
    {
        m_pty = std::make_unique<PtyPair>();
        QFile::remove(m_link);
        QFile::link(m_pty->slavePath(), m_link);
    }

private:
    QTemporaryDir m_dir;
    QString m_link = m_dir.filePath(QStringLiteral("xv-d1000"));
    qint64 m_readLimit;
    std::unique_ptr<PtyPair> m_pty;
    QByteArray m_beforeHangUp;
};

class ServerEnd : public FarEnd {
public:
    ServerEnd(bool telnet, qint64 read_limit)
        : m_telnet(telnet),
          m_server(read_limit > 0 ? Script {.telnet = telnet, .close_after = read_limit}
                                  : Script {.telnet = telnet, .read_limit = read_limit})
    {
        m_server.listen();
    }
    QString port() const override { return m_server.url(); }

    void waitUntilUp() override
    {
        m_server.waitForConnections(1);
        // A server that reads nothing never answers the COM-PORT-OPTION: the
        // port waits a second for it before the data goes.
        QTest::qWait(m_telnet ? 1300 : 100);
    }

    QByteArray readAll() override
    {
        m_server.readAgain();
        qsizetype seen = 0;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
            QTest::qWait(200);
            const qsizetype now = m_server.received().size();
            if (now == seen && now > m_from)
                break;
            seen = now;
        }
        return m_server.received().mid(m_from);
    }

    QByteArray readBeforeHangUp() override
    {
        m_server.waitForReceived(m_from + kHangUpAfter);
        QTest::qWait(50);
        return m_server.received().mid(m_from);
    }

    void comeBack() override { m_from = m_server.received().size(); }

private:
    bool m_telnet;
    ScriptedServer m_server;
    qsizetype m_from = 0; // where the present line's data begins
};

// LINE clicks until the kernel's buffers and the transmit queue are full,
// and a few hundred more; the packets sent.
Packets fill_with_clicks()
{
    Packets sent;
    int after_full = 0;
    for (int k = 0; k < 200000 && after_full < 300; ++k) {
        const QByteArray packet = pk::input(1 + k % 2, 1 + k % 3);
        bool dropped = false;
        for (const char byte : packet)
            dropped = serial::write_byte(std::uint8_t(byte)) == 0 || dropped;
        sent << packet;
        after_full += dropped || after_full > 0 ? 1 : 0;
    }
    return sent;
}

// The standby's packets with the inputs as at start-up, sent as the standby
// sends them: the input pair, then its own.
void send_standby()
{
    unit::set_line_a(1);
    unit::set_line_b(2);
    unit::set_line_a(1);
    unit::set_line_b(2);
    unit::send_standby();
}

Packets standby_sent() { return standby_packets(1, 2); }

QSet<QByteArray> known_packets()
{
    QSet<QByteArray> known;
    for (const QByteArray &p : standby_sent())
        known.insert(p);
    for (int line = 1; line <= 2; ++line)
        for (int source = 1; source <= 3; ++source)
            known.insert(pk::input(line, source));
    return known;
}

// The pieces of a stream that are not packets the line was sent: none, if
// every packet that came came whole.
QStringList cut_packets(const QByteArray &stream)
{
    static const QSet<QByteArray> known = known_packets();
    QStringList cut;
    for (const QByteArray &piece : split_packets(stream))
        if (!known.contains(piece))
            cut << spaced_hex(piece);
    return cut;
}

// Whether `stream` is the packets `sent`, in order, each one whole or left
// out whole: what a full queue may drop.
bool whole_packets_in_order(const QByteArray &stream, const Packets &sent)
{
    qsizetype next = 0;
    for (const QByteArray &piece : split_packets(stream)) {
        while (next < sent.size() && sent[next] != piece)
            ++next;
        if (next == sent.size())
            return false;
        ++next;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Backend)
Q_DECLARE_METATYPE(Case)

class TestPortPackets : public QObject {
    Q_OBJECT

    std::unique_ptr<FarEnd> farEnd(Backend backend, qint64 read_limit)
    {
        if (backend == Backend::serial_device)
            return std::make_unique<PtyEnd>(read_limit);
        return std::make_unique<ServerEnd>(backend == Backend::rfc2217, read_limit);
    }

private Q_SLOTS:
    void init() { serial::stop_flag = 1; } // as in a standby: no wait holds anything up

    void wholePackets_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<Case>("fault");
        const std::pair<Backend, const char *> backends[] = {
            {Backend::serial_device, "serial device"}, {Backend::raw_tcp, "raw TCP"}, {Backend::rfc2217, "RFC 2217"}};
        const std::pair<Case, const char *> cases[] = {{Case::stops_reading, "far end stops reading"},
                                                       {Case::close_with_bytes_queued, "close with bytes queued"},
                                                       {Case::hangs_up_mid_packet, "far end hangs up mid-packet"}};
        for (const auto &[backend, backend_name] : backends)
            for (const auto &[fault, fault_name] : cases)
                QTest::addRow("%s, %s", backend_name, fault_name) << backend << fault;
    }
    void wholePackets()
    {
        QFETCH(Backend, backend);
        QFETCH(Case, fault);
        const std::unique_ptr<FarEnd> end = farEnd(backend, fault == Case::hangs_up_mid_packet ? kHangUpAfter : 0);
        serial::Link link(end->port());
        serial::use_link(&link);
        QList<platform::PortFailure> told;
        link.setFailureListener([&told](const platform::PortFailure &failure) { told << failure; });
        QCOMPARE(link.open_port(), std::int16_t(0));

        switch (fault) {
        case Case::stops_reading: {
            end->waitUntilUp();
            const Packets sent = fill_with_clicks();
            const QByteArray arrived = end->readAll();
            QVERIFY(told.isEmpty()); // no hang-up
            QVERIFY2(arrived.size() > serial::kTransmitQueue / 2, qPrintable(QString::number(arrived.size())));
            QVERIFY2(cut_packets(arrived).isEmpty(), qPrintable(cut_packets(arrived).mid(0, 3).join(QStringLiteral(" | "))));
            QVERIFY(whole_packets_in_order(arrived, sent));
            QVERIFY2(split_packets(arrived).size() < sent.size(), "nothing was dropped: the line never filled");
            break;
        }
        case Case::close_with_bytes_queued: {
            // The line full, then the standby clicked again and again: each
            // one closes the port with what the far end has not taken, and
            // opens it again.
            end->waitUntilUp();
            fill_with_clicks();
            for (int standby = 0; standby < 220; ++standby) {
                send_standby();
                link.close_port();
                QCOMPARE(link.open_port(), std::int16_t(0));
            }
            send_standby();
            const QByteArray arrived = end->readAll();
            QVERIFY(told.isEmpty());
            QVERIFY2(!arrived.isEmpty(), "nothing came");
            QVERIFY2(cut_packets(arrived).isEmpty(), qPrintable(cut_packets(arrived).mid(0, 3).join(QStringLiteral(" | "))));
            // The last standby, once the far end reads, comes whole at the end.
            QVERIFY(arrived.endsWith(standby_sent().join()));
            break;
        }
        case Case::hangs_up_mid_packet: {
            send_standby();
            if (auto *pty = dynamic_cast<PtyEnd *>(end.get()))
                pty->hangUpAfterReading();
            const QByteArray before = end->readBeforeHangUp();
            QCOMPARE(before, standby_sent().join().first(kHangUpAfter)); // the far end read as far as it would
            QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 5000);
            // The standby after the loss, on the line that is back.
            end->comeBack();
            link.close_port();
            QCOMPARE(link.open_port(), std::int16_t(0));
            send_standby();
            const QByteArray after = backend == Backend::serial_device ? end->readAll() : end->readBeforeHangUp();
            // From its first byte the new line has the standby's packets,
            // whole, as far as the far end takes them.
            QVERIFY2(!after.isEmpty(), "nothing came on the new line");
            QCOMPARE(spaced_hex(after), spaced_hex(standby_sent().join().first(after.size())));
            break;
        }
        }
        link.close_port();
    }
};

QTEST_GUILESS_MAIN(TestPortPackets)
#include "test_port_packets.moc"
