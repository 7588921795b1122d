// The serial link and the command-text layer over a real pseudo-terminal; the
// test plays the unit on the master side.
#include "platform/serial_driver.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/support/line_faults.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/stop_watchdog.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace serial;
using test_support::hex;
using test_support::PtyPair;
using test_support::StopWatchdog;

namespace {

termios settings_of(const QString &path)
{
    termios tio {};
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ::tcgetattr(fd, &tio);
    ::close(fd);
    return tio;
}

} // namespace

class TestSerial : public QObject {
    Q_OBJECT

    std::unique_ptr<PtyPair> m_unit;
    std::unique_ptr<Link> m_link; // in use
    StopWatchdog m_watchdog {std::chrono::seconds(2),
                             [] { return QString::fromLatin1(QTest::currentTestFunction()); }};
    bool m_opened = false; // whether open_port has run in this process

    // A link on `port`, the one in use.
    void useLink(const QString &port)
    {
        m_link = std::make_unique<Link>(port);
        use_link(m_link.get());
    }

private Q_SLOTS:
    void init()
    {
        m_watchdog.arm();
        stop_flag = 0;
        m_unit = std::make_unique<PtyPair>();
        useLink(m_unit->slavePath());
        if (QByteArrayView(QTest::currentTestFunction()) == "closeBeforeAnyOpenLeavesOtherDevicesAlone")
            return;
        QCOMPARE(m_link->open_port(), std::int16_t(0));
        m_opened = true;
    }
    void cleanup()
    {
        m_watchdog.disarm();
        m_link.reset();
        m_unit.reset();
    }

    // First of all, so that the link has never opened anything: another user
    // of the driver holds a device, and the link's close and write leave it alone.
    void closeBeforeAnyOpenLeavesOtherDevicesAlone()
    {
        QVERIFY2(!m_opened, "must run before any open_port");
        platform::PortFailure failure;
        const int other = platform::open_comm(m_unit->slavePath(), {}, failure);
        QVERIFY(other >= 0);
        m_link->close_port();
        QCOMPARE(write_byte(0x42), std::int16_t(platform::IE_NOPEN));
        QCOMPARE(read_byte(), std::int16_t(-1));
        QCOMPARE(platform::write_comm(other, "\x81", 1), 1); // still open
        QCOMPARE(m_unit->receive(1), hex("81"));
        platform::close_comm(other);
    }

    void readByteWithNothingWaitingIsMinusOne() { QCOMPARE(read_byte(), std::int16_t(-1)); }

    void readByteKeepsZeroAndFFApartFromNothing()
    {
        m_unit->send(hex("00FF"));
        std::int16_t first = -1;
        QDeadlineTimer deadline(2000);
        while ((first = read_byte()) == -1 && !deadline.hasExpired())
            QTest::qWait(1);
        QCOMPARE(first, std::int16_t(0));
        QCOMPARE(read_byte(), std::int16_t(255));
        QCOMPARE(read_byte(), std::int16_t(-1));
    }

    void writeByteSendsOneByte()
    {
        QCOMPARE(write_byte(0), std::int16_t(1));
        QCOMPARE(write_byte(255), std::int16_t(1));
        QCOMPARE(m_unit->receiveAll(), hex("00FF"));
    }

    void closingTwiceDoesNothing()
    {
        m_link->close_port();
        m_link->close_port(); // the second close has nothing to close
        QCOMPARE(write_byte(0x42), std::int16_t(platform::IE_NOPEN));
        QCOMPARE(read_byte(), std::int16_t(-1));
    }

    void reopeningLeavesThePortOpenAt9600_8N1()
    {
        // Start from other settings, as another program might leave the device.
        const int fd = ::open(m_unit->slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios tio {};
        ::tcgetattr(fd, &tio);
        ::cfsetspeed(&tio, B19200);
        tio.c_cflag |= CSTOPB;
        ::tcsetattr(fd, TCSANOW, &tio);
        ::close(fd);

        for (int standby = 0; standby < 2; ++standby) {
            drain_input();
            m_link->close_port();
            QCOMPARE(m_link->open_port(), std::int16_t(0));
        }
        const termios now = settings_of(m_unit->slavePath());
        QCOMPARE(::cfgetospeed(&now), speed_t(B9600));
        QCOMPARE(now.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(!(now.c_cflag & PARENB));
        QVERIFY(!(now.c_cflag & CSTOPB));
        write_byte(0x81);
        QCOMPARE(m_unit->receive(1), hex("81"));
    }

    void openFailsOnAMissingDevice()
    {
        useLink(QStringLiteral("/dev/kinewipe-missing"));
        QVERIFY(m_link->open_port() < 0);
        QCOMPARE(m_link->failure().cause, platform::PortCause::no_such_device);
        QCOMPARE(read_byte(), std::int16_t(-1));
        write_byte(0x81); // lost, and harmless
    }

    void openFailsOnADeviceHeldElsewhere()
    {
        m_link->close_port();
        QProcess holder;
        holder.start(QStringLiteral(HOLD_PORT), {m_unit->slavePath()});
        QVERIFY(holder.waitForReadyRead(5000));
        QVERIFY(m_link->open_port() < 0);
        QCOMPARE(m_link->failure().cause, platform::PortCause::busy);
        m_unit->send(hex("9041FF"));
        QTest::qWait(20);
        QCOMPARE(read_byte(), std::int16_t(-1));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
    }

    void commandTextToBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("14 characters") << QByteArray("81 01 00 01 FF") << hex("81010001FF");
        QTest::newRow("11 characters") << QByteArray("88 30 01 FF") << hex("883001FF");
        QTest::newRow("17 characters") << QByteArray("81 01 03 40 00 FF") << hex("8101034000FF");
        QTest::newRow("18 characters, trailing space") << QByteArray("81 01 03 40 00 FF ") << hex("8101034000FF");
        QTest::newRow("16 characters: the lone last one is not sent") << QByteArray("81 01 03 40 00 F") << hex("8101034000");
        QTest::newRow("12 characters: a head without terminator") << QByteArray("81 01 03 23 ") << hex("81010323");
        QTest::newRow("empty") << QByteArray("") << QByteArray();
        QTest::newRow("lower case") << QByteArray("8a ff") << hex("8AFF");
        // Not hex: a pair is read as far as it holds hex digits.
        QTest::newRow("second digit not hex") << QByteArray("1G 02") << hex("0102");
        QTest::newRow("first digit not hex") << QByteArray("G1 02") << hex("0002");
        QTest::newRow("blank pair") << QByteArray("   02") << hex("0002");
    }
    void commandTextToBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        const auto converted = command_bytes(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(converted.data()), qsizetype(converted.size())), bytes);
        send_hex(std::string_view(text.constData(), size_t(text.size())));
        QCOMPARE(m_unit->receiveAll(), bytes);
    }

    void replyWaitWithStopFlagSetReadsNothing()
    {
        m_unit->send(hex("9041FF9051FF"));
        QTest::qWait(20);
        stop_flag = 1;
        QCOMPARE(read_reply(6), std::string());
        stop_flag = 0;
        QCOMPARE(read_reply(6), std::string("90 41 FF 90 51 FF ")); // still queued
    }

    void replyWaitTakesItsCountAndLeavesTheRest()
    {
        m_unit->send(hex("9041FF9051FF054190"));
        const std::string reply = read_reply(6);
        QCOMPARE(reply.size(), std::size_t(18));
        QCOMPARE(reply, std::string("90 41 FF 90 51 FF "));
        QCOMPARE(read_reply(3), std::string("05 41 90 ")); // low values get their leading 0
    }

    void replyWaitCompletesFromLaterBytes()
    {
        m_unit->send(hex("9041"));
        QTimer::singleShot(50, qApp, [this] { m_unit->send(hex("FF9051FF")); });
        QCOMPARE(read_reply(6), std::string("90 41 FF 90 51 FF "));
    }

    void stopFromAHandlerInsideTheWaitEndsIt()
    {
        m_unit->send(hex("9041FF"));
        // A silent unit after three bytes; STOP arrives as a nested handler.
        QTimer::singleShot(100, qApp, [] { stop_flag = 1; });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(read_reply(6), std::string("90 41 FF "));
        QVERIFY(clock.elapsed() >= 90);
    }

    void drainDiscardsWhatHasArrived()
    {
        drain_input(); // empty: returns at once
        m_unit->send(hex("9041FF9051FF"));
        QTest::qWait(20);
        drain_input();
        QCOMPARE(read_byte(), std::int16_t(-1));
    }

    // A burst larger than the receive queue that has all arrived is drained
    // whole; a far end that never stops sending cannot hold the drain.
    void drainTakesAWholeBurst()
    {
        m_unit->send(QByteArray(5000, '\x41'));
        QTRY_COMPARE(waiting_bytes(), 5000);
        drain_input();
        QCOMPARE(read_byte(), std::int16_t(-1));
    }

    void drainEndsWhileTheFarEndKeepsSending()
    {
        test_support::Flooder flood(m_unit->masterFd(), std::chrono::seconds(5));
        QTRY_VERIFY(waiting_bytes() > kReceiveQueue);
        const qint64 before = flood.bytesSent();
        drain_input();
        // The drain takes what was waiting and no more, so the far end can add
        // no more than the line holds meanwhile (a pty holds under 100 KB);
        // an unbounded drain lasts as long as the flood.
        const qint64 meanwhile = flood.bytesSent() - before;
        QVERIFY2(flood.flooding() && meanwhile < 1000000, qPrintable(QString::number(meanwhile)));
    }

    // A far end that has stopped reading: once the kernel's buffer and then the
    // transmit queue are full, whole packets are dropped, never a part of one;
    // the port stays open, and what was queued arrives once the far end reads.
    void packetsStayWholeWhenTheFarEndStopsReading()
    {
        const qint64 filler = test_support::fill_line(m_unit->slavePath());
        QVERIFY(filler > 0);
        const QList<QByteArray> texts {"81 01 03 40 00 FF ", "81 01 03 46 00 0F 0F 00 00 FF", "81 01 03 23 "};
        QList<QByteArray> sent;
        for (int i = 0; i < 200; ++i) {
            const QByteArray &text = texts[i % texts.size()];
            send_hex(std::string_view(text.constData(), size_t(text.size())));
            QByteArray packet = QByteArray::fromHex(text.simplified().replace(' ', ""));
            if (!packet.endsWith('\xff')) { // a head, and the rest byte by byte
                for (const std::int16_t value : {0x05, 0x00, 0xFF})
                    write_byte(value);
                packet += hex("0500FF");
            }
            sent << packet;
        }
        QTest::qWait(20);
        QCOMPARE(read_byte(), std::int16_t(-1)); // still open, nothing lost track of

        // The far end reads again; Qt's write notifier sends the queue as room appears.
        QByteArray arrived;
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
            QTest::qWait(10);
            const QByteArray more = m_unit->receiveAll(20);
            arrived += more;
            if (more.isEmpty() && arrived.size() > filler)
                break;
        }
        QVERIFY(arrived.size() > filler);
        QCOMPARE(arrived.first(filler), QByteArray(filler, '\0'));
        const QByteArray queued = arrived.mid(filler);
        QVERIFY2(queued.size() > kTransmitQueue - 16 && queued.size() <= kTransmitQueue, qPrintable(QString::number(queued.size())));
        QByteArray expected;
        for (const QByteArray &packet : sent)
            if (expected.size() < queued.size())
                expected += packet;
        QCOMPARE(queued.toHex(' '), expected.toHex(' ')); // the first packets, each whole

        send_hex("81 01 00 01 FF"); // the line takes bytes again
        QCOMPARE(m_unit->receive(5), hex("810100 01FF"));
    }

    // Two links open at once, each on its own port: the packets and the
    // reply waits go through the one in use, which its owner chooses, and
    // the other line hears nothing of them.
    void packetsGoThroughTheLinkInUse()
    {
        PtyPair other_unit;
        Link other(other_unit.slavePath());
        QCOMPARE(other.open_port(), std::int16_t(0));
        send_hex("81 01 00 01 FF");
        use_link(&other);
        send_hex("88 30 01 FF");
        m_unit->send(hex("9041FF"));
        other_unit.send(hex("9051FF"));
        QCOMPARE(read_reply(3), std::string("90 51 FF "));
        use_link(m_link.get());
        QCOMPARE(read_reply(3), std::string("90 41 FF "));
        QCOMPARE(m_unit->receiveAll(), hex("8101000 1FF"));
        QCOMPARE(other_unit.receiveAll(), hex("883001FF"));
    }

    void waitDrainSettlesThenDrainsWithoutRunningHandlers()
    {
        bool handler_ran = false;
        QTimer::singleShot(0, qApp, [&handler_ran] { handler_ran = true; });
        m_unit->send(hex("9041FF9051FF"));
        QElapsedTimer clock;
        clock.start();
        wait_drain();
        QVERIFY(clock.elapsed() >= 500);
        QVERIFY(!handler_ran); // the panel does not respond during the settle
        QCOMPARE(read_byte(), std::int16_t(-1));
        QTRY_VERIFY(handler_ran);
    }
};

QTEST_GUILESS_MAIN(TestSerial)
#include "test_serial.moc"
