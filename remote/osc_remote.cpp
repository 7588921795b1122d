#include "remote/osc_remote.hpp"

#include "motion/catalogue.hpp"

#include <QNetworkDatagram>

#include <lo/lo_lowlevel.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>

namespace remote {
namespace {

constexpr int kMaxDatagram = 4096;
constexpr int kMaxSubscribers = 16;
const QString kPrefix = QStringLiteral("/kinewipe/");

struct MessageDeleter {
    void operator()(lo_message m) const { lo_message_free(m); }
};
using Message = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageDeleter>;

// liblo's arguments keep OSC's 4-byte alignment, less than lo_arg's own:
// copy a value out rather than read it through the union.
template <typename T>
T value_of(const lo_arg *arg)
{
    T value;
    std::memcpy(&value, arg, sizeof value);
    return value;
}

// One whole number from an int or a float argument (controllers send either).
std::optional<int> number_of(char type, lo_arg *arg)
{
    if (type == LO_INT32)
        return value_of<std::int32_t>(arg);
    const float f = type == LO_FLOAT ? value_of<float>(arg) : 0.0f;
    if (type == LO_FLOAT && std::isfinite(f) && std::nearbyint(f) == f && std::fabs(f) < 1e6)
        return int(f);
    if (type == LO_TRUE)
        return 1;
    if (type == LO_FALSE)
        return 0;
    return std::nullopt;
}

QByteArray serialise(lo_message message, const char *path)
{
    size_t size = 0;
    void *data = lo_message_serialise(message, path, nullptr, &size);
    if (!data)
        return {};
    QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
    std::free(data);
    return bytes;
}

} // namespace

OscRequest read_osc(const QByteArray &datagram)
{
    OscRequest request;
    if (datagram.startsWith("#bundle")) {
        request.error = QStringLiteral("bundles are not taken; send single messages");
        return request;
    }
    QByteArray copy = datagram; // liblo wants a buffer it may read in place
    int result = 0;
    Message message(lo_message_deserialise(copy.data(), size_t(copy.size()), &result));
    if (!message) {
        request.error = QStringLiteral("not an OSC message (liblo error %1)").arg(result);
        return request;
    }
    const QString path = QString::fromUtf8(copy.constData()); // the address comes first, NUL-terminated
    const int argc = lo_message_get_argc(message.get());
    const char *types = lo_message_get_types(message.get());
    lo_arg **argv = lo_message_get_argv(message.get());
    if (!path.startsWith(kPrefix)) {
        request.error = QStringLiteral("%1 is no Kinewipe address (they start with /kinewipe/)").arg(path);
        return request;
    }
    const QString name = path.mid(kPrefix.size());

    if (name == QLatin1String("subscribe") || name == QLatin1String("unsubscribe")) {
        (name == QLatin1String("subscribe") ? request.subscribe : request.unsubscribe) = true;
        return request;
    }
    // The buttons: no argument, or one that is 0 on release and else on press.
    const auto button = [&](Action action) {
        if (argc > 1 || (argc == 1 && !number_of(types[0], argv[0]))) {
            request.error = QStringLiteral("%1 takes no argument, or one number").arg(path);
            return;
        }
        if (argc == 1 && *number_of(types[0], argv[0]) == 0) {
            request.ignored = true;
            return;
        }
        request.command = Command {.action = action};
    };
    const auto valued = [&](Command command) -> std::optional<Command> {
        if (argc != 1 || !number_of(types[0], argv[0])) {
            request.error = QStringLiteral("%1 takes one whole number").arg(path);
            return std::nullopt;
        }
        command.number = *number_of(types[0], argv[0]);
        return command;
    };
    if (name == QLatin1String("standby"))
        button(Action::standby);
    else if (name == QLatin1String("start"))
        button(Action::start);
    else if (name == QLatin1String("stop"))
        button(Action::stop);
    else if (name == QLatin1String("motion"))
        request.command = valued({.action = Action::motion});
    else if (name == QLatin1String("line/a") || name == QLatin1String("line/b"))
        request.command = valued({.action = Action::line, .row = name.endsWith(QLatin1Char('a')) ? session::Row::a : session::Row::b});
    else if (name.startsWith(QLatin1String("scroll/")) && scroll_named(name.mid(7)))
        request.command = valued({.action = Action::scroll, .scroll = *scroll_named(name.mid(7))});
    else
        request.error = QStringLiteral("%1 is no Kinewipe address").arg(path);
    return request;
}

QByteArray state_message(const session::State &state)
{
    Message message(lo_message_new());
    const QJsonObject json = state_json(state);
    lo_message_add_int32(message.get(), state.motion_no);
    lo_message_add_int32(message.get(), state.line_a_no);
    lo_message_add_int32(message.get(), state.line_b_no);
    lo_message_add_int32(message.get(), state.running ? 1 : 0);
    lo_message_add_string(message.get(), json.value(QStringLiteral("next")).toString().toUtf8().constData());
    lo_message_add_string(message.get(), json.value(QStringLiteral("output")).toString().toUtf8().constData());
    lo_message_add_string(message.get(), json.value(QStringLiteral("port_state")).toString().toUtf8().constData());
    for (const motion::ScrollParameter &bar : motion::kScrollParameters)
        lo_message_add_int32(message.get(), session::scroll_value(state.scroll, bar.which));
    return serialise(message.get(), "/kinewipe/state");
}

OscRemote::OscRemote(Controls &controls, QList<QHostAddress> allowed, QObject *parent)
    : QObject(parent), m_controls(controls), m_allowed(std::move(allowed))
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &OscRemote::readDatagrams);
    connect(&m_controls.session(), &session::Session::changed, this, &OscRemote::sendState);
}

bool OscRemote::listenOn(const QHostAddress &address, quint16 port, QString &error)
{
    if (!m_socket.bind(address, port)) {
        error = QStringLiteral("cannot listen for OSC on %1:%2: %3").arg(address.toString()).arg(port).arg(m_socket.errorString());
        return false;
    }
    return true;
}

bool osc_sender_heard(const QHostAddress &local, const QHostAddress &sender, const QList<QHostAddress> &allowed)
{
    if (local.isLoopback())
        return sender.isLoopback();
    for (const QHostAddress &address : allowed)
        if (address.isEqual(sender, QHostAddress::TolerantConversion))
            return true;
    return false;
}

bool OscRemote::heard(const QHostAddress &sender) const
{
    return osc_sender_heard(m_socket.localAddress(), sender, m_allowed);
}

void OscRemote::readDatagrams()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(kMaxDatagram + 1);
        if (!datagram.isValid() || !heard(datagram.senderAddress()))
            continue;
        const Peer from {datagram.senderAddress(), quint16(datagram.senderPort())};
        if (datagram.data().size() > kMaxDatagram) {
            answerError(from, QStringLiteral("the message is over %1 bytes").arg(kMaxDatagram));
            continue;
        }
        handle(datagram.data(), from);
    }
}

void OscRemote::handle(const QByteArray &datagram, const Peer &from)
{
    const OscRequest request = read_osc(datagram);
    if (!request.error.isEmpty()) {
        answerError(from, request.error);
        return;
    }
    if (request.subscribe) {
        if (!m_subscribers.contains(from)) {
            if (m_subscribers.size() >= kMaxSubscribers) {
                answerError(from, QStringLiteral("too many subscribers"));
                return;
            }
            m_subscribers.append(from);
        }
        sendStateTo(from);
        return;
    }
    if (request.unsubscribe) {
        m_subscribers.removeAll(from);
        return;
    }
    if (!request.command)
        return; // a release
    const Outcome outcome = m_controls.perform(*request.command);
    if (!outcome.error.isEmpty())
        answerError(from, outcome.error);
}

void OscRemote::answerError(const Peer &to, const QString &message)
{
    Message reply(lo_message_new());
    lo_message_add_string(reply.get(), message.toUtf8().constData());
    m_socket.writeDatagram(serialise(reply.get(), "/kinewipe/error"), to.address, to.port);
}

void OscRemote::sendStateTo(const Peer &to)
{
    m_socket.writeDatagram(state_message(m_controls.session().state()), to.address, to.port);
}

void OscRemote::sendState()
{
    if (m_subscribers.isEmpty())
        return;
    const QByteArray state = state_message(m_controls.session().state());
    if (state == m_lastState)
        return;
    m_lastState = state;
    for (const Peer &peer : std::as_const(m_subscribers))
        m_socket.writeDatagram(state, peer.address, peer.port);
}

} // namespace remote
