// A generic VISCA controller's start-up against the real kinewipe-unit, as
// such controllers do it: broadcast address set, broadcast interface clear,
// the interface inquiry, commands each waited for by its acknowledgement,
// a client that quits with replies unread, and the next client.
#include "sim_client.hpp"

#include <QProcess>
#include <QTest>

using sim_test::hex;
using sim_test::replyTo;
using sim_test::SimClient;

class TestSimConformance : public QObject {
    Q_OBJECT

    QProcess m_unit;
    QString m_device;

private Q_SLOTS:
    void initTestCase()
    {
        // The unit's own timing, the program's default.
        m_unit.start(QStringLiteral(KINEWIPE_UNIT), {QStringLiteral("--headless")});
        QVERIFY(m_unit.waitForStarted(5000));
        while (!m_unit.canReadLine())
            QVERIFY(m_unit.waitForReadyRead(5000));
        m_device = QString::fromLocal8Bit(m_unit.readLine()).trimmed();
        QVERIFY(m_device.startsWith(QLatin1StringView("/dev/pts/")));
    }

    void cleanupTestCase()
    {
        m_unit.terminate();
        QVERIFY(m_unit.waitForFinished(5000));
        QCOMPARE(m_unit.exitCode(), 0);
    }

    void startUp()
    {
        SimClient first(m_device);
        QVERIFY(first.isOpen());
        // One device on the line, and it passes the broadcast on.
        QCOMPARE(replyTo(first, "88 30 01 FF", 4), hex("88 30 02 FF").toHex(' '));
        QCOMPARE(replyTo(first, "88 01 00 01 FF", 5), hex("88 01 00 01 FF").toHex(' '));
        // Vendor, model, ROM, and two sockets.
        first.send(hex("81 09 00 02 FF"));
        const QByteArray version = first.read(10);
        QCOMPARE(version.size(), 10);
        QCOMPARE(version.first(2).toHex(' '), hex("90 50").toHex(' '));
        QCOMPARE(quint8(version[8]), quint8(2));
        QCOMPARE(quint8(version[9]), quint8(0xFF));

        // A command: acknowledged, then completed, on the same socket.
        first.send(hex("81 01 03 23 02 01 00 0F FF"));
        const QByteArray ack = first.read(3);
        QCOMPARE(ack.first(1), hex("90"));
        QCOMPARE(quint8(ack[1]) & 0xF0, 0x40);
        const int socket = quint8(ack[1]) & 0x0F;
        QVERIFY(socket == 1 || socket == 2);
        QCOMPARE(first.read(3), hex("90 50 FF").replace(1, 1, QByteArray(1, char(0x50 | socket))));

        // The next command as soon as the first is acknowledged: the other socket.
        first.send(hex("81 01 03 21 02 11 0E 0B 00 00 FF"));
        const QByteArray ack1 = first.read(3);
        first.send(hex("81 01 03 23 02 1F 3F 0B FF"));
        QByteArray rest = first.read(9);
        QCOMPARE(ack1.first(1), hex("90"));
        QList<QByteArray> messages {ack1, rest.first(3), rest.sliced(3, 3), rest.sliced(6, 3)};
        int acks = 0;
        int completions = 0;
        QList<int> busy;
        for (const QByteArray &m : messages) {
            const int kind = quint8(m[1]) & 0xF0;
            const int s = quint8(m[1]) & 0x0F;
            QCOMPARE(quint8(m[2]), quint8(0xFF));
            if (kind == 0x40) {
                ++acks;
                QVERIFY2(!busy.contains(s), "both commands in one socket");
                busy << s;
            } else {
                QCOMPARE(kind, 0x50);
                ++completions;
                QVERIFY(busy.removeOne(s));
            }
        }
        QCOMPARE(acks, 2);
        QCOMPARE(completions, 2);

        // An inquiry the unit does not know, and a cancel of an empty socket.
        QCOMPARE(replyTo(first, "81 09 03 23 FF", 4), hex("90 60 02 FF").toHex(' '));
        QCOMPARE(replyTo(first, "81 22 FF", 4), hex("90 62 05 FF").toHex(' '));

        // A cancel sent right after the acknowledgement: cancelled without a
        // completion, or, if it came too late, completed and then no socket.
        first.send(hex("81 01 03 22 02 00 FF"));
        const QByteArray to_cancel = first.read(3);
        const char y = char(quint8(to_cancel[1]) & 0x0F);
        first.send(QByteArray(1, char(0x81)) + QByteArray(1, char(0x20 | y)) + hex("FF"));
        const QByteArray outcome = first.readAll(100);
        const QByteArray cancelled = hex("90 60 04 FF").replace(1, 1, QByteArray(1, char(0x60 | y)));
        const QByteArray late = hex("90 50 FF").replace(1, 1, QByteArray(1, char(0x50 | y)))
                                + hex("90 60 05 FF").replace(1, 1, QByteArray(1, char(0x60 | y)));
        QVERIFY2(outcome == cancelled || outcome == late, outcome.toHex(' ').constData());

        // It quits with answers on their way: two commands acknowledged, at
        // least one completion unread.
        first.send(hex("81 01 03 40 00 FF 81 01 03 43 01 00 FF"));
        QByteArray seen;
        while (seen.count(char(0xFF)) < 2 || !(seen.contains(hex("90 42 FF")) || seen.count(hex("90 41 FF")) == 2)) {
            const QByteArray more = first.read(3);
            QVERIFY(!more.isEmpty());
            seen += more;
        }
        QVERIFY2(seen.count(char(0xFF)) < 4, seen.toHex(' ').constData());
        first.close();

        // The next controller, started a moment later as a program is, finds
        // the line empty and the unit ready.
        QTest::qWait(20);
        SimClient second(m_device);
        QVERIFY(second.isOpen());
        QCOMPARE(second.readAll(100), QByteArray());
        QCOMPARE(replyTo(second, "88 30 01 FF", 4), hex("88 30 02 FF").toHex(' '));
        QCOMPARE(replyTo(second, "81 01 00 01 FF", 3), hex("90 50 FF").toHex(' '));
        QCOMPARE(replyTo(second, "81 01 03 23 02 01 01 03 FF", 6), hex("90 41 FF 90 51 FF").toHex(' '));
        QCOMPARE(second.readAll(100), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestSimConformance)
#include "test_sim_conformance.moc"
