/*
 * Turns the config file's [remote] group and the command line into running servers. read_config
 * gathers the file's values together with the reasons why some cannot be used, merged lays the
 * command line over them and drops the reasons of what it replaces, and Remote::start acts on the
 * result. Problems travel as text inside Settings and stop nothing until start finds that a remote
 * is wanted. start checks and brings up HTTP first, then OSC, and both servers drive the same
 * m_controls.
 */
#include "remote/remote.hpp"

#include "platform/config.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace remote {
namespace {

// A name as Host carries it (letters, digits, dots, dashes), or an address.
bool valid_host(const QString &text)
{
    // "stage-pc.local" passes and "stage-pc:9000" does not, as a name carries no port.
    // isLetterOrNumber also accepts letters outside ASCII, hence the bound of 0x80, and all_of is
    // true for an empty text, hence the test for one.
    const QString name = text.trimmed();
    if (QHostAddress().setAddress(name))
        return true;
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c.isLetterOrNumber() && c.unicode() < 0x80) || c == QLatin1Char('.') || c == QLatin1Char('-');
    });
}

} // namespace

std::optional<Endpoint> parse_endpoint(const QString &text, QString &error)
{
    Endpoint endpoint;
    QString port = text.trimmed();
    // Split at the last colon, since an IPv6 address has colons of its own: "[::1]:9000" gives
    // "[::1]" and "9000". A text without a colon is a port alone and keeps Endpoint's loopback
    // address.
    const qsizetype colon = port.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        QString address = port.left(colon);
        if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
            address = address.mid(1, address.size() - 2);
        // An empty address, as in ":9000", is refused as well; it does not mean every interface.
        if (!endpoint.address.setAddress(address)) {
            error = QStringLiteral("'%1' is not an address; write [ADDR:]PORT with ADDR a numeric address "
                                   "such as 127.0.0.1 or [::1]")
                        .arg(text);
            return std::nullopt;
        }
        port = port.mid(colon + 1);
    }
    bool ok = false;
    const int number = port.toInt(&ok);
    // toInt takes a leading sign, so "+80" and "-0" would pass the range test and are caught by
    // their first character. Port 0 is allowed and leaves the choice to the system.
    if (!ok || number < 0 || number > 65535 || port.startsWith(QLatin1Char('+')) || port.startsWith(QLatin1Char('-'))) {
        error = QStringLiteral("'%1' has no port number from 0 to 65535; write [ADDR:]PORT").arg(text);
        return std::nullopt;
    }
    endpoint.port = quint16(number);
    return endpoint;
}

Settings read_config()
{
    const QString file = platform::config_file();
    Settings settings;
    // Returns the value and records any problem under the same key. merged removes entries by
    // these names, so the two have to agree.
    const auto text = [&](const char *key, bool list = false) {
        platform::ConfigValue value = platform::read_config_value(file, QStringLiteral("remote"), QLatin1String(key), list);
        if (!value.problem.isEmpty())
            settings.unreadable.insert(QLatin1String(key), value.problem);
        return value.text;
    };
    settings.http = text("listen");
    settings.token = text("token");
    // As ssh does with a key: a secret that others can read is no secret.
    const QFileInfo info(file);
    // Mode 640 or 644 sets the problem, 600 does not. The token stays in the settings; start
    // refuses to serve HTTP with it unless the command line brings one of its own.
    if (!settings.token.isEmpty() && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        settings.token_problem = QStringLiteral("%1 holds the remote token and other users can read it; "
                                                "make it yours alone with chmod 600 %1")
                                     .arg(info.filePath());
    settings.osc = text("osc");
    // "a,,b" gives two items. Spaces around an item are kept here and trimmed when start checks
    // it.
    settings.osc_allow = text("osc_allow", true).split(QLatin1Char(','), Qt::SkipEmptyParts);
    settings.hosts = text("hosts", true).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto key = [&info](const char *name) {
        return QStringLiteral("%1: %2= in [remote]").arg(info.filePath(), QLatin1String(name));
    };
    settings.http_from = key("listen");
    settings.osc_from = key("osc");
    settings.osc_allow_from = key("osc_allow");
    settings.hosts_from = key("hosts");
    return settings;
}

Settings merged(const Settings &config, const Settings &command_line)
{
    // An empty value on the command line means "not given", so it cannot blank out one from the
    // config. A value, the source its errors name and its entry in unreadable have to change
    // together: a stale entry would stop start over a value no longer in use. Lists are replaced
    // whole, not joined.
    Settings settings = config;
    if (!command_line.http.isEmpty()) {
        settings.http = command_line.http;
        settings.http_from = command_line.http_from;
        settings.unreadable.remove(QStringLiteral("listen"));
    }
    if (!command_line.token.isEmpty()) {
        settings.token = command_line.token;
        // The problem lies with the token in the file, which is no longer the one used.
        settings.token_problem.clear();
        settings.unreadable.remove(QStringLiteral("token"));
    }
    if (!command_line.osc.isEmpty()) {
        settings.osc = command_line.osc;
        settings.osc_from = command_line.osc_from;
        settings.unreadable.remove(QStringLiteral("osc"));
    }
    if (!command_line.osc_allow.isEmpty()) {
        settings.osc_allow = command_line.osc_allow;
        settings.osc_allow_from = command_line.osc_allow_from;
        settings.unreadable.remove(QStringLiteral("osc_allow"));
    }
    if (!command_line.hosts.isEmpty()) {
        settings.hosts = command_line.hosts;
        settings.hosts_from = command_line.hosts_from;
        settings.unreadable.remove(QStringLiteral("hosts"));
    }
    return settings;
}

Remote::Remote(session::Session &session, ShowAccess show) : m_controls(session, std::move(show)) {}

// Defined here, where HttpRemote and OscRemote are complete types; the header only declares them,
// and unique_ptr needs the full type to delete its object.
Remote::~Remote() = default;

QString Remote::start(const Settings &settings)
{
    QString error;
    // One unreadable key stops both remotes, even if it belongs to the other one, but it is no
    // error when neither is asked for. The map is sorted, so the first key in alphabetical order
    // is reported.
    if ((!settings.http.isEmpty() || !settings.osc.isEmpty()) && !settings.unreadable.isEmpty())
        return settings.unreadable.first();
    if (!settings.http.isEmpty()) {
        // Tested inside the HTTP branch because OSC uses no token: a readable config file does not
        // stop a program that serves OSC alone.
        if (!settings.token_problem.isEmpty())
            return settings.token_problem;
        const auto endpoint = parse_endpoint(settings.http, error);
        if (!endpoint)
            return QStringLiteral("%1: %2").arg(settings.http_from, error);
        if (settings.token != settings.token.trimmed())
            return QStringLiteral("the remote token begins or ends with a space, which HTTP drops from the header "
                                  "that carries it; leave the spaces out");
        // Tested before the server exists, so the port is never open without a token on such an
        // address. On loopback an empty token is accepted and means that none is asked for.
        if (!endpoint->address.isLoopback() && settings.token.isEmpty())
            return QStringLiteral("%1: %2 is reachable from other machines and needs a token "
                                  "(--remote-token, or token= in the [remote] group of the config file)")
                .arg(settings.http_from, endpoint->address.toString());
        for (const QString &host : settings.hosts)
            if (!valid_host(host))
                return QStringLiteral("%1: '%2' is not a host name or address").arg(settings.hosts_from, host.trimmed().left(64));
        m_http = std::make_unique<HttpRemote>(m_controls, settings.token.toUtf8());
        if (!m_http->listenOn(endpoint->address, endpoint->port, error, settings.hosts))
            return QStringLiteral("%1: %2").arg(settings.http_from, error);
        // A URL needs brackets around an IPv6 address, to part its colons from the one before the
        // port.
        const QString host = endpoint->address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(endpoint->address.toString())
                                 : endpoint->address.toString();
        // The server's own port is printed, not the endpoint's, which may be 0 for "any free one".
        std::fprintf(stderr, "kinewipe: web remote on http://%s:%u/\n", qPrintable(host), unsigned(m_http->port()));
    }
    if (!settings.osc.isEmpty()) {
        const auto endpoint = parse_endpoint(settings.osc, error);
        if (!endpoint)
            return QStringLiteral("%1: %2").arg(settings.osc_from, error);
        QList<QHostAddress> allowed;
        // The list is read on a loopback address too, so a mistyped entry is reported even where
        // the senders are not compared with it.
        for (const QString &sender : settings.osc_allow) {
            QHostAddress address;
            if (!address.setAddress(sender.trimmed()))
                return QStringLiteral("%1: '%2' is not an address").arg(settings.osc_allow_from, sender);
            allowed.append(address);
        }
        // Stands where HTTP asks for a token: an OSC message carries none, so the sender's address
        // is what is checked.
        if (!endpoint->address.isLoopback() && allowed.isEmpty())
            return QStringLiteral("%1: %2 is reachable from other machines; name the senders to hear with "
                                  "--osc-allow (or osc_allow= in the [remote] group of the config file)")
                .arg(settings.osc_from, endpoint->address.toString());
        m_osc = std::make_unique<OscRemote>(m_controls, allowed);
        if (!m_osc->listenOn(endpoint->address, endpoint->port, error))
            return QStringLiteral("%1: %2").arg(settings.osc_from, error);
        std::fprintf(stderr, "kinewipe: OSC on udp %s:%u\n", qPrintable(endpoint->address.toString()),
                     unsigned(m_osc->port()));
    }
    std::fflush(stderr);
    return {};
}

// 0 while that remote is not running.
quint16 Remote::httpPort() const { return m_http ? m_http->port() : 0; }
quint16 Remote::oscPort() const { return m_osc ? m_osc->port() : 0; }

} // namespace remote
