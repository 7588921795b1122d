// The serial ports the system knows, by-id names first, and the remedy a user
// is given for a device they may not open.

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
    void remedy_data();
    void remedy();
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

void TestSerialPorts::remedy_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("rootsGroup");
    QTest::addColumn<QString>("usbIds");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("neverSays");

    QTest::newRow("dialout") << QStringLiteral("dialout") << false << QString()
                             << QStringList {QStringLiteral("sudo usermod -aG dialout $USER")}
                             << QStringList {QStringLiteral("root"), QStringLiteral("udev")};
    QTest::newRow("uucp") << QStringLiteral("uucp") << false << QStringLiteral("0403:6001")
                          << QStringList {QStringLiteral("usermod -aG uucp")} << QStringList {QStringLiteral("dialout")};
    QTest::newRow("root's, a USB adapter")
        << QStringLiteral("root") << true << QStringLiteral("0403:6001")
        << QStringList {QStringLiteral("only root can open it"), QStringLiteral("ATTRS{idVendor}==\"0403\""),
                        QStringLiteral("ATTRS{idProduct}==\"6001\""), QStringLiteral("GROUP=\"dialout\""),
                        QStringLiteral("/etc/udev/rules.d/"), QStringLiteral("usermod -aG dialout")}
        << QStringList {QStringLiteral("-aG root"), QStringLiteral("KERNEL==")};
    QTest::newRow("root's, no USB ids")
        << QStringLiteral("wheel") << true << QString()
        << QStringList {QStringLiteral("only root can open it"), QStringLiteral("KERNEL==\"ttyS0\"")}
        << QStringList {QStringLiteral("-aG wheel"), QStringLiteral("idVendor")};
}

void TestSerialPorts::remedy()
{
    QFETCH(QString, group);
    QFETCH(bool, rootsGroup);
    QFETCH(QString, usbIds);
    QFETCH(QStringList, says);
    QFETCH(QStringList, neverSays);
    const QString text = permission_remedy_for(QStringLiteral("/dev/ttyS0"), group, rootsGroup, usbIds);
    for (const QString &part : says)
        QVERIFY2(text.contains(part), qPrintable(text));
    for (const QString &part : neverSays)
        QVERIFY2(!text.contains(part), qPrintable(text));
}

// The line the driver gives for a device the user may not open: permission,
// not "busy", and a remedy that never sends the user into root's group.
void TestSerialPorts::forbiddenDeviceThroughTheDriver()
{
    test_support::PtyPair pty;
    set_device_for(QStringLiteral("COM1"), pty.slavePath());
    QString failure;
    int code = 0;
    bool roots_group = false;
    {
        test_support::ForbiddenDevice forbidden(pty.slavePath());
        QVERIFY(forbidden.ok());
        roots_group = forbidden.rootsGroup();
        code = open_comm(QStringLiteral("COM1"), 2000, 1000);
        failure = last_open_failure();
    }
    if (code >= 0)
        close_comm(code);
    QCOMPARE(code, IE_ACCESS);
    // Allowed again, the device opens: the refusal left nothing behind.
    const int again = open_comm(QStringLiteral("COM1"), 2000, 1000);
    QVERIFY2(again >= 0, qPrintable(last_open_failure()));
    close_comm(again);
    QVERIFY2(failure.startsWith(QStringLiteral("cannot open %1: permission denied").arg(pty.slavePath())),
             qPrintable(failure));
    QVERIFY2(!failure.contains(QLatin1String("-aG root")), qPrintable(failure));
    if (roots_group)
        QVERIFY2(failure.contains(QLatin1String("only root can open it")), qPrintable(failure));
    else
        QVERIFY2(failure.contains(QLatin1String("usermod -aG")), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "test_serial_ports.moc"
