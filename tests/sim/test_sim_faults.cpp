// The unit's fault mode, seen from the panel's side of the pty: exactly which
// bytes come out under each fault, the line cut mid-run, and a unit plugged
// back in on the same link.
#include "sim/virtual_unit.hpp"
#include "unit_on_line.hpp"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace std::chrono_literals;
using sim_test::hex;
using sim_test::SimClient;
using sim_test::UnitOnLine;

Q_DECLARE_METATYPE(sim::Fault)

namespace {

const QByteArray kAnswer = hex("90 41 FF 90 51 FF");
const QByteArray kPattern18 = hex("81 01 03 23 02 01 02 00 FF");
const QByteArray kPattern19 = hex("81 01 03 23 02 01 02 01 FF");
const QByteArray kPattern20 = hex("81 01 03 23 02 01 02 02 FF");

sim::Fault fault(sim::Fault::Kind kind, int from = 1, int packets = 0, QByteArray bytes = {})
{
    return sim::Fault {kind, from, packets, std::move(bytes)};
}

} // namespace

class TestSimFaults : public QObject, private UnitOnLine {
    Q_OBJECT

    // Sends the packets one at a time, as the panel does, and returns all that came back.
    QByteArray run(const QList<QByteArray> &packets)
    {
        QByteArray replies;
        quint64 sent = m_unit->packetCount();
        for (const QByteArray &packet : packets) {
            m_client->send(packet);
            if (!m_unit->waitForPackets(++sent, 2s))
                break;
            m_unit->waitForQuiet(10ms, 5s);
            replies += m_client->readAll(5);
        }
        return replies;
    }

private Q_SLOTS:
    void init() { startUnit(); }
    void cleanup() { stopUnit(); }

    void replies_data()
    {
        using Kind = sim::Fault::Kind;
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QByteArray>("replies");
        QTest::addColumn<int>("pattern"); // the pattern the unit is left with

        QTest::newRow("none") << fault(Kind::None) << kAnswer + kAnswer + kAnswer << 20;
        QTest::newRow("silence from packet 2") << fault(Kind::Silence, 2) << kAnswer << 18;
        QTest::newRow("silence for packet 2 only") << fault(Kind::Silence, 2, 1) << kAnswer + kAnswer << 20;
        QTest::newRow("garbage") << fault(Kind::Garbage)
                                 << (sim::default_garbage() + kAnswer).repeated(3) << 20;
        QTest::newRow("garbage of our own, packet 3")
            << fault(Kind::Garbage, 3, 1, hex("01 02")) << kAnswer + kAnswer + hex("01 02") + kAnswer << 20;
        QTest::newRow("error replies") << fault(Kind::ErrorReplies) << hex("90 60 02 FF").repeated(3) << 0;
        QTest::newRow("error reply to packet 3") << fault(Kind::ErrorReplies, 3) << kAnswer + kAnswer + hex("90 60 02 FF")
                                                 << 19;
        QTest::newRow("short replies") << fault(Kind::ShortReplies) << hex("90 41").repeated(3) << 20;
        QTest::newRow("long replies") << fault(Kind::LongReplies) << hex("90 41 FF 90 51 FF 90 41 FF 90").repeated(3)
                                      << 20;
        QTest::newRow("burst after packet 2") << fault(Kind::Burst, 2, 1)
                                              << kAnswer + kAnswer + sim::default_burst() + kAnswer << 20;
    }

    void replies()
    {
        QFETCH(sim::Fault, fault);
        QFETCH(QByteArray, replies);
        QFETCH(int, pattern);
        m_unit->setFault(fault);
        const QByteArray got = run({kPattern18, kPattern19, kPattern20});
        QCOMPARE(got.size(), replies.size());
        QCOMPARE(got, replies);
        QCOMPARE(m_unit->state().pattern, pattern);
        // Every packet is logged, faults or not.
        QCOMPARE(m_unit->packetCount(), quint64(3));
        QVERIFY(m_unit->isConnected());
    }

    void defaultsAreAsDocumented()
    {
        QCOMPARE(sim::default_burst().size(), sim::kBurstBytes);
        QVERIFY(sim::kBurstBytes > 2000); // more than the panel's receive queue
        QVERIFY(sim::default_garbage().size() % 6 != 0);
        QVERIFY(sim::default_garbage().contains('\xFF'));
    }

    void faultSetLaterCountsFromThen()
    {
        run({kPattern18, kPattern19});
        m_unit->setFault(fault(sim::Fault::Kind::ErrorReplies, 2));
        QCOMPARE(run({kPattern20, kPattern18}), kAnswer + hex("90 60 02 FF"));
        m_unit->clearFault();
        QCOMPARE(run({kPattern19}), kAnswer);
        const std::vector<sim::LogEntry> log = m_unit->log();
        QCOMPARE(log.size(), size_t(5));
        QCOMPARE(log[3].fault, QStringLiteral("error reply"));
        QCOMPARE(log[3].text, QStringLiteral("pattern 18"));
        QVERIFY(log[4].fault.isEmpty());
    }

    // The cable is pulled at packet 2: the panel's end sees a hang-up, the
    // device goes away, and nothing spins. A unit plugged back in answers on
    // the same link, with the state it had.
    void hangUpAndComeBack()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("xv-d1000"));
        m_client.reset();
        m_unit = std::make_unique<sim::VirtualUnit>(sim::Options {.timing = sim::Timing::Instant, .link = link});
        QVERIFY2(m_unit->start(), qPrintable(m_unit->errorString()));
        QCOMPARE(QFileInfo(link).symLinkTarget(), m_unit->devicePath());
        m_client = std::make_unique<SimClient>(link);
        QVERIFY(m_client->isOpen());
        const QString first_device = m_unit->devicePath();

        m_unit->setFault(fault(sim::Fault::Kind::HangUp, 2));
        QCOMPARE(run({kPattern18}), kAnswer);
        m_client->send(kPattern19);
        QVERIFY(m_client->hungUp());
        QTRY_VERIFY(!m_unit->isConnected());
        QVERIFY(!QFileInfo::exists(first_device));
        QVERIFY(!QFileInfo(link).isSymLink()); // gone with the device, as a USB adapter's by-id link goes
        QVERIFY(m_unit->waitForQuiet(10ms, 1s));
        const double before = sim_test::cpu_milliseconds();
        QTest::qSleep(200);
        QVERIFY(sim_test::cpu_milliseconds() - before < 60);
        m_client.reset();

        m_unit->clearFault();
        QVERIFY2(m_unit->reconnect(), qPrintable(m_unit->errorString()));
        QVERIFY(m_unit->isConnected());
        QCOMPARE(QFileInfo(link).symLinkTarget(), m_unit->devicePath());
        m_client = std::make_unique<SimClient>(link);
        QVERIFY(m_client->isOpen());
        QCOMPARE(m_unit->state().pattern, 18);
        QCOMPARE(run({kPattern20}), kAnswer);
        QCOMPARE(m_unit->state().pattern, 20);

        m_client.reset();
        m_unit.reset();
        QVERIFY(!QFileInfo(link).isSymLink()); // our link goes with us
    }

    void hangUpByHand()
    {
        QCOMPARE(run({kPattern18}), kAnswer);
        const QString device = m_unit->devicePath();
        m_unit->hangUp();
        QVERIFY(!m_unit->isConnected());
        QVERIFY(m_client->hungUp());
        QVERIFY(!QFileInfo::exists(device));
        QVERIFY(m_unit->reconnect());
        m_client = std::make_unique<SimClient>(m_unit->devicePath());
        QCOMPARE(run({kPattern19}), kAnswer);
    }

    // A burst the panel does not read in time waits in the line, without spinning.
    void unreadBurstWaits()
    {
        m_unit->setFault(fault(sim::Fault::Kind::Burst, 1, 1, QByteArray(200'000, '\x55')));
        m_client->send(kPattern18);
        QVERIFY(m_unit->waitForPackets(1, 2s));
        QVERIFY(!m_unit->waitForQuiet(10ms, 100ms)); // the pty cannot hold it all
        const double before = sim_test::cpu_milliseconds();
        QTest::qSleep(200);
        QVERIFY(sim_test::cpu_milliseconds() - before < 60);
        qsizetype got = 0;
        for (QByteArray chunk; !(chunk = m_client->readAll(50)).isEmpty();)
            got += chunk.size();
        QCOMPARE(got, 6 + 200'000);
    }

    // A program that leaves with a burst unread: what the pty still held for
    // it when it closed is not there for the next program, which opens an
    // empty line and gets its own answers only.
    void nextProgramOpensAnEmptyLine()
    {
        m_unit->setFault(fault(sim::Fault::Kind::Burst, 1, 1, QByteArray(200'000, '\x55')));
        m_client->send(kPattern18);
        QVERIFY(m_unit->waitForPackets(1, 2s));
        QVERIFY(!m_unit->waitForQuiet(10ms, 100ms)); // the pty is full
        m_client.reset();
        QTest::qWait(20); // the next program starts a moment later
        m_client = std::make_unique<SimClient>(m_unit->devicePath());
        QVERIFY(m_client->isOpen());
        QCOMPARE(m_client->readAll(100).size(), 0);
        QCOMPARE(run({kPattern19}), kAnswer);
    }

    void linkRefusesWhatIsNotOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a directory") << "directory";
        QTest::newRow("a link elsewhere") << "link";
    }

    void linkRefusesWhatIsNotOurs()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyX"));
        if (kind == QLatin1StringView("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        } else if (kind == QLatin1StringView("directory")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QVERIFY(QFile::link(dir.path(), path));
        }
        sim::VirtualUnit unit({.timing = sim::Timing::Instant, .link = path});
        QVERIFY(!unit.start());
        QVERIFY(unit.errorString().contains(QLatin1StringView("refusing")));
        QVERIFY(!unit.isConnected());
        if (kind == QLatin1StringView("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep me"));
        } else if (kind == QLatin1StringView("directory")) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QCOMPARE(QFileInfo(path).symLinkTarget(), dir.path());
        }
    }

    // A dangling link to a pty, left by a unit that did not end cleanly, is taken over.
    void linkTakesOverAStaleOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyX"));
        QVERIFY(QFile::link(QStringLiteral("/dev/pts/98765"), path));
        sim::VirtualUnit unit({.timing = sim::Timing::Instant, .link = path});
        QVERIFY2(unit.start(), qPrintable(unit.errorString()));
        QCOMPARE(QFileInfo(path).symLinkTarget(), unit.devicePath());
    }
};

QTEST_GUILESS_MAIN(TestSimFaults)
#include "test_sim_faults.moc"
