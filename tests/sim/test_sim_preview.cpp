// The preview window (offscreen): the state in words, the log, the live
// picture, and a frame timer that runs only while something changes.
#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"
#include "sim_client.hpp"

#include <QImage>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using sim_test::hex;
using sim_test::SimClient;

class TestSimPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsStateAndLog()
    {
        sim::VirtualUnit unit({.timing = sim::Timing::Instant});
        QVERIFY(unit.start());
        sim::PreviewWindow window(unit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage before = window.grab().toImage();

        SimClient client(unit.devicePath());
        client.send(hex("81 01 03 11 01 02 03 02 03 FF 81 01 03 23 02 01 02 03 FF 81 01 03 23 02 1F 3F 0B FF"
                        "81 01 03 21 02 11 0E 0B 00 00 FF 81 01 03 77 FF"));
        QVERIFY(unit.waitForPackets(5, 2s));
        QTRY_VERIFY(window.logText().contains(QLatin1StringView("syntax error sent")));
        QTRY_VERIFY(window.stateText().contains(QLatin1StringView("Level: 235")));
        QVERIFY(window.stateText().contains(QLatin1StringView("Pattern: 21 circle")));
        QVERIFY(window.stateText().contains(QLatin1StringView("Centre: (63, 11)")));
        QVERIFY(window.stateText().contains(QLatin1StringView("LINE B: input 3")));
        QVERIFY(window.logText().contains(QLatin1StringView("pattern 21")));
        QVERIFY(window.logText().contains(QLatin1StringView("centre (63, 11)")));
        QVERIFY(window.logText().contains(QLatin1StringView("level 235")));
        QVERIFY(window.grab().toImage() != before);

        // At rest, nothing is redrawn.
        QTRY_VERIFY(!window.isAnimating());
    }

    // The unit's own transition keeps the picture moving until it ends.
    void animatesWhileTheLevelRuns()
    {
        sim::VirtualUnit unit({.timing = sim::Timing::Wire});
        QVERIFY(unit.start());
        sim::PreviewWindow window(unit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.isAnimating());

        SimClient client(unit.devicePath());
        client.send(hex("81 01 03 23 02 01 01 08 FF 81 01 03 21 02 11 00 00 01 00 FF"));
        QVERIFY(unit.waitForPackets(2, 2s));
        QTRY_VERIFY(unit.state().transitionRunning());
        QTRY_VERIFY(window.isAnimating());
        QTRY_VERIFY_WITH_TIMEOUT(!unit.state().transitionRunning(), 3000);
        QTRY_VERIFY(!window.isAnimating());
        QVERIFY(window.stateText().contains(QLatin1StringView("Level: 0")));
    }

    void showsALostLine()
    {
        sim::VirtualUnit unit({.timing = sim::Timing::Instant});
        QVERIFY(unit.start());
        sim::PreviewWindow window(unit);
        window.show();
        const auto says = [&](const char *text) {
            for (const QLabel *label : window.findChildren<QLabel *>())
                if (label->text().contains(QLatin1StringView(text)))
                    return true;
            return false;
        };
        QVERIFY(says("/dev/pts/"));
        unit.hangUp();
        QTRY_VERIFY(says("(line cut)"));
        QVERIFY(!says("/dev/pts/"));
        QTRY_VERIFY(!window.isAnimating());
    }
};

QTEST_MAIN(TestSimPreview)
#include "test_sim_preview.moc"
