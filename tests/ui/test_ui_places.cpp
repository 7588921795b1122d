// Where the windows beside the panel go: on the screen's available area, and
// covering none of the panel where the screen leaves room (the manual, so
// that 説明 and STOP! stay in view). The rule on a table of screens, and the
// manual opened from the real panel, offscreen and under a window manager.

#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/layout.hpp"
#include "ui/manual/form2.hpp"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace test_support;

namespace {

QString rect_text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestUiPlaces : public PanelSuite
{
    Q_OBJECT

private Q_SLOTS:
    void besideThePanel_data();
    void besideThePanel();
    void narrowerToStandBeside_data();
    void narrowerToStandBeside();
    void manualBesideThePanel();
};

void TestUiPlaces::besideThePanel_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("clear"); // room enough to cover none of the panel
    const QSize panel(548, 430), manual(270, 392), notice(520, 280);
    const auto centred = [&](QRect area) {
        return QRect(area.center() - QPoint(panel.width() / 2, panel.height() / 2), panel);
    };
    const QRect wide(0, 0, 1280, 800), laptop(0, 0, 1366, 740), square(0, 0, 1024, 740), small(0, 0, 800, 560);
    QTest::newRow("manual, 1280x800") << wide << centred(wide) << manual << true;
    QTest::newRow("manual, 1366x768") << laptop << centred(laptop) << manual << true;
    QTest::newRow("manual, 1024x768: no room to spare") << square << centred(square) << manual << false;
    QTest::newRow("manual, panel at the right edge") << wide << QRect(QPoint(1280 - 548, 100), panel) << manual << true;
    QTest::newRow("manual, 800x600") << small << centred(small) << manual << false;
    QTest::newRow("a narrow notice, 1366x768") << laptop << centred(laptop) << QSize(400, 280) << true;
    QTest::newRow("notice, 1280x800: no room to spare") << wide << centred(wide) << notice << false;
    QTest::newRow("notice, 1024x768: no room to spare") << square << centred(square) << notice << false;
    QTest::newRow("notice, a panel at the top left") << laptop << QRect(QPoint(0, 0), panel) << notice << true;
    QTest::newRow("a window larger than the screen") << small << centred(small) << QSize(900, 700) << false;
}

void TestUiPlaces::besideThePanel()
{
    QFETCH(QRect, area);
    QFETCH(QRect, panel);
    QFETCH(QSize, window);
    QFETCH(bool, clear);
    const QRect placed(ui::layout::place_beside(panel, window, area), window);
    const QString where = QStringLiteral("at %1 beside %2 on %3").arg(rect_text(placed), rect_text(panel), rect_text(area));
    if (window.width() <= area.width() && window.height() <= area.height())
        QVERIFY2(area.contains(placed), qPrintable(where));
    else
        QVERIFY2(area.contains(placed.topLeft()), qPrintable(where)); // its title bar in reach
    if (clear)
        QVERIFY2(!placed.intersects(panel), qPrintable(where));
}

// A notice whose words wrap: narrower (and higher) where that lets it stand
// beside the panel, as it is where nothing would.
void TestUiPlaces::narrowerToStandBeside_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("narrower");
    QTest::addColumn<bool>("clear");
    QTest::newRow("1920x1080: as it is") << QRect(0, 0, 1920, 1040) << false << true;
    QTest::newRow("1366x768: narrower") << QRect(0, 0, 1366, 740) << true << true;
    QTest::newRow("1280x800: narrower") << QRect(0, 0, 1280, 800) << true << true;
    QTest::newRow("1024x768: no room, as it is") << QRect(0, 0, 1024, 740) << false << false;
}

void TestUiPlaces::narrowerToStandBeside()
{
    QFETCH(QRect, area);
    QFETCH(bool, narrower);
    QFETCH(bool, clear);
    // Its words take 520 x 260 pixels however they wrap.
    const auto height_for = [](int width) { return 520 * 260 / width; };
    const QSize panel_size(548, 430);
    const QRect panel(area.center() - QPoint(panel_size.width() / 2, panel_size.height() / 2), panel_size);
    const QSize size = ui::layout::size_beside(panel, area, {520, 260}, 300, height_for);
    if (narrower) {
        QVERIFY2(size.width() < 520 && size.width() >= 300, qPrintable(QString::number(size.width())));
        QCOMPARE(size.height(), height_for(size.width()));
    } else {
        QCOMPARE(size, QSize(520, 260));
    }
    const QRect placed(ui::layout::place_beside(panel, size, area), size);
    QVERIFY(area.contains(placed));
    QCOMPARE(!placed.intersects(panel), clear);
}

// F1 on the real panel: the manual opens beside it, not over 説明 and STOP!.
void TestUiPlaces::manualBesideThePanel()
{
    loadPanel();
    const QRect area = m_form->screen()->availableGeometry();
    if (area.width() < m_form->frameGeometry().width() + 2 * 300)
        QSKIP("no room beside the panel on this screen (offscreen's is 800x600); the rule's table covers it");
    press_key(m_form->focusWidget(), Qt::Key_F1);
    ui::Form2 *manual = ui::form2();
    QVERIFY(manual);
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTRY_VERIFY(manual->frameGeometry().size() != manual->size()); // framed by the window manager
    QTRY_VERIFY2(!manual->frameGeometry().intersects(m_form->frameGeometry()),
                 qPrintable(rect_text(manual->frameGeometry()) + QStringLiteral(" over ") + rect_text(m_form->frameGeometry())));
    QVERIFY2(area.contains(manual->frameGeometry()), qPrintable(rect_text(manual->frameGeometry())));
    QTest::qWait(300); // a window manager's late answer moves nothing
    QVERIFY(!manual->frameGeometry().intersects(m_form->frameGeometry()));
    const QRect command3(m_form->Command3->mapToGlobal(QPoint(0, 0)), m_form->Command3->size());
    const QRect stop(m_form->cmd_inf->mapToGlobal(QPoint(0, 0)), m_form->cmd_inf->size());
    QVERIFY(!manual->frameGeometry().intersects(command3) && !manual->frameGeometry().intersects(stop));
}

QTEST_MAIN(TestUiPlaces)
#include "test_ui_places.moc"
