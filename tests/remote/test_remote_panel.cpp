// The remote drives the real panel: offscreen, on the virtual unit behind a
// pty. Every API call and OSC message puts on the line exactly what its click
// does and leaves the window as the click would; where the button is
// disabled (during a run) the request is refused and nothing goes out; STOP
// from either ends a run on a unit that has gone silent.
#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/widgets.hpp"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using namespace test_support;
using namespace test_remote;
namespace pk = test_support::packet;

namespace {

constexpr int kMotion = 10; // a rotation: each packet answered before the next

using Click = std::function<void(ui::Form1 &)>;

// What one action leaves behind: the line, the session's state, the window.
struct Effect {
    QStringList packets;
    QByteArray state;
    reliability::PanelState panel;
    QString label3;
};

} // namespace

Q_DECLARE_METATYPE(Click)

class TestRemotePanel : public QObject {
    Q_OBJECT

    std::unique_ptr<UnitOnPty> m_fixture;
    std::unique_ptr<ui::Form1> m_form;
    std::unique_ptr<remote::Controls> m_controls;
    std::unique_ptr<remote::HttpRemote> m_http;
    std::unique_ptr<remote::OscRemote> m_osc;

    sim::VirtualUnit &unit() { return m_fixture->unit(); }
    quint16 httpPort() const { return m_http->port(); }
    quint16 oscPort() const { return m_osc->port(); }

    // The state as the remote tells it now, without its revision (which each
    // action moves on).
    QByteArray stateNow() const { return without_rev(QJsonDocument(m_controls->state()).toJson(QJsonDocument::Compact)); }

    Effect effectOf(const std::function<void()> &action)
    {
        m_fixture->clear();
        action();
        // A run the remote started comes from a queued call: wait for its end.
        QTest::qWait(20);
        for (int i = 0; i < 2000 && m_form->session().state().running; ++i)
            QTest::qWait(10);
        return {readable(m_fixture->settledPackets(60)), stateNow(), reliability::panel_state(*m_form),
                m_form->Label3->text()};
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<UnitOnPty>(sim::Timing::Instant);
        m_form = load_panel(m_fixture->port());
        QVERIFY(unit().waitForQuiet(30ms, 10s));
        m_controls = std::make_unique<remote::Controls>(m_form->session());
        m_http = std::make_unique<remote::HttpRemote>(*m_controls, QByteArray());
        QString error;
        QVERIFY2(m_http->listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
        m_osc = std::make_unique<remote::OscRemote>(*m_controls, QList<QHostAddress> {});
        QVERIFY2(m_osc->listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
        QTest::mouseClick(m_form->Command2[kMotion], Qt::LeftButton);
    }

    void cleanup()
    {
        m_osc.reset();
        m_http.reset();
        m_controls.reset();
        if (m_form)
            m_form->close();
        m_form.reset();
        m_fixture.reset();
    }

    // Each action three times on the same panel: clicked, by HTTP, by OSC.
    // Every action here leaves the panel where the next one starts from the
    // same state, so the three effects must be equal.
    void requestDoesWhatTheClickDoes_data()
    {
        QTest::addColumn<Click>("click");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("osc");
        QTest::addColumn<QVariantList>("args");
        const auto press = [](QPushButton *ui::Form1::*button) {
            return Click([button](ui::Form1 &f) { QTest::mouseClick(f.*button, Qt::LeftButton); });
        };
        QTest::newRow("standby") << press(&ui::Form1::Command1) << QByteArray("/api/standby") << 200
                                 << "/kinewipe/standby" << QVariantList {};
        QTest::newRow("LINE A 3") << press(&ui::Form1::cmd_lin_a_3) << QByteArray("/api/line/a/3") << 200
                                  << "/kinewipe/line/a" << QVariantList {3};
        QTest::newRow("LINE B 1") << press(&ui::Form1::cmd_lin_b_1) << QByteArray("/api/line/b/1") << 200
                                  << "/kinewipe/line/b" << QVariantList {1};
        QTest::newRow("motion 12")
            << Click([](ui::Form1 &f) { QTest::mouseClick(f.Command2[12], Qt::LeftButton); })
            << QByteArray("/api/motion/12") << 200 << "/kinewipe/motion" << QVariantList {12};
        QTest::newRow("rotation shape 15") << Click([](ui::Form1 &f) { f.HScroll5->setValue(15); })
                                           << QByteArray("/api/scroll/rotation_shape/15") << 200
                                           << "/kinewipe/scroll/rotation_shape" << QVariantList {15.0};
        QTest::newRow("random size 60") << Click([](ui::Form1 &f) { f.HScroll1->setValue(60); })
                                        << QByteArray("/api/scroll/random_size/60") << 200
                                        << "/kinewipe/scroll/random_size" << QVariantList {60};
        QTest::newRow("start, a whole run") << press(&ui::Form1::cmd_start) << QByteArray("/api/start") << 202
                                            << "/kinewipe/start" << QVariantList {};
        QTest::newRow("STOP while idle") << press(&ui::Form1::cmd_inf) << QByteArray("/api/stop") << 200
                                         << "/kinewipe/stop" << QVariantList {1};
    }
    void requestDoesWhatTheClickDoes()
    {
        QFETCH(Click, click);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QString, osc);
        QFETCH(QVariantList, args);

        const Effect clicked = effectOf([&] { click(*m_form); });
        HttpAnswer answer;
        const Effect requested = effectOf([&] { answer = http(httpPort(), "POST", path); });
        QCOMPARE(answer.status, status);
        OscClient client;
        const Effect sent = effectOf([&] {
            client.send(oscPort(), osc, args);
            QTest::qWait(50); // the datagram is served by the event loop
            // It waits its turn while the unit carries out what the HTTP request sent.
            for (int i = 0; i < 300 && unit().packetCount() < quint64(clicked.packets.size()); ++i)
                QTest::qWait(10);
        });
        QCOMPARE(client.take(0, 0).size(), 0); // no error came back

        for (const Effect *other : {&requested, &sent}) {
            QCOMPARE(other->packets, clicked.packets);
            QCOMPARE(other->state, clicked.state);
            QVERIFY2(other->panel == clicked.panel,
                     qPrintable(reliability::describe(clicked.panel) + QStringLiteral("\n  remote: ")
                                + reliability::describe(other->panel)));
            QCOMPARE(other->label3, clicked.label3);
        }
        // 200 answers carry the state after the request; 202 the state once the run has begun.
        QVERIFY(QJsonDocument::fromJson(answer.body)[QLatin1String("rev")].isDouble());
        if (status == 200)
            QCOMPARE(without_rev(answer.body), clicked.state);
        else
            QCOMPARE(QJsonDocument::fromJson(answer.body)[QLatin1String("running")].toBool(), true);
    }

    // A run on a silent unit, started from the remote: what its disabled
    // buttons stand for is refused, the event stream shows the run, and STOP
    // from HTTP or OSC ends it with its closing packet.
    // A STOP that comes before the queued start has begun leaves no run: the
    // start must not clear the flag the STOP raised.
    void stopBeforeTheQueuedStartBegins()
    {
        m_fixture->clear();
        QCOMPARE(m_controls->perform({.action = remote::Action::start}).status, 202);
        QCOMPARE(m_controls->perform({.action = remote::Action::stop}).status, 200);
        QTest::qWait(50);
        QVERIFY(!m_form->session().state().running);
        QCOMPARE(m_fixture->settledPackets(60), QList<QByteArray> {});
        // The start button is still there for the next run.
        QVERIFY(m_form->session().state().start_enabled);
        QCOMPARE(m_controls->perform({.action = remote::Action::start}).status, 202);
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->settledPackets(60).isEmpty(), 5000);
        for (int i = 0; i < 2000 && m_form->session().state().running; ++i)
            QTest::qWait(10);
    }

    void refusedDuringARunThenStop_data()
    {
        QTest::addColumn<bool>("byOsc");
        QTest::newRow("STOP by HTTP") << false;
        QTest::newRow("STOP by OSC") << true;
    }
    void refusedDuringARunThenStop()
    {
        QFETCH(bool, byOsc);
        const Effect reference = effectOf([&] { QTest::mouseClick(m_form->cmd_start, Qt::LeftButton); });
        QCOMPARE(reference.packets.size(), 69);

        QWebSocket events;
        QStringList seen;
        connect(&events, &QWebSocket::textMessageReceived, this, [&](const QString &text) { seen << text; });
        events.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events").arg(httpPort())));
        QTRY_COMPARE(seen.size(), 1); // the state at once
        QCOMPARE(without_rev(seen.first().toUtf8()), stateNow());

        m_fixture->clear();
        unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 5, .packets = 0, .bytes = {}});
        OscClient client;
        QList<int> refusals;
        QList<OscMessage> osc_errors;
        HttpConnection stopping(httpPort()); // its answer comes once the run is over
        quint64 packets_before_refusals = 0, packets_after_refusals = 0;
        bool stopped = false;
        QTimer poll;
        QElapsedTimer quiet;
        quiet.start();
        quint64 last = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (unit().packetCount() != last) {
                last = unit().packetCount();
                quiet.restart();
            }
            if (stopped || last < 5 || quiet.elapsed() < 200)
                return;
            poll.stop();
            stopped = true;
            packets_before_refusals = unit().packetCount();
            for (const QByteArray path : {"/api/start", "/api/standby", "/api/motion/3", "/api/scroll/random_size/50"})
                refusals << http(httpPort(), "POST", path).status;
            client.send(oscPort(), QStringLiteral("/kinewipe/start"));
            client.send(oscPort(), QStringLiteral("/kinewipe/motion"), {3});
            osc_errors = client.take(2);
            QTest::qWait(50);
            packets_after_refusals = unit().packetCount();
            if (byOsc)
                client.send(oscPort(), QStringLiteral("/kinewipe/stop"));
            else
                stopping.write("POST /api/stop HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(httpPort()) + "\r\n\r\n");
        });
        poll.start(10);
        StopWatchdog watchdog(20s); // a STOP that does not arrive fails the test instead of hanging it
        watchdog.arm();
        // The run may begin while this client still reads its answer.
        const HttpAnswer started = http(httpPort(), "POST", "/api/start");
        QCOMPARE(started.status, 202);
        QCOMPARE(QJsonDocument::fromJson(started.body)[QLatin1String("running")].toBool(), true); // answered once it began
        QTRY_VERIFY_WITH_TIMEOUT(stopped && !m_form->session().state().running, 30000);
        watchdog.disarm();
        QVERIFY(!watchdog.fired());

        QCOMPARE(refusals.mid(0, 4), (QList<int> {409, 409, 409, 409}));
        if (!byOsc) { // STOP's answer carries the state after the run it ended
            const HttpAnswer stopped_answer = stopping.answer();
            QCOMPARE(stopped_answer.status, 200);
            QCOMPARE(QJsonDocument::fromJson(stopped_answer.body)[QLatin1String("running")].toBool(), false);
        }
        QCOMPARE(osc_errors.size(), 2);
        for (const OscMessage &error : osc_errors) {
            QCOMPARE(error.path, QStringLiteral("/kinewipe/error"));
            QVERIFY2(error.args.value(0).toString().contains(QStringLiteral("disabled")), qPrintable(error.args.value(0).toString()));
        }
        QCOMPARE(packets_after_refusals, packets_before_refusals); // nothing went out for them
        const QStringList expected = reference.packets.mid(0, 5) << readable({pk::transition(2)});
        QCOMPARE(readable(m_fixture->settledPackets(60)), expected);
        QVERIFY2(reliability::end_of_run_mismatch(*m_form).isEmpty(), qPrintable(reliability::end_of_run_mismatch(*m_form)));
        QCOMPARE(m_form->session().state().motion_no, std::int16_t(kMotion)); // the refused choice did not happen

        // The stream showed the run begin and end.
        QTRY_VERIFY(!seen.isEmpty() && !QJsonDocument::fromJson(seen.last().toUtf8())[QLatin1String("running")].toBool());
        bool saw_running = false;
        for (const QString &text : seen)
            saw_running = saw_running || QJsonDocument::fromJson(text.toUtf8())[QLatin1String("running")].toBool();
        QVERIFY(saw_running);
    }
};

QTEST_MAIN(TestRemotePanel)
#include "test_remote_panel.moc"
