// The start-up reference: an empty Qt Widgets window of the panel's size that,
// once its event loop runs, writes one packet to the device named by --port.
// With --caption it shows one label with that text, to tell what the first
// text on the screen costs (the font set-up).
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const auto option = [&arguments](const QString &name) {
        const qsizetype at = arguments.indexOf(name);
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
    };
    const QString device = option(QStringLiteral("--port"));
    const QString caption = option(QStringLiteral("--caption"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(542, 404); // the panel's client area at 96 dpi
    if (!caption.isEmpty())
        (new QLabel(caption, &window))->move(12, 12);
    window.show();
    QTimer::singleShot(0, &window, [&device] {
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
        if (fd < 0)
            return;
        static constexpr char kAddressSet[] = {char(0x88), 0x30, 0x01, char(0xFF)};
        [[maybe_unused]] const ssize_t n = ::write(fd, kAddressSet, sizeof kAddressSet);
        ::close(fd);
    });
    return application.exec();
}
