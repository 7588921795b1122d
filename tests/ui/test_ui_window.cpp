// The panel and the manual as windows: where they appear, and a client area
// that holds against a resize and a maximise from outside. Run offscreen and
// again under a real window manager, which draws frames and answers for the
// user (tests/support/with_window_manager).

#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/manual/form2.hpp"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

using namespace test_support;

namespace {

constexpr int kSettleMs = 300;  // long enough for a window manager to answer
constexpr int kFrameWaitMs = 5000;

bool framed_by_window_manager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString off_centre(const QWidget &window)
{
    const QPoint offset = window.frameGeometry().center() - window.screen()->geometry().center();
    return QStringLiteral("outer %1,%2 %3x%4, client %5x%6, off centre by %7,%8")
        .arg(window.frameGeometry().x())
        .arg(window.frameGeometry().y())
        .arg(window.frameGeometry().width())
        .arg(window.frameGeometry().height())
        .arg(window.width())
        .arg(window.height())
        .arg(offset.x())
        .arg(offset.y());
}

bool centred(const QWidget &window)
{
    const QPoint offset = window.frameGeometry().center() - window.screen()->geometry().center();
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

// Under a window manager the frame arrives some time after the first show.
bool wait_for_frame(const QWidget &window)
{
    if (!framed_by_window_manager())
        return true;
    return QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); }, kFrameWaitMs);
}

// A resize as the user's drag or another program asks for it: through the
// window manager where there is one, else straight at the window.
void resize_from_outside(QWidget &window, QSize size)
{
    if (framed_by_window_manager()) {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        QVERIFY2(!xdotool.isEmpty(), "xdotool is missing (tools/install-deps installs it)");
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("windowsize"), QString::number(window.winId()),
                                             QString::number(size.width()), QString::number(size.height())}),
                 0);
    } else {
        window.windowHandle()->resize(size);
    }
}

// What the window manager lets the user do with the window: its
// _NET_WM_ALLOWED_ACTIONS; offscreen, the sizes Qt would declare to one.
void verify_declared_fixed_size(QWidget &window, QSize size)
{
    if (!framed_by_window_manager()) {
        QCOMPARE(window.windowHandle()->minimumSize(), size);
        QCOMPARE(window.windowHandle()->maximumSize(), size);
        return;
    }
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    QVERIFY2(!xprop.isEmpty(), "xprop is missing (tools/install-deps installs x11-utils)");
    QProcess process;
    process.start(xprop, {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    QVERIFY(process.waitForFinished());
    const QString actions = QString::fromLatin1(process.readAllStandardOutput());
    QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_MOVE")), qPrintable(actions));
    for (const char *refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        QVERIFY2(!actions.contains(QLatin1String(refused)), qPrintable(actions));
}

} // namespace

class TestUiWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startUpCentredByItsFrame();
    void declaredFixedSize();
    void resizeAttemptIsUndone();
    void maximiseAttemptKeepsTheClientArea();
    void manualCentredByItsFrame();

private:
    std::unique_ptr<UnitOnPty> m_unit;
    std::unique_ptr<ui::Form1> m_form;
};

void TestUiWindow::init()
{
    m_unit = std::make_unique<UnitOnPty>();
    m_form = load_panel(m_unit->port());
    QVERIFY2(wait_for_frame(*m_form), "no frame from the window manager");
}

void TestUiWindow::cleanup()
{
    ui::close_form2();
    m_form.reset();
    m_unit.reset();
}

void TestUiWindow::startUpCentredByItsFrame()
{
    QTRY_VERIFY2_WITH_TIMEOUT(centred(*m_form), qPrintable(off_centre(*m_form)), kFrameWaitMs);
    QCOMPARE(m_form->size(), ui::Form1::designedSize());
    QTest::qWait(kSettleMs);
    QVERIFY2(centred(*m_form), qPrintable(off_centre(*m_form)));
    QCOMPARE(m_form->size(), ui::Form1::designedSize());
    // The size to keep is the designed client area, whatever the frame.
    QCOMPARE(m_form->state().saved_width, 8124);
    QCOMPARE(m_form->state().saved_height, 6060);
}

// The window manager offers neither a resize nor a maximise, for either window.
void TestUiWindow::declaredFixedSize()
{
    verify_declared_fixed_size(*m_form, ui::Form1::designedSize());
    ui::Form2 *manual = ui::show_form2();
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    QVERIFY(wait_for_frame(*manual));
    verify_declared_fixed_size(*manual, manual->size());
}

// Larger and smaller: either way the client area comes back to its design,
// where it was.
void TestUiWindow::resizeAttemptIsUndone()
{
    QTest::qWait(kSettleMs);
    const QSize designed = ui::Form1::designedSize();
    const QPoint where = m_form->frameGeometry().topLeft();
    for (const QSize attempt : {designed + QSize(200, 150), designed - QSize(100, 80)}) {
        resize_from_outside(*m_form, attempt);
        QTest::qWait(kSettleMs);
        QTRY_COMPARE(m_form->size(), designed);
        QCOMPARE(m_form->frameGeometry().topLeft(), where);
    }
}

void TestUiWindow::maximiseAttemptKeepsTheClientArea()
{
    QTest::qWait(kSettleMs);
    const QSize designed = ui::Form1::designedSize();
    m_form->windowHandle()->showMaximized();
    QTest::qWait(kSettleMs);
    QTRY_COMPARE(m_form->size(), designed);
    QVERIFY2(m_form->frameGeometry().size().width() < m_form->screen()->availableGeometry().width(),
             qPrintable(off_centre(*m_form)));
    // And back: the size the window keeps is still the designed one.
    m_form->windowHandle()->showNormal();
    QTest::qWait(kSettleMs);
    QTRY_COMPARE(m_form->size(), designed);
    resize_from_outside(*m_form, designed + QSize(40, 40));
    QTest::qWait(kSettleMs);
    QTRY_COMPARE(m_form->size(), designed);
}

void TestUiWindow::manualCentredByItsFrame()
{
    ui::Form2 *manual = ui::show_form2();
    QVERIFY(manual);
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    QVERIFY2(wait_for_frame(*manual), "no frame from the window manager");
    QTRY_VERIFY2_WITH_TIMEOUT(centred(*manual), qPrintable(off_centre(*manual)), kFrameWaitMs);
    QTest::qWait(kSettleMs);
    QVERIFY2(centred(*manual), qPrintable(off_centre(*manual)));
}

QTEST_MAIN(TestUiWindow)
#include "test_ui_window.moc"
