// The serial ports the system knows, by-id names first, and whose a device
// the user may not open is.

#include "platform/serial_driver.hpp"
#include "platform/serial_ports.hpp"
#include "tests/support/forbidden_device.hpp"
#include "tests/support/pty_pair.hpp"

#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

class TestSerialPorts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byIdNamesFirst();
    void forbiddenDeviceThroughTheDriver();
};

// A by-id link comes first, stands for its device, and the device is not
// listed a second time under its own name.
void TestSerialPorts::byIdNamesFirst()
{
    QTemporaryDir by_id;
    QVERIFY(by_id.isValid());
    test_support::PtyPair pty;
    const QString pty_link = by_id.filePath(QStringLiteral("usb-Test_Adapter_0001-if00-port0"));
    QVERIFY(QFile::link(pty.slavePath(), pty_link));
    QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB-gone"), by_id.filePath(QStringLiteral("usb-Gone-if00-port0"))));
    const QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    QString listed_link;
    if (!system.isEmpty()) {
        listed_link = by_id.filePath(QStringLiteral("pci-Onboard-port0"));
        QVERIFY(QFile::link(system.first().systemLocation(), listed_link));
    }

    const std::vector<KnownPort> ports = known_serial_ports(by_id.path());
    QStringList paths;
    for (const KnownPort &port : ports)
        paths << port.path;
    const int links = listed_link.isEmpty() ? 1 : 2;
    QCOMPARE(ports.size(), std::size_t(system.size() + 1)); // the pty joins; the stale link does not
    QVERIFY2(paths.contains(pty_link) && paths.indexOf(pty_link) < links, qPrintable(paths.join(QLatin1Char(' '))));
    QCOMPARE(ports[std::size_t(paths.indexOf(pty_link))].device, pty.slavePath());
    if (!listed_link.isEmpty()) {
        QVERIFY(paths.indexOf(listed_link) < links);
        QVERIFY(!paths.contains(system.first().systemLocation()));
    }
    for (std::size_t i = std::size_t(links); i < ports.size(); ++i)
        QCOMPARE(ports[i].path, ports[i].device);
}

// A device the user may not open: permission denied, not "busy", with the
// group the device belongs to, and whether that is root's own group (which
// nobody should be told to join).
void TestSerialPorts::forbiddenDeviceThroughTheDriver()
{
    test_support::PtyPair pty;
    PortFailure failure;
    int code = 0;
    bool roots_group = false;
    {
        test_support::ForbiddenDevice forbidden(pty.slavePath());
        QVERIFY(forbidden.ok());
        roots_group = forbidden.rootsGroup();
        code = open_comm(pty.slavePath(), {}, failure);
    }
    if (code >= 0)
        close_comm(code);
    QCOMPARE(code, IE_ACCESS);
    QCOMPARE(failure.cause, PortCause::permission_denied);
    QCOMPARE(failure.device, pty.slavePath());
    QCOMPARE(failure.roots_group, roots_group);
    QVERIFY(!failure.group.isEmpty());
    // Allowed again, the device opens: the refusal left nothing behind.
    PortFailure again_failure;
    const int again = open_comm(pty.slavePath(), {}, again_failure);
    QVERIFY(again >= 0);
    QCOMPARE(again_failure.cause, PortCause::none);
    close_comm(again);
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "test_serial_ports.moc"
