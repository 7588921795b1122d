#pragma once
// Debian's ser2net in front of a serial device (a pty), listening on a free
// port of 127.0.0.1, with either of its accepters: a raw TCP stream or Telnet
// with RFC 2217. The tests reach the device through it as a network port.

#include <QMetaType>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

class Ser2net {
public:
    enum class Accepter { raw, rfc2217 };

    // `line` is ser2net's own setting for the device, such as "9600n81";
    // `options` are connection options, such as "chardelay: false".
    Ser2net(const QString &device, Accepter accepter, const QString &line = QStringLiteral("9600n81"),
            const QStringList &options = {});
    ~Ser2net();
    Ser2net(const Ser2net &) = delete;
    Ser2net &operator=(const Ser2net &) = delete;

    static bool available();

    // Options of the accepter's TCP, such as "nodelay" (tcp(nodelay),...);
    // before start().
    void setTcpOptions(const QString &options) { m_tcpOptions = options; }

    // Starts it and returns once it listens (false after five seconds).
    bool start();
    // Ends it at once (SIGKILL): every connection drops, as when a device
    // server loses power.
    void kill();

    quint16 port() const { return m_port; }
    // tcp://127.0.0.1:PORT or rfc2217://127.0.0.1:PORT.
    QString url() const;
    // What it has printed, for failure messages.
    QString output();

private:
    bool listening() const;

    QString m_device;
    Accepter m_accepter;
    QString m_line;
    QStringList m_options;
    QString m_tcpOptions;
    quint16 m_port = 0;
    QTemporaryDir m_dir;
    QProcess m_process;
};

// A test's data: the column "accepter" with a row for each of the accepters.
void add_accepter_rows();

} // namespace test_support

Q_DECLARE_METATYPE(test_support::Ser2net::Accepter)
