// Holds a serial device open, as another program would, until its standard
// input closes. Prints "held" once the device is open. How it holds it:
//   qt        QSerialPort, with Qt's lock file (the default)
//   plain     a bare open(), as a terminal program may
//   flock     open() and flock(LOCK_EX), as many serial tools do
//   kinewipe  the serial driver Kinewipe itself opens devices with
#include "platform/serial_driver.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool hold_with_qt(const QString &path, QSerialPort &port)
{
    port.setPortName(path);
    if (port.open(QIODevice::ReadWrite))
        return true;
    std::printf("failed %s\n", port.errorString().toLocal8Bit().constData());
    return false;
}

int hold_with_open(const QString &path, bool lock)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || (lock && ::flock(fd, LOCK_EX | LOCK_NB) != 0)) {
        std::printf("failed %s\n", std::strerror(errno));
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray how = argc == 3 ? QByteArray(argv[2]) : QByteArray("qt");
    QSerialPort port;
    bool held = false;
    if (how == "qt") {
        held = hold_with_qt(path, port);
    } else if (how == "plain" || how == "flock") {
        held = hold_with_open(path, how == "flock") >= 0;
    } else if (how == "kinewipe") {
        platform::PortFailure failure;
        held = platform::open_comm(path, {}, failure) >= 0;
    } else {
        return 2;
    }
    if (!held)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}
