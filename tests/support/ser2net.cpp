/*
 * Runs ser2net as a child process in front of a device and tells when it is ready for connections.
 * The constructor settles the port, start() writes a configuration into the temporary directory,
 * launches the process and polls the kernel's socket table, and the destructor kills whatever
 * still runs. The port stays the same for the object's life, so url() gives the same address
 * before start() and after kill().
 */
#include "tests/support/ser2net.hpp"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace test_support {
namespace {

quint16 free_port()
{
    // Port 0 lets the kernel choose. The probe closes on return, which leaves the number for
    // ser2net to bind; 0 means failure, and start() refuses it.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

Ser2net::Ser2net(const QString &device, Accepter accepter, const QString &line, const QStringList &options)
    : m_device(device), m_accepter(accepter), m_line(line), m_options(options), m_port(free_port())
{
    // Merged, so that output() gets error messages too.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

Ser2net::~Ser2net() { kill(); }

void add_accepter_rows()
{
    QTest::addColumn<Ser2net::Accepter>("accepter");
    QTest::newRow("raw") << Ser2net::Accepter::raw;
    QTest::newRow("rfc2217") << Ser2net::Accepter::rfc2217;
}

bool Ser2net::available() { return !QStandardPaths::findExecutable(QStringLiteral("ser2net")).isEmpty(); }

QString Ser2net::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_accepter == Accepter::raw ? QStringLiteral("tcp") : QStringLiteral("rfc2217"))
        .arg(m_port);
}

bool Ser2net::start()
{
    if (!m_dir.isValid() || m_port == 0)
        return false;
    const QString config = m_dir.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString tcp = m_tcpOptions.isEmpty() ? QStringLiteral("tcp") : QStringLiteral("tcp(%1)").arg(m_tcpOptions);
    const QString accepter = (m_accepter == Accepter::raw ? QString() : QStringLiteral("telnet(rfc2217),"))
                             + tcp + QStringLiteral(",127.0.0.1,%1");
    file.write(QStringLiteral("%YAML 1.1\n---\n"
                              "connection: &unit\n"
                              "  accepter: %1\n"
                              "  connector: serialdev,%2,%3,local\n")
                   .arg(accepter.arg(m_port), m_device, m_line)
                   .toUtf8());
    if (!m_options.isEmpty())
        file.write("  options:\n    " + m_options.join(QStringLiteral("\n    ")).toUtf8() + '\n');
    // Closed before the launch, so that the buffered text is in the file when ser2net reads it.
    file.close();
    m_process.start(QStringLiteral("ser2net"), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-u"),
                                                QStringLiteral("-P"), m_dir.filePath(QStringLiteral("pid")),
                                                QStringLiteral("-c"), config});
    if (!m_process.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(5000);
    // A started process need not be listening yet, and it may exit early. qWait() runs the event
    // loop, which keeps state() current.
    while (!listening()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        QTest::qWait(10);
    }
    return true;
}

void Ser2net::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Reading consumes the output: a second call returns only what was printed since.
QString Ser2net::output() { return QString::fromLocal8Bit(m_process.readAll()); }

// Read from the kernel's table of sockets rather than by connecting, which
// would make ser2net open the device.
bool Ser2net::listening() const
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The address as a little-endian machine prints it, then the port as four upper-case hex
    // digits: port 8080 gives 0100007F:1F90.
    const QByteArray local = QStringLiteral("0100007F:%1").arg(m_port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    for (const QByteArray &row : table.readAll().split('\n')) {
        // simplified() drops the padding, so the fields are slot, local address, remote address
        // and state. The size check passes over the empty last row.
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == local && fields[3] == "0A") // 0A: LISTEN
            return true;
    }
    return false;
}

} // namespace test_support
