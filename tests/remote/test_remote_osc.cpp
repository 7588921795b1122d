// OSC as real controllers speak it: Debian's liblo tools (oscsend sends
// from a port of its own, oscdump listens on another), the argument types
// of Companion's generic OSC module on the buttons, subscriptions as leases
// with a port to send to, bundles carried out in order, and error answers
// only to senders that are heard, no larger than they need be.
#include "remote/controls.hpp"
#include "remote/osc_remote.hpp"
#include "session/session.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/remote/remote_fixture.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using namespace test_remote;

namespace {

constexpr int kLeaseMs = 400;

quint16 free_udp_port()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A bundle of the given elements (messages or bundles), time tag "now".
QByteArray bundle(const QList<QByteArray> &elements)
{
    QByteArray bytes("#bundle\0\0\0\0\0\0\0\0\1", 16);
    for (const QByteArray &element : elements) {
        const auto size = quint32(element.size());
        bytes += char(size >> 24);
        bytes += char(size >> 16);
        bytes += char(size >> 8);
        bytes += char(size);
        bytes += element;
    }
    return bytes;
}

} // namespace

class TestRemoteOsc : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionOnUnit> m_on;
    test_support::UnitOnPty *m_fixture = nullptr;
    session::Session *m_session = nullptr;
    remote::Controls *m_controls = nullptr;
    std::unique_ptr<remote::OscRemote> m_osc;

    void listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), const QList<QHostAddress> &allowed = {})
    {
        m_osc = std::make_unique<remote::OscRemote>(*m_controls, allowed, kLeaseMs);
        QString error;
        QVERIFY2(m_osc->listenOn(address, 0, error), qPrintable(error));
    }

    // oscsend to the remote: "TYPES VALUES..." as it takes them.
    void oscsend(const QString &path, const QStringList &typed = {})
    {
        QCOMPARE(QProcess::execute(QStringLiteral("oscsend"),
                                   QStringList {QStringLiteral("127.0.0.1"), QString::number(m_osc->port()), path} + typed),
                 0);
    }

    int packetsAfter(int wait_ms)
    {
        QTest::qWait(wait_ms);
        return int(m_fixture->settledPackets(40).size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty(),
                 "oscsend and oscdump are missing (liblo-tools; tools/install-deps installs it)");
    }

    void init()
    {
        m_on = std::make_unique<SessionOnUnit>();
        m_fixture = &m_on->fixture;
        m_session = &m_on->session;
        m_controls = &m_on->controls;
        listen();
    }

    void cleanup()
    {
        m_osc.reset();
        m_on.reset();
    }

    // oscsend sends from a port of its own and is gone; oscdump listens on
    // another: the subscription names oscdump's port, and the state goes there.
    void subscribeWithThePortToSendTo()
    {
        const quint16 dump_port = free_udp_port();
        QProcess dump;
        dump.start(QStringLiteral("oscdump"), {QStringLiteral("-L"), QString::number(dump_port)});
        QVERIFY(dump.waitForStarted());
        QByteArray dumped;
        const auto until = [&](const QByteArray &text) {
            const QDeadlineTimer deadline(3000);
            while (!dumped.contains(text) && !deadline.hasExpired()) {
                QTest::qWait(20);
                dumped += dump.readAllStandardOutput();
            }
            return dumped.contains(text);
        };
        // oscdump may still be starting: subscribing again renews, nothing more.
        for (int i = 0; i < 10 && !dumped.contains("/kinewipe/state"); ++i) {
            oscsend(QStringLiteral("/kinewipe/subscribe"), {QStringLiteral("i"), QString::number(dump_port)});
            until("/kinewipe/state");
        }
        QVERIFY2(dumped.contains("/kinewipe/state iiiisssiiiii 8 1 2 0 \"standby\" \"A\" \"open\""), dumped.constData());
        oscsend(QStringLiteral("/kinewipe/motion"), {QStringLiteral("i"), QStringLiteral("12")});
        QVERIFY2(until("/kinewipe/state iiiisssiiiii 12 "), dumped.constData());
        oscsend(QStringLiteral("/kinewipe/unsubscribe"), {QStringLiteral("i"), QString::number(dump_port)});
        QTest::qWait(50);
        oscsend(QStringLiteral("/kinewipe/motion"), {QStringLiteral("i"), QStringLiteral("14")});
        QVERIFY2(!until("/kinewipe/state iiiisssiiiii 14 "), dumped.constData());
        dump.kill();
        dump.waitForFinished();
    }

    // The buttons with every argument type Companion's generic OSC module
    // sends (none, i, f, s, T, F; several with "multiple arguments"), by
    // oscsend: a number above 0 presses, 0 releases; anything else is refused.
    void argumentTypes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("pressed");
        const auto rows = [](const char *button, std::initializer_list<std::pair<const char *, bool>> list) {
            for (const auto &[typed, pressed] : list)
                QTest::addRow("%s %s", button, *typed ? typed : "(none)")
                    << QString::fromLatin1(button) << QString::fromLatin1(typed).split(QLatin1Char(' '), Qt::SkipEmptyParts) << pressed;
        };
        rows("standby", {{"", true}, {"i 1", true}, {"i 0", false}, {"f 1", true}, {"f 0.5", true}, {"f 0", false},
                         {"T", true}, {"F", false}, {"s 1", false}, {"ii 1 1", false}, {"i -1", false}});
        rows("start", {{"", true}, {"i 1", true}, {"f 0.5", true}, {"T", true}, {"i 0", false}, {"F", false}});
        rows("stop", {{"", true}, {"i 1", true}, {"f 0.5", true}, {"T", true}, {"i 0", false}, {"f 0", false}, {"F", false},
                      {"s stop", false}});
    }
    void argumentTypes()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, typed);
        QFETCH(bool, pressed);
        const QString path = QStringLiteral("/kinewipe/") + button;
        if (button == QLatin1String("standby")) {
            oscsend(path, typed);
            const int packets = packetsAfter(50);
            QVERIFY2(pressed ? packets >= 10 : packets == 0, qPrintable(QString::number(packets)));
            return;
        }
        if (button == QLatin1String("start")) {
            oscsend(path, typed);
            QTest::qWait(50);
            QTRY_VERIFY_WITH_TIMEOUT(!m_session->state().running, 10000);
            const int packets = packetsAfter(0);
            QVERIFY2(pressed ? packets > 0 : packets == 0, qPrintable(QString::number(packets)));
            return;
        }
        // STOP, during a run on a unit that has fallen silent.
        m_fixture->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 2, .packets = 0, .bytes = {}});
        QCOMPARE(m_controls->perform({.action = remote::Action::start}).status, 202);
        // Both fire inside the run while it lasts (its reply waits serve events).
        std::optional<bool> still_running;
        QTimer::singleShot(200, this, [&] { oscsend(path, typed); });
        QTimer::singleShot(1500, this, [&] {
            still_running = m_session->state().running;
            m_controls->perform({.action = remote::Action::stop});
        });
        QTRY_VERIFY_WITH_TIMEOUT(still_running && !m_session->state().running, 10000);
        QCOMPARE(*still_running, !pressed);
    }

    // A subscription lasts its lease: renewed, it goes on; left, it ends,
    // and its place is free for another controller.
    void subscriptionsAreLeases()
    {
        OscClient left, renewing;
        left.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        renewing.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        QCOMPARE(left.take(1).size(), 1);
        QCOMPARE(renewing.take(1).size(), 1);
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(kLeaseMs / 3);
            renewing.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        }
        QCOMPARE(renewing.take(5).size(), 5); // each renewal is answered with the state
        m_controls->perform({.action = remote::Action::motion, .number = 3});
        QCOMPARE(renewing.take(1).size(), 1);
        QCOMPARE(left.take(1, 300).size(), 0);

        // Sixteen places, each taken; the next controller is refused until one lease runs out.
        std::vector<std::unique_ptr<OscClient>> many;
        for (int i = 0; i < 15; ++i) {
            many.push_back(std::make_unique<OscClient>());
            many.back()->send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        }
        QTest::qWait(50);
        OscClient late;
        late.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        QList<OscMessage> answer = late.take(1);
        QCOMPARE(answer.value(0).path, QStringLiteral("/kinewipe/error"));
        QVERIFY(answer.value(0).args.value(0).toString().contains(QLatin1String("too many subscribers")));
        QTest::qWait(kLeaseMs + 100);
        late.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        answer = late.take(1);
        QCOMPARE(answer.value(0).path, QStringLiteral("/kinewipe/state"));
    }

    // A subscription may name the port the state goes to (on the sender's
    // own address); it lasts its lease like any other.
    void subscribeForAnotherPort()
    {
        OscClient sender, listener;
        sender.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"), {int(listener.port())});
        QCOMPARE(listener.take(1).value(0).path, QStringLiteral("/kinewipe/state"));
        m_controls->perform({.action = remote::Action::motion, .number = 5});
        QCOMPARE(listener.take(1).value(0).args.value(0).toInt(), 5);
        QCOMPARE(sender.take(1, 200).size(), 0);
        QTest::qWait(kLeaseMs + 100);
        m_controls->perform({.action = remote::Action::motion, .number = 6});
        QCOMPARE(listener.take(1, 300).size(), 0);
        // A port that is none is refused.
        for (const QVariantList &args : {QVariantList {0}, QVariantList {70000}, QVariantList {QStringLiteral("9000")}}) {
            sender.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"), args);
            QCOMPARE(sender.take(1).value(0).path, QStringLiteral("/kinewipe/error"));
        }
    }

    // A bundle's messages are carried out in their order, nested bundles
    // too; a message that is refused is answered and the rest go on.
    void bundlesInOrder()
    {
        OscClient client;
        client.sendRaw(m_osc->port(),
                       bundle({osc_datagram(QStringLiteral("/kinewipe/motion"), {3}),
                               osc_datagram(QStringLiteral("/kinewipe/scroll/random_size"), {50}),
                               bundle({osc_datagram(QStringLiteral("/kinewipe/motion"), {99}),
                                       osc_datagram(QStringLiteral("/kinewipe/motion"), {7})}),
                               osc_datagram(QStringLiteral("/kinewipe/line/a"), {3})}));
        const QList<OscMessage> errors = client.take(1);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().args.value(0).toString().contains(QLatin1String("does not exist")));
        QTRY_COMPARE(m_session->state().line_a_no, std::int16_t(3));
        QCOMPARE(m_session->state().motion_no, std::int16_t(7));
        QCOMPARE(m_session->state().scroll.random_size, std::int16_t(50));
    }

    // Beyond loopback only the allowed senders are answered, and an answer
    // is small whatever the message that earned it.
    void errorsOnlyToHeardSendersAndSmall()
    {
        listen(QHostAddress(QHostAddress::AnyIPv4), {QHostAddress(QStringLiteral("127.0.0.2"))});
        const QByteArray huge = osc_datagram(QStringLiteral("/kinewipe/") + QString(4000, QLatin1Char('x')), {});
        for (const char *from : {"127.0.0.1", "127.0.0.2"}) {
            QUdpSocket sender;
            QVERIFY(sender.bind(QHostAddress(QString::fromLatin1(from)), 0));
            sender.writeDatagram(huge, QHostAddress::LocalHost, m_osc->port());
            const bool heard = QByteArray(from) == "127.0.0.2";
            QTest::qWait(100);
            QCOMPARE(sender.hasPendingDatagrams(), heard);
            if (!heard)
                continue;
            const QByteArray answer = sender.receiveDatagram().data();
            QVERIFY(answer.startsWith("/kinewipe/error"));
            QVERIFY2(answer.size() <= 160, qPrintable(QString::number(answer.size())));
        }
    }
};

QTEST_GUILESS_MAIN(TestRemoteOsc)
#include "test_remote_osc.moc"
