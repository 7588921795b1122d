// The whole panel, offscreen, on a serial device server that misbehaves (the
// scripted server, raw and RFC 2217): one that floods Telnet options without
// end and never reads, one that hangs up in the middle of a packet, one that
// stops reading. The operator clicks on; the process's memory stays flat,
// it does not spin, and what the server gets is whole packets only.
#include "tests/reliability/panel_run.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/resident.hpp"
#include "tests/support/scripted_server.hpp"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QtTest>


using namespace test_support;
using namespace reliability;
namespace pk = test_support::packet;
using Script = ScriptedServer::Script;

namespace {

enum class Server { flood, hangs_up_mid_packet, stops_reading };

// A hang-up after this many bytes is in the middle of the standby's third packet.
constexpr int kHangUpAfter = 23;
// How long the operator keeps clicking.
constexpr int kClickingMs = 4000;
// What the process may grow by meanwhile: a few notices' worth, far less than
// a queue or a buffer that grows with every byte the server sends.
constexpr qint64 kMostGrowth = 6 * 1024 * 1024;

QSet<QByteArray> known_packets()
{
    QSet<QByteArray> known;
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
            for (const QByteArray &p : standby_packets(a, b))
                known.insert(p);
    return known;
}

} // namespace

Q_DECLARE_METATYPE(Server)

class TestPanelHostileServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickingOn_data()
    {
        QTest::addColumn<Server>("kind");
        QTest::addColumn<bool>("telnet");
        QTest::newRow("RFC 2217, an option flood") << Server::flood << true;
        QTest::newRow("raw, hangs up mid-packet") << Server::hangs_up_mid_packet << false;
        QTest::newRow("RFC 2217, hangs up mid-packet") << Server::hangs_up_mid_packet << true;
        QTest::newRow("raw, stops reading") << Server::stops_reading << false;
        QTest::newRow("RFC 2217, stops reading") << Server::stops_reading << true;
    }
    void clickingOn()
    {
        QFETCH(Server, kind);
        QFETCH(bool, telnet);
        Script script {.telnet = telnet};
        script.flood = kind == Server::flood;
        script.close_after = kind == Server::hangs_up_mid_packet ? kHangUpAfter : -1;
        script.read_limit = kind == Server::stops_reading ? 0 : -1;
        ScriptedServer server(script);
        QVERIFY(server.listen());

        StderrCapture err; // the failures' lines, kept off the test's output
        std::unique_ptr<ui::Form1> form = load_panel(server.url());
        QTest::qWait(200);
        const qint64 resident_before = resident_bytes();

        // The operator clicks on: スタンバイ, and the LINE buttons between;
        // against a server that does not read, far more of them than the
        // line holds between two standbys.
        const int standby_every = kind == Server::stops_reading ? 200 : 10;
        int standbys = 0;
        QElapsedTimer clicking;
        clicking.start();
        for (int k = 1; clicking.elapsed() < kClickingMs; ++k) {
            if (k % standby_every == 0) {
                click(form->Command1);
                ++standbys;
            } else {
                click(k % 2 ? form->cmd_lin_a_2 : form->cmd_lin_b_3);
            }
            QTest::qWait(kind == Server::stops_reading ? 1 : 20);
        }
        const qint64 growth = resident_bytes() - resident_before;
        QVERIFY2(growth < kMostGrowth, qPrintable(QStringLiteral("%1 bytes more after %2 standbys").arg(growth).arg(standbys)));
        const double idle = idle_cpu_share(500);
        QVERIFY2(idle < 0.05, qPrintable(QString::number(idle)));
        // スタンバイ is always there; スタート only on a port that is open.
        QVERIFY(form->Command1->isEnabled());
        QCOMPARE(form->cmd_start->isEnabled(), form->state().port_state == session::PortState::open);

        switch (kind) {
        case Server::flood:
            // A server that only negotiates speaks no RFC 2217: told so, not taken for a unit.
            QCOMPARE(form->state().port_failure.cause, platform::PortCause::protocol_failure);
            QVERIFY2(server.sent() > 1024 * 1024 || server.connections() > 1, qPrintable(QString::number(server.sent())));
            break;
        case Server::hangs_up_mid_packet: {
            // Every connection, the start-up's and each standby's, begins with
            // the standby's first packets (with the inputs chosen by then),
            // none with the rest of an earlier one.
            QVERIFY(server.connections() > 1);
            QSet<QByteArray> beginnings;
            for (int a = 1; a <= 3; ++a)
                for (int b = 1; b <= 3; ++b)
                    beginnings.insert(standby_packets(a, b).join().first(kHangUpAfter));
            const QByteArray got = server.received();
            QCOMPARE(got.size() % kHangUpAfter, 0);
            for (qsizetype at = 0; at < got.size(); at += kHangUpAfter)
                QVERIFY2(beginnings.contains(got.mid(at, kHangUpAfter)), qPrintable(spaced_hex(got.mid(at, kHangUpAfter))));
            break;
        }
        case Server::stops_reading: {
            QCOMPARE(form->state().port_failure.cause, platform::PortCause::none);
            server.readAgain();
            QTest::qWait(1500); // the last connection's packets, once the COM-PORT-OPTION wait is over
            const Packets got = split_packets(server.received());
            QVERIFY(!got.isEmpty());
            static const QSet<QByteArray> known = known_packets();
            QStringList cut;
            for (const QByteArray &p : got)
                if (!known.contains(p))
                    cut << spaced_hex(p);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 3).join(QStringLiteral(" | "))));
            break;
        }
        }
        form->close();
    }
};

QTEST_MAIN(TestPanelHostileServer)
#include "test_panel_hostile_server.moc"
