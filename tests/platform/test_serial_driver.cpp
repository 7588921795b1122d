// The serial driver against real pseudo-terminals and real files.
#include "platform/serial_device_port.hpp"
#include "platform/serial_driver.hpp"
#include "tests/support/line_faults.hpp"
#include "tests/support/pty_pair.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/ioctl.h>
#include <termios.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace platform;
Q_DECLARE_METATYPE(platform::PortCause)
using test_support::PtyPair;

// Opens a port as the serial link does, with its queues; `failure` says why not.
static int open_port(const QString &port, PortFailure *failure = nullptr)
{
    PortFailure why;
    const int id = open_comm(port, {}, why);
    if (failure)
        *failure = why;
    return id;
}

// Keeps reading (events run between tries) until something other than "no
// byte" comes back or two seconds pass.
static int read_within(int id, char *byte)
{
    QDeadlineTimer deadline(2000);
    int n = 0;
    while ((n = read_comm(id, byte, 1)) == 0 && !deadline.hasExpired())
        QTest::qWait(5);
    return n;
}

// A kind of port added beside the built-in ones, as a dry run would add
// one: what is sent is kept in memory, the answers come from the test.
class MemoryPort final : public Port {
public:
    MemoryPort(const QString &name, const PortOptions &options) : Port(name, options) {}
    QByteArray sent;
    QByteArray answers;

    int read(char *buffer, int size) override
    {
        const int n = std::min(size, int(answers.size()));
        std::copy_n(answers.constData(), n, buffer);
        answers.remove(0, n);
        return n;
    }
    int receiveQueueLength() override { return int(answers.size()); }
    LineSettings lineSettings() const override { return m_settings; }
    bool setLineSettings(const LineSettings &settings) override
    {
        m_settings = settings;
        return true;
    }

protected:
    qint64 lineBuffered() const override { return 0; } // takes everything at once
    void handToLine(const QByteArray &bytes) override { sent += bytes; }
    void discardInput() override { answers.clear(); }

private:
    LineSettings m_settings;
};

class TestSerialDriver : public QObject {
    Q_OBJECT

    MemoryPort *m_memoryPort = nullptr; // the last one the added backend made

private Q_SLOTS:
    void modeText_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("baud");
        QTest::addColumn<char>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::newRow("the unit's line") << QByteArray("COM1:9600,N,8,1") << 0 << 9600 << 'N' << 8 << 1;
        QTest::newRow("without a port name") << QByteArray("19200,e,7,2") << 0 << 19200 << 'E' << 7 << 2;
        QTest::newRow("one and a half stop bits") << QByteArray("COM2:1200,O,5,1.5") << 0 << 1200 << 'O' << 5 << 3;
        // A text the driver cannot read leaves the record as it was.
        QTest::newRow("missing field") << QByteArray("COM1:9600,N,8") << IE_DEFAULT << 4800 << 'S' << 6 << 2;
        QTest::newRow("bad parity") << QByteArray("COM1:9600,X,8,1") << IE_DEFAULT << 4800 << 'S' << 6 << 2;
        QTest::newRow("bad data bits") << QByteArray("COM1:9600,N,9,1") << IE_DEFAULT << 4800 << 'S' << 6 << 2;
        QTest::newRow("bad baud") << QByteArray("COM1:fast,N,8,1") << IE_DEFAULT << 4800 << 'S' << 6 << 2;
    }
    void modeText()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, result);
        QFETCH(int, baud);
        QFETCH(char, parity);
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        CommState state;
        state.id = 7;
        state.baud_rate = 4800;
        state.parity = 'S';
        state.data_bits = 6;
        state.stop_bits = 2;
        QCOMPARE(build_comm_dcb(std::string_view(mode.constData(), size_t(mode.size())), state), result);
        QCOMPARE(state.id, 7); // fields the text does not name are kept
        QCOMPARE(state.baud_rate, baud);
        QCOMPARE(state.parity, parity);
        QCOMPARE(state.data_bits, dataBits);
        QCOMPARE(state.stop_bits, stopBits);
    }

    void portNamesAndTheDevicesTheyStandFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        QTest::newRow("the first serial port") << "COM1" << "/dev/ttyS0";
        QTest::newRow("in lower case") << "com1" << "/dev/ttyS0";
        QTest::newRow("the third") << "COM3" << "/dev/ttyS2";
        QTest::newRow("a bare name") << "ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("a path") << "/dev/serial/by-id/usb-x" << "/dev/serial/by-id/usb-x";
        QTest::newRow("a relative path") << "./here" << "./here";
        QTest::newRow("COM0 is no COM port") << "COM0" << "/dev/COM0";
    }
    void portNamesAndTheDevicesTheyStandFor()
    {
        QFETCH(QString, name);
        QFETCH(QString, device);
        QCOMPARE(system_location(name), device);
        QCOMPARE(default_port(), QStringLiteral("/dev/ttyS0"));
    }

    // The driver opens a port of an added kind by its name, in the same id
    // table, with the same calls, and the built-in kinds keep their names.
    void addedBackend()
    {
        add_backend({.takes = [](const QString &name) { return name.startsWith(QLatin1String("memory:")); },
                     .open = [this](const QString &name, const PortOptions &options, PortFailure &) {
                         auto port = std::make_unique<MemoryPort>(name, options);
                         m_memoryPort = port.get();
                         return std::unique_ptr<Port>(std::move(port));
                     }});
        MemoryPort *&made = m_memoryPort;
        PortFailure failure;
        const int id = open_comm(QStringLiteral("memory:dry-run"), {}, failure);
        QVERIFY(id >= 0);
        QVERIFY(made);
        CommState state;
        QCOMPARE(get_comm_state(id, state), 0);
        QCOMPARE(build_comm_dcb("2400,E,7,2", state), 0);
        QCOMPARE(set_comm_state(state), 0);
        QCOMPARE(made->lineSettings().baud_rate, 2400);
        QCOMPARE(write_comm(id, "\x81\x01\x00\x01\xff", 5), 5);
        QCOMPARE(made->sent, QByteArray("\x81\x01\x00\x01\xff", 5));
        made->answers = QByteArray("\x90\x50\xff", 3);
        char reply[4] = {};
        QCOMPARE(read_comm(id, reply, 4), 3);
        QCOMPARE(QByteArray(reply, 3), QByteArray("\x90\x50\xff", 3));
        QCOMPARE(close_comm(id), 0);
        // Other names still go where they always went.
        QCOMPARE(open_port(QStringLiteral("/dev/kinewipe-no-such-port"), &failure), IE_BADID);
        QCOMPARE(failure.cause, PortCause::no_such_device);
    }

    void appliesSettingsAndMovesBytes()
    {
        PtyPair pty;
        PortFailure failure;
        const int id = open_port(pty.slavePath(), &failure);
        QVERIFY(id >= 0);
        QCOMPARE(failure.cause, PortCause::none);

        CommState state;
        QCOMPARE(get_comm_state(id, state), 0);
        // A pty keeps 8 data bits and no parity whatever it is told; speed and
        // stop bits it takes.
        QCOMPARE(build_comm_dcb("COM1:2400,N,8,2", state), 0);
        QCOMPARE(set_comm_state(state), 0);
        CommState read_back;
        QCOMPARE(get_comm_state(id, read_back), 0);
        QCOMPARE(read_back.baud_rate, 2400);
        QCOMPARE(read_back.parity, 'N');
        QCOMPARE(read_back.data_bits, 8);
        QCOMPARE(read_back.stop_bits, 2);

        // The tty itself carries the settings, not just Qt's copy of them.
        const int fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        termios tio {};
        QCOMPARE(::tcgetattr(fd, &tio), 0);
        ::close(fd);
        QCOMPARE(::cfgetospeed(&tio), speed_t(B2400));
        QVERIFY(tio.c_cflag & CSTOPB);

        char byte = 0;
        QCOMPARE(read_comm(id, &byte, 1), 0); // nothing waiting: at once, no byte
        pty.send("\x5a");
        QCOMPARE(read_within(id, &byte), 1);
        QCOMPARE(byte, '\x5a');

        QCOMPARE(write_comm(id, "\x81\xff", 2), 2);
        QCOMPARE(pty.receive(2), QByteArray("\x81\xff"));
        QCOMPARE(close_comm(id), 0);
        QCOMPARE(read_comm(id, &byte, 1), IE_NOPEN);
        QCOMPARE(close_comm(id), IE_NOPEN);
    }

    void oldInputIsDiscardedAtOpen()
    {
        PtyPair pty;
        pty.send("stale");
        const int id = open_port(pty.slavePath());
        QVERIFY(id >= 0);
        char byte = 0;
        QCOMPARE(read_comm(id, &byte, 1), 0);
        close_comm(id);
    }

    void refusesWhatIsNotACharacterDevice_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("regular file") << false;
        QTest::newRow("folder") << true;
    }
    void refusesWhatIsNotACharacterDevice()
    {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        QString path = dir.path();
        if (!folder) {
            path = dir.filePath(QStringLiteral("not-a-port"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        PortFailure failure;
        QCOMPARE(open_port(path, &failure), IE_BADID);
        QCOMPARE(failure.device, path);
        QCOMPARE(failure.cause, folder ? PortCause::folder : PortCause::regular_file);
        if (!folder) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep")); // untouched
        }
    }

    // Terminals that are never the unit's line are refused before they are
    // opened, however they are named: the controlling terminal, the console,
    // the virtual consoles (this computer's own) and the pseudo-terminal
    // multiplexer (no terminal until opened, which makes a new one). A ttyS
    // port (major 4 from minor 64 on) is not among them.
    void refusesTerminalsThatAreNotPorts_data()
    {
        QTest::addColumn<QString>("port");  // a path, a bare name, or "node M N": a device node made here
        QTest::addColumn<QString>("named"); // the device the failure names
        QTest::addColumn<PortCause>("cause"); // none: not refused as a terminal
        QTest::newRow("the controlling terminal") << "/dev/tty" << "/dev/tty" << PortCause::own_terminal;
        QTest::newRow("the multiplexer") << "/dev/ptmx" << "/dev/ptmx" << PortCause::not_a_terminal;
        QTest::newRow("the multiplexer, bare name") << "ptmx" << "/dev/ptmx" << PortCause::not_a_terminal;
        QTest::newRow("the console") << "node 5 1" << "console" << PortCause::own_terminal;
        QTest::newRow("virtual console 0") << "node 4 0" << "tty0" << PortCause::own_terminal;
        QTest::newRow("virtual console 12") << "node 4 12" << "tty12" << PortCause::own_terminal;
        QTest::newRow("a ttyS port") << "node 4 64" << "ttyS0" << PortCause::none;
    }
    void refusesTerminalsThatAreNotPorts()
    {
        QFETCH(QString, port);
        QFETCH(QString, named);
        QFETCH(PortCause, cause);
        QTemporaryDir dir;
        if (port.startsWith(QLatin1String("node "))) {
            const QStringList numbers = port.split(QLatin1Char(' '));
            named = dir.filePath(named);
            port = named;
            if (::mknod(QFile::encodeName(port).constData(), S_IFCHR | 0600,
                        makedev(numbers[1].toUInt(), numbers[2].toUInt())) != 0)
                QSKIP("making device nodes needs CAP_MKNOD");
        }
        PortFailure failure;
        const int id = open_port(port, &failure);
        if (id >= 0)
            close_comm(id);
        if (cause == PortCause::none) {
            // Whatever its open says of a ttyS without hardware behind, it is no terminal refused.
            QVERIFY(failure.cause != PortCause::own_terminal && failure.cause != PortCause::not_a_terminal);
        } else {
            QCOMPARE(id, IE_BADID);
            QCOMPARE(failure.cause, cause);
            QCOMPARE(failure.device, named);
        }
    }

    // The terminal on the program's own standard input is refused too.
    void refusesTheTerminalOfItsOwnStandardInput()
    {
        PtyPair pty;
        const int saved = ::dup(STDIN_FILENO);
        const int slave = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ::dup2(slave, STDIN_FILENO);
        ::close(slave);
        PortFailure failure;
        const int id = open_port(pty.slavePath(), &failure);
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        QCOMPARE(id, IE_BADID);
        QCOMPARE(failure.cause, PortCause::own_terminal);
        QCOMPARE(pty.receiveAll(50), QByteArray());
    }

    // A bare name is a device in /dev for the check as for the open, whatever
    // the current folder holds.
    void bareNameIsTheDeviceInDev()
    {
        QTemporaryDir dir;
        QFile decoy(dir.filePath(QStringLiteral("null")));
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.close();
        const QString was = QDir::currentPath();
        QDir::setCurrent(dir.path());
        PortFailure failure;
        const int id = open_port(QStringLiteral("null"), &failure);
        QDir::setCurrent(was);
        QCOMPARE(id, IE_BADID);
        QCOMPARE(failure.device, QStringLiteral("/dev/null"));
        QCOMPARE(failure.cause, PortCause::not_a_terminal); // /dev/null is no tty
    }

    // A link with a path longer than a file name may be (as deep by-id or
    // test folders give) to a live device: the device opens, under its own name.
    void longLinkToALiveDevice()
    {
        PtyPair pty;
        QTemporaryDir dir;
        QString folder = dir.path();
        while (folder.size() < 300)
            folder += QStringLiteral("/a-folder-with-a-long-name-for-the-link");
        QVERIFY(QDir().mkpath(folder));
        const QString link = folder + QStringLiteral("/xv-d1000");
        QVERIFY(QFile::link(pty.slavePath(), link));
        const int id = open_port(link);
        QVERIFY(id >= 0);
        QCOMPARE(write_comm(id, "\x81", 1), 1);
        QCOMPARE(pty.receive(1), QByteArray("\x81"));
        close_comm(id);
    }

    void missingDevice()
    {
        PortFailure failure;
        QCOMPARE(open_port(QStringLiteral("/dev/kinewipe-no-such-port"), &failure), IE_BADID);
        QCOMPARE(failure.cause, PortCause::no_such_device);
        QCOMPARE(failure.device, QStringLiteral("/dev/kinewipe-no-such-port"));
    }

    // Another program holds the device: each way that can be seen makes it
    // busy. A bare open() leaves no trace on Linux, so the device opens and
    // works as if nobody else had it.
    void deviceHeldByAnotherProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("busy");
        QTest::newRow("with Qt's lock file") << "qt" << true;
        QTest::newRow("with flock, as serial tools do") << "flock" << true;
        QTest::newRow("by another Kinewipe") << "kinewipe" << true;
        QTest::newRow("with a bare open: not detectable") << "plain" << false;
    }
    void deviceHeldByAnotherProgram()
    {
        QFETCH(QString, how);
        QFETCH(bool, busy);
        PtyPair pty;
        QProcess holder;
        holder.start(QStringLiteral(HOLD_PORT), {pty.slavePath(), how});
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        PortFailure failure;
        const int id = open_port(pty.slavePath(), &failure);
        if (busy) {
            QCOMPARE(id, IE_OPEN);
            QCOMPARE(failure.cause, PortCause::busy);
        } else {
            QVERIFY(id >= 0);
            QCOMPARE(write_comm(id, "\x81", 1), 1);
            QCOMPARE(pty.receive(1), QByteArray("\x81"));
            pty.send(QByteArray("\x90"));
            char byte = 0;
            QCOMPARE(read_within(id, &byte), 1);
            QCOMPARE(byte, '\x90');
            close_comm(id);
        }

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
        const int after = open_port(pty.slavePath());
        QVERIFY(after >= 0);
        close_comm(after);
    }

    // The other way round: a program that locks the device as serial tools
    // do, or another Kinewipe, finds it taken while we have it open.
    void ourOpenIsSeenByOthers()
    {
        PtyPair pty;
        const int id = open_port(pty.slavePath());
        QVERIFY(id >= 0);
        for (const QString &how : {QStringLiteral("flock"), QStringLiteral("kinewipe")}) {
            QProcess other;
            other.start(QStringLiteral(HOLD_PORT), {pty.slavePath(), how});
            other.closeWriteChannel(); // a holder that got the device lets go at once
            QVERIFY(other.waitForFinished(5000));
            QVERIFY2(other.exitCode() == 1, qPrintable(how));
        }
        close_comm(id);
        QProcess after;
        after.start(QStringLiteral(HOLD_PORT), {pty.slavePath(), QStringLiteral("flock")});
        QVERIFY(after.waitForReadyRead(5000));
        QCOMPARE(after.readLine().trimmed(), QByteArray("held")); // the lock went with the close
        after.closeWriteChannel();
        QVERIFY(after.waitForFinished(5000));
    }

    // The line goes: the device with it (the pty's far end closes, and its
    // node goes, as an adapter's does when it is pulled), or hung up under
    // us with the device still there.
    void lossClosesTheDeviceWithoutSpinning_data()
    {
        QTest::addColumn<bool>("hungUp");
        QTest::addColumn<PortCause>("cause");
        QTest::newRow("the device goes") << false << PortCause::unplugged;
        QTest::newRow("the tty is hung up") << true << PortCause::closed_by_far_end;
    }
    void lossClosesTheDeviceWithoutSpinning()
    {
        QFETCH(bool, hungUp);
        QFETCH(PortCause, cause);
        auto pty = std::make_unique<PtyPair>();
        const QString path = pty->slavePath();
        const int id = open_port(path);
        QVERIFY(id >= 0);
        QList<PortFailure> told;
        set_failure_listener(id, [&told](const PortFailure &failure) { told << failure; });
        if (hungUp) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const bool done = fd >= 0 && ::ioctl(fd, TIOCVHANGUP) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!done) {
                close_comm(id);
                QSKIP("hanging up a tty needs CAP_SYS_ADMIN");
            }
        } else {
            pty.reset(); // master and spare slave closed: the far end is gone
        }
        char byte = 0;
        // The loss is noticed by a read or by the event loop, and the device is
        // then closed from a queued call: reads report a closed device.
        QCOMPARE(read_within(id, &byte), IE_NOPEN);
        QCOMPARE(write_comm(id, "x", 1), IE_NOPEN);
        QCOMPARE(told.size(), 1); // once
        QCOMPARE(told.first().cause, cause);
        QCOMPARE(told.first().device, path);
        QCOMPARE(close_comm(id), 0);
    }
};

QTEST_GUILESS_MAIN(TestSerialDriver)
#include "test_serial_driver.moc"
