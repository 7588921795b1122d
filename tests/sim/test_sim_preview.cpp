// The preview window (offscreen): the state in words, the log, the live
// picture, and a frame timer that runs only while something changes; each
// part repainted only when what it shows has changed.
#include "sim/preview_window.hpp"
#include "sim/renderer.hpp"
#include "sim/virtual_unit.hpp"
#include "sim_client.hpp"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

using namespace std::chrono_literals;
using sim_test::hex;
using sim_test::SimClient;

namespace {

// Counts the paint events the given widgets receive.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QList<QWidget *> &widgets)
    {
        for (QWidget *w : widgets)
            w->installEventFilter(this);
    }
    int of(const QWidget *w) const { return m_counts.value(w); }
    void reset() { m_counts.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_counts[watched];
        return false;
    }

private:
    QHash<const QObject *, int> m_counts;
};

// The parts of the window.
struct Parts {
    QWidget *output;
    QWidget *state;
    QWidget *log;
};

Parts parts_of(const sim::PreviewWindow &window)
{
    return {window.findChild<QWidget *>(QStringLiteral("output")), window.findChild<QWidget *>(QStringLiteral("state")),
            window.findChild<QPlainTextEdit *>(QStringLiteral("log"))->viewport()};
}

// A virtual unit answering at once, its window on the screen, and the
// panel's end of its line.
struct ShownUnit {
    sim::VirtualUnit unit {{.timing = sim::Timing::Instant}};
    bool started = unit.start();
    sim::PreviewWindow window {unit};
    SimClient client {unit.devicePath()};

    bool show()
    {
        window.show();
        return started && QTest::qWaitForWindowExposed(&window) && client.isOpen();
    }
};

} // namespace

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

    // At rest nothing is drawn; a packet the picture does not show changes
    // the words alone; a new level repaints the picture.
    void repaintsOnlyWhatChanged()
    {
        ShownUnit preview;
        QVERIFY(preview.show());
        auto &[unit, started, window, client] = preview;
        const Parts parts = parts_of(window);
        QVERIFY(parts.output && parts.state);
        client.send(hex("81 01 03 23 02 01 02 04 FF 81 01 03 21 02 11 0C 08 00 00 FF")); // a circle at level 200
        QTRY_VERIFY(window.stateText().contains(QLatin1StringView("Level: 200")));
        QTRY_VERIFY(!window.isAnimating());
        const QImage circle = parts.output->grab().toImage();

        PaintCounter paints({parts.output, parts.state, parts.log});
        QTest::qWait(400);
        QCOMPARE(paints.of(parts.output), 0);
        QCOMPARE(paints.of(parts.state), 0);
        QCOMPARE(paints.of(parts.log), 0);

        client.send(hex("81 01 03 00 02 FF 81 01 03 43 01 02 FF")); // set-up 00 and LINE A's setting
        QTRY_VERIFY(window.stateText().contains(QLatin1StringView("00 [02]")));
        QTRY_VERIFY(window.logText().contains(QLatin1StringView("LINE A setting 2")));
        QTRY_VERIFY(!window.isAnimating());
        QTest::qWait(100);
        QCOMPARE(paints.of(parts.output), 0);
        QVERIFY(paints.of(parts.state) > 0);
        QVERIFY(paints.of(parts.log) > 0);

        paints.reset();
        client.send(hex("81 01 03 21 02 11 08 00 00 00 FF")); // level 128
        QTRY_VERIFY(window.stateText().contains(QLatin1StringView("Level: 128")));
        QTRY_VERIFY(!window.isAnimating());
        QTest::qWait(100);
        QVERIFY(paints.of(parts.output) > 0);
        QVERIFY(parts.output->grab().toImage() != circle);
    }

    // While the unit keeps changing, the picture follows at the frame rate
    // and the words a few times a second; the last state is always shown.
    void wordsKeepUpWithoutFollowingEveryFrame()
    {
        ShownUnit preview;
        QVERIFY(preview.show());
        auto &[unit, started, window, client] = preview;
        const Parts parts = parts_of(window);
        client.send(hex("81 01 03 23 02 01 02 04 FF"));
        QTRY_VERIFY(!window.isAnimating());

        PaintCounter paints({parts.output, parts.state, parts.log});
        QElapsedTimer run;
        run.start();
        int level = 250;
        while (run.elapsed() < 1500 && level > 20) {
            --level;
            QByteArray packet = hex("81 01 03 21 02 11 00 00 00 00 FF");
            packet[6] = char(level >> 4);
            packet[7] = char(level & 0x0F);
            client.send(packet);
            QTest::qWait(15);
        }
        const double seconds = double(run.elapsed()) / 1000;
        const QString last = QStringLiteral("Level: %1").arg(level);
        QTRY_VERIFY(window.stateText().contains(last));
        QTRY_VERIFY(window.logText().contains(QStringLiteral("level %1 ").arg(level)));
        QTRY_VERIFY(!window.isAnimating());
        // About 30 frames a second; the words at most 4 times a second and
        // once more at the end, each time painted at most twice (the state's
        // text is laid out as it is first painted, which asks for a repaint).
        const int words_at_most = 2 * (int(seconds * 4) + 3);
        QVERIFY2(paints.of(parts.output) >= 10, qPrintable(QString::number(paints.of(parts.output))));
        QVERIFY2(paints.of(parts.state) <= words_at_most, qPrintable(QString::number(paints.of(parts.state))));
        QVERIFY2(paints.of(parts.log) <= words_at_most, qPrintable(QString::number(paints.of(parts.log))));
        QVERIFY(paints.of(parts.state) > 0 && paints.of(parts.log) > 0);
    }

    // Frame after frame only the part that changed is repainted: what the
    // window shows at the end is the picture of the last state all the same.
    void screenShowsTheLastState_data()
    {
        QTest::addColumn<QByteArray>("setUp");
        QTest::addColumn<QList<QByteArray>>("run");
        const auto level = [](int value) {
            QByteArray packet = hex("81 01 03 21 02 11 00 00 00 00 FF");
            packet[6] = char(value >> 4);
            packet[7] = char(value & 0x0F);
            return packet;
        };
        const auto centre = [](int x, int y) {
            const auto code = [](int v) { return char(v < 0 ? 0x40 | -v : v); };
            QByteArray packet = hex("81 01 03 23 02 1F 00 00 FF");
            packet[6] = code(x);
            packet[7] = code(y);
            return packet;
        };
        QList<QByteArray> falling, travelling, inset;
        for (int v = 250; v > 60; v -= 3)
            falling << level(v);
        for (int x = -60; x <= 60; x += 4)
            travelling << centre(x, x / 3);
        for (int x = -50; x <= 50; x += 5)
            inset << (centre(x, -x / 2) + level(200 - x));
        const QByteArray circle = hex("81 01 03 23 02 01 02 04 FF");
        QTest::newRow("a level run") << circle << falling;
        QTest::newRow("a travelling centre") << circle + level(150) << travelling;
        // LINE B setting 1 and the 0x41 set-up, then the rectangle.
        const QByteArray inset_on = hex("81 01 03 43 02 01 FF 81 01 03 41 00 40 03 03 FF 81 01 03 23 02 01 00 0F FF");
        QTest::newRow("picture in picture") << inset_on << inset;
        QTest::newRow("the unit's own transition")
            << hex("81 01 03 23 02 01 02 00 FF") << QList<QByteArray> {hex("81 01 03 21 02 11 00 00 01 00 FF")};
    }

    void screenShowsTheLastState()
    {
        QFETCH(QByteArray, setUp);
        QFETCH(QList<QByteArray>, run);
        ShownUnit preview;
        QVERIFY(preview.show());
        auto &[unit, started, window, client] = preview;
        const Parts parts = parts_of(window);
        client.send(setUp);
        QTest::qWait(100);
        for (const QByteArray &packet : run) {
            client.send(packet);
            QTest::qWait(15);
        }
        QTRY_VERIFY(!window.isAnimating());

        const QSize fitted = sim::kOutputSize.scaled(parts.output->size(), Qt::KeepAspectRatio);
        const QRect target(parts.output->mapTo(&window, QPoint((parts.output->width() - fitted.width()) / 2,
                                                              (parts.output->height() - fitted.height()) / 2)),
                           fitted);
        // The offscreen screen gives what was painted into the window.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().copy(target);
        const QImage expected = sim::render_output(unit.state(), fitted);
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }

    // The state's words are sized as a plain label of the same text would be.
    void wordsSizedAsALabel()
    {
        ShownUnit preview;
        QVERIFY(preview.show());
        auto *words = preview.window.findChild<QLabel *>(QStringLiteral("state"));
        QVERIFY(words);
        QLabel plain;
        plain.setFont(words->font());
        plain.setAlignment(words->alignment());
        plain.setTextInteractionFlags(words->textInteractionFlags());
        sim::UnitState state;
        state.pattern = 21;
        const auto texts = {
            QStringLiteral("Level: 5\nCentre: (10, 0)"), QStringLiteral("Level: 50\nCentre: (1, 0)"),
            QStringLiteral("Level: 55\nCentre: (1, 0)"), QStringLiteral("Level: 5\nCentre: (10, 0)\nTransition: none"),
            state.describe(), (state.level = 7, state.describe()),
            (state.transition = sim::Transition {255, 0, 8, {}, sim::transition_length(8)}, state.describe()),
        };
        for (const QString &text : texts) {
            words->setText(text);
            plain.setText(text);
            QCOMPARE(words->sizeHint(), plain.sizeHint());
            QCOMPARE(words->minimumSizeHint(), plain.minimumSizeHint());
        }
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
