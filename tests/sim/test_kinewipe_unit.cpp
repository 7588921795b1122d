// The kinewipe-unit program: prints its device, answers on it, keeps its
// link and log, and ends cleanly on a signal.
#include "sim_client.hpp"
#include "version.hpp"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <poll.h>
#include <unistd.h>
#include <chrono>

using sim_test::hex;
using sim_test::replyTo;
using sim_test::SimClient;

// The tests here run the real program as a child process and judge it from outside: by the device
// line it prints, the bytes on that pty, the link, lock and log files, and how it exits. They
// share no members; processes and temporary folders are locals, so a check that fails halfway
// still has its child killed by the QProcess destructor.
class TestKinewipeUnit : public QObject {
    Q_OBJECT

private:
    static QString program() { return QStringLiteral(KINEWIPE_UNIT); }

    // The environment of a desktop with a display that cannot be opened.
    static QProcessEnvironment brokenDisplay(const QString &display = QStringLiteral(":9876"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited platform choice or Wayland socket could let the preview open in spite of
        // the bad DISPLAY, so both go first.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

    // The most memory the process has held so far, in MiB.
    static double peakMiB(qint64 pid)
    {
        // VmHWM is the kernel's high-water mark of resident memory, so one reading after the event
        // still shows a short spike. A value of 20480 kB comes back as 20.0.
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            // Dropping the six characters of the label and trimming the padding leaves "20480 kB",
            // whose first word is the number.
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
        // Reached when the status has no such line, for example because the process has already
        // ended and holds no memory.
        return -1;
    }

    // Starts the program and returns the device it printed.
    static QString startUnit(QProcess &process, const QStringList &arguments)
    {
        // An empty result stands for failure: the program did not start, stayed silent too long or
        // ended without printing a line. Callers notice it because an empty string does not begin
        // with /dev/pts/.
        process.start(program(), arguments);
        if (!process.waitForStarted(5000))
            return {};
        // Output can arrive in pieces, so this waits for a whole line. The 15 s apply to each
        // wait, and a process that ends makes the wait fail at once.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(15000))
                return {};
        }
        // Only the first line is taken; whatever follows stays in the process's buffer, where a
        // caller can still check that there was nothing more.
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }

    // Starts the program, checks its reply to one packet, then ends it with
    // SIGTERM and checks that it exits cleanly.
    static void answerThenTerminate(QProcess &process, const QStringList &arguments, const QByteArray &packet,
                                    const QByteArray &reply)
    {
        // A failed check in here returns from this helper only, not from the test that called it,
        // so callers make it their last step.
        const QString device = startUnit(process, arguments);
        QVERIFY2(device.startsWith(QLatin1StringView("/dev/pts/")), qPrintable(device));
        SimClient client(device);
        client.send(packet);
        QCOMPARE(client.read(reply.size()), reply);
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
    }

private Q_SLOTS:
    // Between them the rows cover both signals, and a run with --timing as well as one without it.
    void answersAndEndsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QStringList>("timing");
        QTest::newRow("SIGTERM, instant") << SIGTERM << QStringList {QStringLiteral("--timing"), QStringLiteral("instant")};
        QTest::newRow("SIGINT, unit timing by default") << SIGINT << QStringList {};
    }

    // The order matters: the device, then the link, then the signal, and the files last. The log
    // is read after the exit, when everything the program wrote is in it.
    void answersAndEndsOnSignal()
    {
        QFETCH(int, signal);
        QFETCH(QStringList, timing);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("xv-d1000"));
        const QString log_path = dir.filePath(QStringLiteral("unit.log"));
        QProcess process;
        const QString device = startUnit(process, QStringList {QStringLiteral("--headless"), QStringLiteral("--link"), link,
                                                               QStringLiteral("--log"), log_path}
                                                      + timing);
        QVERIFY2(device.startsWith(QLatin1StringView("/dev/pts/")), qPrintable(device));
        // The link must lead to the very device that was printed, or the two clients below would
        // not be talking to the same line.
        QCOMPARE(QFileInfo(link).symLinkTarget(), device);

        {
            // This client's scope ends before the next one opens the pty through the link, so the
            // unit also has to keep serving after a first user has gone.
            SimClient client(device);
            QVERIFY(client.isOpen());
            // Six bytes are two packets: the acknowledgement 90 41 FF and the completion 90 51 FF,
            // both for socket 1.
            QCOMPARE(replyTo(client, "81 01 03 23 02 01 00 0F FF", 6), hex("90 41 FF 90 51 FF").toHex(' '));
            // A command the unit does not know gets one error packet of four bytes, which the log
            // check below finds as a syntax error.
            QCOMPARE(replyTo(client, "81 01 03 77 FF", 4), hex("90 60 02 FF").toHex(' '));
        }
        {
            SimClient client(link);
            QVERIFY(client.isOpen());
            // The address broadcast goes out with 01 and comes back with 02, the number left for
            // the next device in the chain.
            QCOMPARE(replyTo(client, "88 30 01 FF", 4), hex("88 30 02 FF").toHex(' '));
        }

        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(5000));
        // Checked before the exit code, which means something only after a normal exit; a process
        // killed by the signal itself would count as crashed.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // isSymLink looks at the link itself. exists() would follow it, and a link left pointing
        // to a vanished pty would pass for removed.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(process.readAllStandardOutput().trimmed().isEmpty()); // one line only

        QFile log(log_path);
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QList<QByteArray> lines = log.readAll().split('\n');
        // Guards the three indexes below. It is a lower bound, because splitting leaves an empty
        // piece after the final newline.
        QVERIFY2(lines.size() >= 3, log.fileName().toLocal8Bit().constData());
        // The log gives the packet as sent and its meaning: the 0F before the closing FF is
        // pattern 15.
        QVERIFY(lines[0].contains("81 01 03 23 02 01 00 0F FF") && lines[0].contains("pattern 15"));
        QVERIFY(lines[1].contains("syntax error sent"));
        QVERIFY(lines[2].contains("address set"));
        QVERIFY(!QFileInfo::exists(link + QStringLiteral(".lock")));
    }

    // Mistakes on the command line: one line, a pointer to --help, exit 2,
    // all before a display is needed (the display here cannot be opened).
    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Mistakes in the arguments end with this hint and exit code 2. The last two rows are
        // well-formed commands that fail on a folder or a display, so they carry exit code 1 and
        // no hint.
        const QString try_help = QStringLiteral("\nTry 'kinewipe-unit --help' for more information.\n");
        QTest::newRow("unknown timing") << QStringList {QStringLiteral("--timing"), QStringLiteral("slow")} << 2
                                        << QStringLiteral("kinewipe-unit: unknown timing 'slow' (instant, wire or unit)") + try_help;
        QTest::newRow("unknown option") << QStringList {QStringLiteral("--fast")} << 2
                                        << QStringLiteral("kinewipe-unit: Unknown option 'fast'.") + try_help;
        QTest::newRow("missing value") << QStringList {QStringLiteral("--link")} << 2
                                       << QStringLiteral("kinewipe-unit: Missing value after '--link'.") + try_help;
        QTest::newRow("stray argument") << QStringList {QStringLiteral("extra")} << 2
                                        << QStringLiteral("kinewipe-unit: unexpected argument 'extra'") + try_help;
        // The display is broken for this row too, so getting the folder's message shows that the
        // log path is checked before the preview is tried.
        QTest::newRow("log in a missing folder")
            << QStringList {QStringLiteral("--log"), QStringLiteral("/nonexistent/dir/log")} << 1
            << "kinewipe-unit: cannot write /nonexistent/dir/log: no such folder\n";
        // Without arguments nothing is wrong on the command line, so the program gets as far as
        // the display. The message has to name the one that brokenDisplay() sets by default.
        QTest::newRow("no display") << QStringList {} << 1
                                    << "kinewipe-unit: cannot open the display \":9876\" for the preview; --headless runs "
                                       "without it\n";
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QProcess process;
        process.setProcessEnvironment(brokenDisplay());
        process.start(program(), arguments);
        QVERIFY(process.waitForFinished(5000));
        // Qt itself aborts when its platform plugin finds no display. A normal exit shows that the
        // program noticed the trouble before Qt did.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        // The whole of standard error is compared, so even one extra warning from a library fails
        // the row.
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), message);
    }

    void anEmptyDisplayToo()
    {
        QProcess process;
        // DISPLAY is overwritten with an empty value here, and the expected message leaves out the
        // quoted name instead of showing empty quotes.
        process.setProcessEnvironment(brokenDisplay(QString()));
        process.start(program(), {});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("kinewipe-unit: cannot open the display for the preview; --headless runs without it\n"));
    }

    // --headless needs no display at all.
    void headlessNeedsNoDisplay()
    {
        QProcess process;
        process.setProcessEnvironment(brokenDisplay());
        // The request is an inquiry (09 in its second byte), so a single 90 50 packet answers it,
        // with no acknowledgement before it. The broken display stays in place for the whole
        // exchange.
        answerThenTerminate(process, {QStringLiteral("--headless"), QStringLiteral("--timing"), QStringLiteral("instant")},
                            hex("81 09 00 02 FF"), hex("90 50 4B 57 10 00 01 00 02 FF"));
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << "--help" << "Usage: kinewipe-unit [options]";
        QTest::newRow("-h") << "-h" << "Usage: kinewipe-unit [options]";
        QTest::newRow("--version") << "--version" << "kinewipe-unit " KINEWIPE_VERSION;
    }

    void helpAndVersion()
    {
        QFETCH(QString, option);
        QFETCH(QString, firstLine);
        QProcess process;
        // Help and version have to work where no window could open, so these options must be dealt
        // with before the display is.
        process.setProcessEnvironment(brokenDisplay());
        process.start(program(), {option});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        // Only the first line is fixed; the list of options below it may grow without touching
        // this test.
        QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY(process.readAllStandardError().isEmpty());
        // The help must also list the options, and one of them serves as the sample. The version
        // output has no such list.
        if (option != QLatin1StringView("--version"))
            QVERIFY(out.contains(QLatin1StringView("--strict-buffer")));
    }

    // --strict-buffer: ten commands at once overrun the two sockets, and the
    // unit says so instead of queueing them.
    void strictBuffer_data()
    {
        QTest::addColumn<bool>("strict");
        QTest::newRow("queued") << false;
        QTest::newRow("--strict-buffer") << true;
    }

    void strictBuffer()
    {
        QFETCH(bool, strict);
        // No --timing is passed, so the unit runs at its default and the commands take their time.
        QStringList arguments {QStringLiteral("--headless")};
        if (strict)
            arguments << QStringLiteral("--strict-buffer");
        QProcess process;
        const QString device = startUnit(process, arguments);
        QVERIFY(device.startsWith(QLatin1StringView("/dev/pts/")));
        SimClient client(device);
        QByteArray ten;
        for (int i = 0; i < 10; ++i)
            ten += hex("81 01 03 40 00 FF");
        // Ten commands of six bytes go out as one block of 60, so later ones arrive while earlier
        // ones are still at work.
        client.send(ten);
        QByteArray replies;
        // The length of the reply depends on the mode: an accepted command brings two packets of
        // three bytes, a refused one a single packet of four. So this reads until a pause brings
        // nothing more instead of asking for a fixed count.
        for (QByteArray more; !(more = client.readAll(300)).isEmpty();)
            replies += more;
        const qsizetype full = replies.count(hex("90 60 03 FF"));
        // Checks both ways: at least one refusal with the option, and none at all without it.
        QCOMPARE(full > 0, strict);
        // Every command is answered: acknowledged and completed, or refused.
        QCOMPARE(replies.count(hex("90 41 FF")) + replies.count(hex("90 42 FF")) + full, 10);
        // A refusal stands in for both the acknowledgement and the completion, so it counts in
        // both sums. With 2 commands accepted and 8 refused, each sum is 2 + 8 = 10.
        QCOMPARE(replies.count(hex("90 51 FF")) + replies.count(hex("90 52 FF")) + full, 10);
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
    }

    // A refused link leaves the log as it was: nothing is touched before everything is checked.
    void refusedLinkKeepsTheLog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyS0"));
        const QString log_path = dir.filePath(QStringLiteral("unit.log"));
        // The file in the link's place makes the program refuse; the one in the log's place would
        // lose its text if the log were opened for writing first.
        for (const QString &name : {path, log_path}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        QProcess process;
        // Both options are given in one run, the log before the link, so a program that acted on
        // them in that order would already have changed the log.
        process.start(program(), {QStringLiteral("--headless"), QStringLiteral("--log"), log_path, QStringLiteral("--link"), path});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 1);
        for (const QString &name : {path, log_path}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("precious"));
        }
        // The refusal must not leave a lock behind either, or it would litter the folder of a file
        // that was never the unit's.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    }

    // Two units started at once on one link: exactly one takes it, every time.
    void oneLinkOneUnit()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("xv-d1000"));
        const QStringList arguments {QStringLiteral("--headless"), QStringLiteral("--timing"), QStringLiteral("instant"),
                                     QStringLiteral("--link"), link};
        // A race shows only now and then, hence the twelve rounds. They share one folder, so each
        // round also needs the one before to have left the link free.
        for (int round = 0; round < 12; ++round) {
            QProcess first;
            QProcess second;
            // Both are started before either is waited for, so that their start-ups overlap.
            first.start(program(), arguments);
            second.start(program(), arguments);
            QVERIFY(first.waitForStarted(5000) && second.waitForStarted(5000));
            int running = 0;
            QString device;
            for (QProcess *p : {&first, &second}) {
                // Either it prints its device or it ends.
                while (!p->canReadLine() && p->state() == QProcess::Running)
                    p->waitForReadyRead(100);
                // A printed line marks the winner. Otherwise the loop above ended because the
                // process did, so its exit code and error text are ready to check.
                if (p->canReadLine()) {
                    ++running;
                    device = QString::fromLocal8Bit(p->readLine()).trimmed();
                } else {
                    QCOMPARE(p->exitCode(), 1);
                    QVERIFY(p->readAllStandardError().contains("in use by another virtual unit"));
                }
            }
            // Neither two winners nor none: a pair that refused each other would be as wrong as a
            // pair that shared the link.
            QCOMPARE(running, 1);
            // Only one process printed a device, so this compares the link with the winner's and
            // shows that the loser did not redirect it.
            QCOMPARE(QFileInfo(link).symLinkTarget(), device);
            for (QProcess *p : {&first, &second}) {
                p->terminate();
                // waitForFinished returns false for a process that has already ended, as the loser
                // has, so the state is asked first.
                QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(5000));
            }
            QVERIFY(!QFileInfo(link).isSymLink());
        }
    }

    // After kill -9 the link stays behind; once another program owns its pty,
    // a new unit knows the link for a stale one of a unit and replaces it.
    void staleLinkAfterKill()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("xv-d1000"));
        const QStringList arguments {QStringLiteral("--headless"), QStringLiteral("--timing"), QStringLiteral("instant"),
                                     QStringLiteral("--link"), link};
        QProcess killed;
        const QString old = startUnit(killed, arguments);
        QVERIFY(old.startsWith(QLatin1StringView("/dev/pts/")));
        QFile lock(link + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // Pins the form of the lock file: the process id on the first line and the device on the
        // second, each ended by a newline.
        QCOMPARE(lock.readAll(), QByteArray::number(killed.processId()) + '\n' + old.toLocal8Bit() + '\n');
        lock.close();
        ::kill(pid_t(killed.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the program has no chance to tidy up. Waiting also makes
        // sure that it is gone and its pty released before the search below.
        QVERIFY(killed.waitForFinished(5000));
        QCOMPARE(QFileInfo(link).symLinkTarget(), old);

        // Another program takes the same pty number (the lowest free one is handed out).
        std::vector<int> ptys;
        bool taken = false;
        // Each pty stays open while the next is requested, so the kernel has to hand out a new
        // number every time. The search stops at the old device's number or after 32 tries.
        for (int i = 0; i < 32 && !taken; ++i) {
            const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            ptys.push_back(fd);
            ::grantpt(fd);
            ::unlockpt(fd);
            taken = QString::fromLocal8Bit(::ptsname(fd)) == old;
        }
        // The ptys must stay open to the end of the test, since the case depends on the old number
        // being in use. The guard closes them on the later ways out, a skip or failed check
        // included.
        const auto close_all = qScopeGuard([&] {
            for (int fd : ptys)
                ::close(fd);
        });
        // Without the old number in hand the situation under test does not exist, so the test is
        // skipped rather than failed.
        if (!taken)
            QSKIP("another process took the pty number first");
        QVERIFY(QFileInfo::exists(link)); // a live pty, not a dangling link

        QProcess next;
        const QString device = startUnit(next, arguments);
        QVERIFY2(device.startsWith(QLatin1StringView("/dev/pts/")), next.readAllStandardError().constData());
        // The old number is still held open here, so the new unit must have a different device,
        // and the link has to change to match it.
        QVERIFY(device != old);
        QCOMPARE(QFileInfo(link).symLinkTarget(), device);
        next.terminate();
        QVERIFY(next.waitForFinished(5000));
        QVERIFY(!QFileInfo(link).isSymLink());
        // The killed unit's lock file was still there at the start; the new unit has to remove it
        // along with the link when it ends.
        QVERIFY(!QFileInfo::exists(link + QStringLiteral(".lock")));
    }

    // Written to far faster than 9600 baud, the unit stays small: its
    // buffers overflow as a real receiver's do, and its lists are bounded.
    void floodedUnitStaysSmall_data()
    {
        QTest::addColumn<QString>("timing");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<bool>("read");
        // The rows differ in what could pile up: replies that nobody collects, commands waiting
        // for a slow unit, or a stream of errors at full speed.
        QTest::newRow("wire timing, commands, nothing read") << "wire" << hex("81 01 03 22 02 00 FF") << false;
        QTest::newRow("unit timing, commands, replies read") << "unit" << hex("81 01 03 22 02 00 FF") << true;
        QTest::newRow("instant timing, errors, replies read") << "instant" << hex("81 FF") << true;
    }

    void floodedUnitStaysSmall()
    {
        QFETCH(QString, timing);
        QFETCH(QByteArray, pattern);
        QFETCH(bool, read);
        QProcess process;
        // Under AddressSanitizer freed memory is held back for a while: not here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sanitizer options are joined by colons, so this one is added behind those already set.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=0"));
        process.setProcessEnvironment(env);
        const QString device = startUnit(process, {QStringLiteral("--headless"), QStringLiteral("--timing"), timing});
        QVERIFY(device.startsWith(QLatin1StringView("/dev/pts/")));
        // Measured once the unit is up, so that the memory of starting is not counted as growth.
        const double before = peakMiB(process.processId());
        SimClient client(device);
        QByteArray block;
        // The block holds whole packets only, so it may end a little over 64 KiB: 9363 copies of
        // the seven-byte command make 65541 bytes.
        while (block.size() < 64 * 1024)
            block += pattern;
        constexpr qint64 kFlood = 24 * 1024 * 1024;
        qint64 written = 0;
        qint64 replies = 0;
        char sink[65536];
        // 8 s of flood, longer where the unit reads slowly (a sanitizer build)
        // until the 4 MiB that would show an unbounded buffer have gone in.
        constexpr qint64 kEnough = 4 * 1024 * 1024;
        const auto start = std::chrono::steady_clock::now();
        // At 10 s with 3 MiB written the flood goes on; with 5 MiB it stops. At 30 s, or once 24
        // MiB are in, it stops in either case.
        const auto flooding = [&] {
            const auto spent = std::chrono::steady_clock::now() - start;
            return written < kFlood && spent < std::chrono::seconds(30)
                   && (spent < std::chrono::seconds(8) || written < kEnough);
        };
        while (flooding()) {
            // Readable data is asked for only in the rows that read. Otherwise waiting replies
            // would wake poll again and again with nothing to be done about them.
            pollfd p {client.fd(), short(POLLOUT | (read ? POLLIN : 0)), 0};
            // A full second in which the line is not ready, or an error, ends the flood early; the
            // check on the amount written then decides whether that was enough.
            if (::poll(&p, 1, 1000) <= 0)
                break;
            if (p.revents & POLLIN) {
                const ssize_t n = ::read(client.fd(), sink, sizeof sink);
                // A failed call returns -1, which must not be taken off the total. The replies
                // themselves are dropped and only counted.
                replies += std::max<ssize_t>(n, 0);
            }
            if (p.revents & POLLOUT) {
                // The line may take only part of the block, and the next write starts at the
                // block's beginning again. A packet can therefore be cut at the seam, so the unit
                // meets broken packets as well.
                const ssize_t n = ::write(client.fd(), block.constData(), size_t(block.size()));
                written += std::max<ssize_t>(n, 0);
            }
        }
        // The high-water mark makes one reading at the end enough; there is no need to sample
        // during the flood.
        const double peak = peakMiB(process.processId());
        qInfo("%s: %.1f MiB written, %.1f MiB of replies read; peak %.1f MiB (%.1f before)", qPrintable(timing),
              double(written) / 1048576, double(replies) / 1048576, peak, before);
        // Staying small proves something only if enough went in, so a unit that stopped taking
        // bytes early fails here first.
        QVERIFY2(written >= kEnough, qPrintable(QString::number(written)));
        QVERIFY2(peak - before < 32, qPrintable(QStringLiteral("%1 MiB more").arg(peak - before)));
        // Still a unit: once what it holds has gone by, it answers.
        client.close();
        SimClient after(device);
        // Bytes from the flood may still be on their way through the unit. The pause gives it time
        // to work them off, and the read after it throws away their replies.
        QTest::qWait(1500);
        after.readAll(50);
        // The FF ends whatever part of a packet the flood left behind.
        after.send(hex("FF 81 09 00 02 FF"));
        // Ten bytes is the length of the inquiry's answer. If a completion of three bytes comes
        // first, these ten hold only seven bytes of the answer, and the readAll below fetches the
        // other three.
        QByteArray answer = after.read(10, 5000);
        answer += after.readAll(50);
        // The flood's last command may still be at work: its acknowledgement
        // and completion can come on either side of the inquiry's answer.
        QVERIFY2(answer.contains(hex("90 50 4B 57 10 00 01 00 02 FF")), answer.toHex(' ').constData());
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
    }

    void refusesToReplaceAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyS0"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        QProcess process;
        // No log is involved here; the link option alone must recognise that the path holds an
        // ordinary file.
        process.start(program(), {QStringLiteral("--headless"), QStringLiteral("--link"), path});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(QLatin1StringView("refusing")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The old content shows that the file was neither emptied nor replaced by a link.
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    // On a real X server at any scale factor the preview lies within the screen.
    void previewInsideTheScreen_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::newRow("1") << "1";
        QTest::newRow("1.5") << "1.5";
        QTest::newRow("2") << "2";
    }

    void previewInsideTheScreen()
    {
        QFETCH(QString, scale);
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        // Both tools are optional on a developer's machine, so their absence skips the rows
        // instead of failing them.
        if (xvfb.isEmpty() || xdotool.isEmpty())
            QSKIP("needs Xvfb and xdotool (tools/install-deps)");
        constexpr int kWidth = 1280;
        constexpr int kHeight = 1024;
        QProcess server;
        // With -displayfd 1 the server picks a free display number itself and prints it once it is
        // ready, so runs side by side do not collide.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(server.waitForStarted(5000));
        while (!server.canReadLine())
            QVERIFY(server.waitForReadyRead(10000));
        // The server prints the bare number; a line of 99 becomes the display name :99.
        const QString display = QLatin1Char(':') + QString::fromLatin1(server.readLine()).trimmed();
        // The checks below can return early, and the server must be stopped then too. The unit and
        // the query are declared later, so they are destroyed while the server is still up.
        const auto stop_server = qScopeGuard([&] {
            server.terminate();
            server.waitForFinished(5000);
        });

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        // Names the X11 plugin outright, or a Wayland session on the desktop could draw the window
        // somewhere other than the test's server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        // libxkbcommon-x11 hands strndup a buffer without a terminator (bounded by its
        // length, so harmless), which AddressSanitizer's strict string checks report.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
        QProcess unit;
        unit.setProcessEnvironment(env);
        const QString device = startUnit(unit, {QStringLiteral("--timing"), QStringLiteral("instant")});
        QVERIFY2(device.startsWith(QLatin1StringView("/dev/pts/")), unit.readAllStandardError().constData());
        QProcess query;
        query.setProcessEnvironment(env);
        // With --sync the search waits until a visible window of that name exists, so no fixed
        // pause is needed; the 10 s below end the wait if none appears.
        query.start(xdotool, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--name"), QStringLiteral("virtual XV-D1000"), QStringLiteral("getwindowgeometry")});
        QVERIFY(query.waitForFinished(10000));
        const QString out = QString::fromLocal8Bit(query.readAllStandardOutput());
        // The geometry is already in hand, so the unit is ended before the numbers are judged.
        unit.terminate();
        QVERIFY(unit.waitForFinished(5000));
        // A window partly off the left or top edge has a negative position. The pattern accepts
        // the minus sign so that such a window fails the comparison with its numbers shown.
        const QRegularExpressionMatch position = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(out);
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(out);
        QVERIFY2(position.hasMatch() && size.hasMatch(), qPrintable(out));
        const QRect window(position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
                           size.captured(2).toInt());
        // The whole window has to fit, not just its corner: at x 700 a width of 640 would reach
        // 1340, past the 1280 of the screen.
        QVERIFY2(QRect(0, 0, kWidth, kHeight).contains(window),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
        // Not shrunk to nothing either: the picture stays worth looking at.
        QVERIFY(window.width() >= kWidth / 3);
    }

    // With the preview (offscreen here), closing the window would end it; a signal does too.
    void previewRunsAndEnds()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen plugin runs the preview's window code without a display, so this test
        // needs no X server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // The reply is an acknowledgement and a completion, so the unit must serve its line while
        // the preview is up; the helper then ends it with SIGTERM.
        answerThenTerminate(process, {QStringLiteral("--timing"), QStringLiteral("wire")}, hex("81 01 03 23 02 01 02 03 FF"),
                            hex("90 41 FF 90 51 FF"));
    }
};

// The test itself opens no window, so an application without a GUI is enough; windows belong to
// the child processes.
QTEST_GUILESS_MAIN(TestKinewipeUnit)
#include "test_kinewipe_unit.moc"
