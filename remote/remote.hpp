#pragma once
// The remote as the program starts it: where it listens (the command line,
// else the [remote] group of $XDG_CONFIG_HOME/kinewipe/kinewipe.conf), the
// token an address other than loopback needs, and the servers themselves.

#include "remote/controls.hpp"

#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace remote {

class HttpRemote;
class OscRemote;

struct Endpoint {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;
};

// "[ADDR:]PORT", ADDR 127.0.0.1 when left out, IPv6 in brackets ([::1]:9000).
std::optional<Endpoint> parse_endpoint(const QString &text, QString &error);

struct Settings {
    QString http;           // [ADDR:]PORT; empty: no HTTP remote
    QString token;          // needed for an HTTP address other than loopback
    QString osc;            // [ADDR:]PORT; empty: no OSC
    QStringList osc_allow;  // senders heard on an OSC address other than loopback
    QString token_problem;  // why the config's token cannot be used: others can read the file
    QStringList hosts;      // the names requests may give in Host beyond loopback; empty: the listen address
    QMap<QString, QString> unreadable; // the config's keys not read as written there, each with its line
    // Where each value comes from, as its error names it: the option, or the
    // config file and the value's key.
    QString http_from = QStringLiteral("--remote");
    QString osc_from = QStringLiteral("--osc");
    QString osc_allow_from = QStringLiteral("--osc-allow");
    QString hosts_from = QStringLiteral("hosts");
};

// The [remote] group of the config file: listen, token, osc, osc_allow, hosts.
Settings read_config();
// The command line's values over the config's.
Settings merged(const Settings &config, const Settings &command_line);

class Remote {
public:
    // `show`: the cues that GO and the cue routes drive (none: an empty show).
    explicit Remote(session::Session &session, ShowAccess show = {});
    ~Remote();

    // Starts what `settings` asks for. An empty answer when all is well, else
    // the one line to print before exiting with 2. Never prints the token.
    QString start(const Settings &settings);

    quint16 httpPort() const;
    quint16 oscPort() const;

private:
    Controls m_controls;
    std::unique_ptr<HttpRemote> m_http;
    std::unique_ptr<OscRemote> m_osc;
};

} // namespace remote
