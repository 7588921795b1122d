/*
 * Turns UDP datagrams into requests to Controls and sends OSC answers back. readDatagrams drops
 * senders that are not heard and passes each remaining datagram to handle, which has read_osc
 * parse it whole before any of it is carried out. Outgoing state takes two paths: sendStateTo
 * serves one new or renewed subscriber at once, while sendState runs when Controls publishes and
 * writes to the subscribers if the serialised state differs from the last one sent. Both rest on
 * m_subscribers, whose lapsed leases are removed when a subscription comes in or a state is
 * published, not by a timer.
 */
#include "remote/osc_remote.hpp"

#include "motion/catalogue.hpp"

#include <QNetworkDatagram>
#include <QPointer>

#include <lo/lo_lowlevel.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>

namespace remote {
namespace {

// A datagram of exactly 4096 bytes is still read; 4097 bytes get an error.
constexpr int kMaxDatagram = 4096;
constexpr int kMaxSubscribers = 16;
// The outermost bundle has depth 0, so nine levels are read and a tenth is refused. The bound
// keeps the recursion in read_bundle shallow.
constexpr int kMaxBundleDepth = 8;
constexpr qsizetype kShownPath = 32; // of a sender's address, in an error
const QString kPrefix = QStringLiteral("/kinewipe/");

// Frees the liblo message on each way out of a function, the early error returns included.
struct MessageDeleter {
    void operator()(lo_message m) const { lo_message_free(m); }
};
using Message = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageDeleter>;

// liblo's arguments keep OSC's 4-byte alignment, less than lo_arg's own:
// copy a value out rather than read it through the union.
template <typename T>
T value_of(const lo_arg *arg)
{
    // T has to match the argument's type tag: memcpy takes sizeof T bytes without checking, so
    // number_of picks T from the tag.
    T value;
    std::memcpy(&value, arg, sizeof value);
    return value;
}

// A number of any of OSC's kinds: int32, int64, float, double, true, false.
std::optional<double> number_of(char type, const lo_arg *arg)
{
    // True and false carry no argument bytes in OSC: the tag is the whole value, so arg is not
    // read for them. Strings, blobs and other kinds give nullopt.
    switch (type) {
    case LO_INT32: return value_of<std::int32_t>(arg);
    // Beyond 2^53 the double holds the nearest value it can represent, not the exact integer.
    case LO_INT64: return double(value_of<std::int64_t>(arg));
    case LO_FLOAT: return value_of<float>(arg);
    case LO_DOUBLE: return value_of<double>(arg);
    case LO_TRUE: return 1.0;
    case LO_FALSE: return 0.0;
    default: return std::nullopt;
    }
}

// One whole number: an int, or a float that is one (controllers send either).
std::optional<int> whole_number_of(char type, const lo_arg *arg)
{
    // number_of would turn these into 1 and 0, and a true sent to /kinewipe/motion would then pass
    // for motion 1.
    if (type == LO_TRUE || type == LO_FALSE)
        return std::nullopt;
    const std::optional<double> value = number_of(type, arg);
    // 2.0 passes as 2; 2.5, NaN and infinity are refused. The bound of a million either way keeps
    // the cast below within int.
    if (!value || !std::isfinite(*value) || std::nearbyint(*value) != *value || std::fabs(*value) >= 1e6)
        return std::nullopt;
    return int(*value);
}

QByteArray serialise(lo_message message, const char *path)
{
    size_t size = 0;
    // Given a null buffer, liblo allocates one and stores its length in size. The bytes are copied
    // into the QByteArray, so the buffer is freed here; a failure gives an empty array.
    void *data = lo_message_serialise(message, path, nullptr, &size);
    if (!data)
        return {};
    QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
    std::free(data);
    return bytes;
}

// A sender's text in an error, cut short: an answer is no larger than it needs to be.
QString shown(const QString &text)
{
    // 32 characters stay whole; 33 become the first 32 and three dots.
    return text.size() <= kShownPath ? text : text.left(kShownPath) + QStringLiteral("...");
}

OscRequest failed(const QString &error)
{
    OscRequest request;
    request.error = error;
    return request;
}

// /kinewipe/rehearsal i: 1 on, 0 off; nothing else.
std::optional<Command> rehearsal_command(const QString &path, int argc, const char *types, lo_arg **argv, QString &error)
{
    // The count is tested before types[0] and argv[0] are touched, so a message with no argument,
    // or with two, ends in the error below.
    const std::optional<int> value = argc == 1 ? whole_number_of(types[0], argv[0]) : std::nullopt;
    if (!value || (*value != 0 && *value != 1)) {
        error = QStringLiteral("%1 takes one whole number: 1 on, 0 off").arg(path);
        return std::nullopt;
    }
    return Command {.action = Action::rehearsal, .number = *value};
}

OscRequest read_message(const QByteArray &bytes)
{
    // Each path through this function leaves one outcome: an error, a subscription change, an
    // ignored release or a command. handle tests them in that order and relies on an error leaving
    // no command to carry out.
    OscRequest request;
    QByteArray copy = bytes; // liblo wants a buffer it may read in place
    int result = 0;
    Message message(lo_message_deserialise(copy.data(), size_t(copy.size()), &result));
    if (!message)
        return failed(QStringLiteral("not an OSC message (liblo error %1)").arg(result));
    // Read only once liblo has accepted the message, since that is what shows the buffer to start
    // with a terminated string.
    const QString path = QString::fromUtf8(copy.constData()); // the address comes first, NUL-terminated
    const int argc = lo_message_get_argc(message.get());
    const char *types = lo_message_get_types(message.get());
    lo_arg **argv = lo_message_get_argv(message.get());
    if (!path.startsWith(kPrefix))
        return failed(QStringLiteral("%1 is no Kinewipe address (they start with /kinewipe/)").arg(shown(path)));
    const QString name = path.mid(kPrefix.size());

    if (name == QLatin1String("subscribe") || name == QLatin1String("unsubscribe")) {
        // No argument: the state goes to the port the message came from.
        const std::optional<int> port = argc == 1 ? whole_number_of(types[0], argv[0]) : std::nullopt;
        // A port of 0, 70000 or 9000.5 is refused, as is a text. The test on argc keeps a missing
        // argument, where port is empty too, from counting as a bad one.
        if (argc > 1 || (argc == 1 && (!port || *port < 1 || *port > 65535)))
            return failed(QStringLiteral("%1 takes no argument, or the port (1-65535) to send the state to").arg(path));
        (name == QLatin1String("subscribe") ? request.subscribe : request.unsubscribe) = true;
        // A port that was given is at least 1 here, so 0 can stand for "none given", and handle
        // then uses the sender's own.
        request.reply_port = quint16(port.value_or(0));
        return request;
    }
    // The buttons: no argument, or one number: above 0 on press, 0 on release.
    const auto button = [&](Action action) {
        const std::optional<double> value = argc == 1 ? number_of(types[0], argv[0]) : std::nullopt;
        // Written as !(value >= 0) rather than value < 0 because NaN fails every comparison and is
        // refused this way too. 0.7 counts as a press, -1 as an error.
        if (argc > 1 || (argc == 1 && (!value || !(*value >= 0)))) {
            request.error = QStringLiteral("%1 takes no argument, or one number (above 0 presses, 0 releases)").arg(path);
            return;
        }
        // A controller that sends 1 on press and 0 on release would otherwise trigger the action
        // twice for one touch. The value is known to be set here, as the test above has returned
        // for an argument that is no number.
        if (argc == 1 && *value == 0) {
            request.ignored = true;
            return;
        }
        request.command = Command {.action = action};
    };
    // Fills in the number of a command whose other fields the caller has set. It checks only that
    // the number is whole and below a million in size, not that such a motion, line or scroll
    // value exists.
    const auto valued = [&](Command command) -> std::optional<Command> {
        const std::optional<int> value = argc == 1 ? whole_number_of(types[0], argv[0]) : std::nullopt;
        if (!value) {
            request.error = QStringLiteral("%1 takes one whole number").arg(path);
            return std::nullopt;
        }
        command.number = *value;
        return command;
    };
    // Names are matched exactly, case included, with the prefix already cut off. mid(7) drops
    // "scroll/"; a scroll name that scroll_named does not know fails the condition and ends in the
    // last branch as an unknown address.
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
    else if (name == QLatin1String("go"))
        button(Action::go);
    else if (name == QLatin1String("back"))
        button(Action::back);
    else if (const QStringList parts = name.split(QLatin1Char('/')); parts.size() == 3 && parts[0] == QLatin1String("cue")
                                                                     && parts[2] == QLatin1String("go")) {
        // /kinewipe/cue/12/go splits into "cue", "12" and "go". button leaves request.command
        // empty on a release or a bad argument, hence the test before the cue is written into it.
        button(Action::cue_go);
        if (request.command)
            request.command->cue = parts[1]; // checked where every remote's GO is
    }
    else if (name == QLatin1String("rehearsal"))
        request.command = rehearsal_command(path, argc, types, argv, request.error);
    else
        request.error = QStringLiteral("%1 is no Kinewipe address").arg(shown(path));
    return request;
}

// A bundle's elements in their order: "#bundle", a time tag, then each
// element's size and bytes, a message or a bundle of its own.
bool read_bundle(QByteArrayView bundle, int depth, QList<OscRequest> &requests)
{
    // Requests are appended as they are read, and those before a fault stay in the list when false
    // is returned, so the caller has to discard it. A bad message in a well-formed bundle is no
    // such fault: it becomes a request with an error of its own.
    constexpr qsizetype kHead = 16; // "#bundle\0" and the time tag
    // The length 8 is given so that the NUL after "#bundle" is compared too. A bundle of just
    // these 16 bytes is valid and yields no requests.
    if (depth > kMaxBundleDepth || bundle.size() < kHead || !bundle.startsWith(QByteArrayView("#bundle\0", 8)))
        return false;
    for (qsizetype at = kHead; at < bundle.size();) {
        if (bundle.size() - at < 4)
            return false;
        // Through quint8 first: where char is signed, a byte of 0x80 or more would otherwise
        // spread its sign over the upper bits.
        const auto byte = [&](qsizetype i) { return quint32(quint8(bundle[at + i])); };
        // OSC sizes are big-endian: the bytes 00 00 00 14 (hex) mean 20.
        const quint32 size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        at += 4;
        // Compared unsigned with what is left after the size field, so a huge value such as
        // 0xFFFFFFFC is refused before the cast below. OSC pads its elements to multiples of 4.
        if (size == 0 || size % 4 != 0 || size > quint32(bundle.size() - at))
            return false;
        const QByteArrayView element = bundle.sliced(at, qsizetype(size));
        // A message's address begins with a slash, so the first byte tells the two kinds of
        // element apart.
        if (element.startsWith('#')) {
            if (!read_bundle(element, depth + 1, requests))
                return false;
        } else {
            requests.append(read_message(element.toByteArray()));
        }
        at += qsizetype(size);
    }
    return true;
}

} // namespace

QList<OscRequest> read_osc(const QByteArray &datagram)
{
    if (!datagram.startsWith('#'))
        return {read_message(datagram)};
    // A malformed bundle is refused as a whole: the list is dropped for a single error, and the
    // well-formed commands before the fault are not carried out either.
    QList<OscRequest> requests;
    if (!read_bundle(datagram, 0, requests))
        return {failed(QStringLiteral("a malformed bundle"))};
    return requests;
}

QByteArray state_message(const session::State &state)
{
    // OSC arguments are told apart by their position, so inserting or reordering one here shifts
    // what receivers read. An entry added to kScrollParameters lengthens the message at its end,
    // if it comes last in that table.
    Message message(lo_message_new());
    const QJsonObject json = state_json(state);
    lo_message_add_int32(message.get(), state.motion_no);
    lo_message_add_int32(message.get(), state.line_a_no);
    lo_message_add_int32(message.get(), state.line_b_no);
    lo_message_add_int32(message.get(), state.running ? 1 : 0);
    // The temporary UTF-8 bytes live until the call returns, which is long enough because liblo
    // copies the string. A key missing from the JSON gives an empty text, so the later arguments
    // keep their places.
    lo_message_add_string(message.get(), json.value(QStringLiteral("next")).toString().toUtf8().constData());
    lo_message_add_string(message.get(), json.value(QStringLiteral("output")).toString().toUtf8().constData());
    lo_message_add_string(message.get(), json.value(QStringLiteral("port_state")).toString().toUtf8().constData());
    for (const motion::ScrollParameter &bar : motion::kScrollParameters)
        lo_message_add_int32(message.get(), session::scroll_value(state.scroll, bar.which));
    return serialise(message.get(), "/kinewipe/state");
}

QByteArray rehearsal_message(bool on)
{
    Message message(lo_message_new());
    lo_message_add_int32(message.get(), on ? 1 : 0);
    return serialise(message.get(), "/kinewipe/rehearsal");
}

OscRemote::OscRemote(Controls &controls, QList<QHostAddress> allowed, int subscription_ms, QObject *parent)
    : QObject(parent), m_controls(controls), m_allowed(std::move(allowed)), m_subscriptionMs(subscription_ms)
{
    // controls is held by reference and has to outlive this object. Both connections stand before
    // listenOn binds the socket, so the first datagram already finds its reader.
    connect(&m_socket, &QUdpSocket::readyRead, this, &OscRemote::readDatagrams);
    connect(&m_controls, &Controls::published, this, &OscRemote::sendState);
}

bool OscRemote::listenOn(const QHostAddress &address, quint16 port, QString &error)
{
    // Port 0 lets the system choose a free one; port() then tells which.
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
    // The tolerant comparison lets an IPv4 entry match a sender that an IPv6 socket reports in its
    // IPv4-mapped form. With an empty list nobody is heard.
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
    // readyRead is not emitted again while a datagram is waiting unread, so one signal has to
    // drain them all; a dropped datagram moves on to the next instead of returning.
    while (m_socket.hasPendingDatagrams()) {
        // One byte more than the limit is asked for, because a longer datagram is cut to the size
        // given: 4097 bytes received means too long, where a cut at 4096 would look like a message
        // that fits.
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
    // The requests of a bundle are taken in order, and one with an error does not stop those after
    // it.
    for (const OscRequest &request : read_osc(datagram)) {
        if (!request.error.isEmpty()) {
            answerError(from, request.error);
            continue;
        }
        // A subscription can name another port but not another machine: the address is the
        // sender's in either case. Errors go to `from`, the port that sent the request.
        const Peer to {from.address, request.reply_port != 0 ? request.reply_port : from.port};
        if (request.subscribe) {
            subscribe(to, from);
            continue;
        }
        if (request.unsubscribe) {
            // Address and port both have to match, so a controller that subscribed with a port
            // must name it again here. Without a match nothing happens and no answer is sent.
            m_subscribers.removeIf([&](const Subscriber &s) { return s.peer == to; });
            continue;
        }
        if (!request.command)
            continue; // a release
        const bool rehearsal = request.command->action == Action::rehearsal;
        // The captures are copies, and the QPointer turns null if this object is destroyed, so the
        // callback may run after handle has returned. self has to be tested before any member is
        // used.
        m_controls.request(*request.command, [this, from, rehearsal, self = QPointer<OscRemote>(this)](const Outcome &outcome, const QJsonObject &) {
            // Success is silent except for rehearsal; what other commands change reaches
            // subscribers through the published state.
            if (self && !outcome.error.isEmpty())
                answerError(from, outcome.error);
            else if (self && rehearsal) // the mode as it now stands, to the sender
                m_socket.writeDatagram(rehearsal_message(m_controls.session().state().rehearsal), from.address, from.port);
        });
    }
}

// A lease: the state goes to `to` on every change until it runs out, unless
// the controller subscribes again.
void OscRemote::subscribe(const Peer &to, const Peer &from)
{
    // Done before the count below, so that lapsed leases do not hold places against a new
    // subscriber.
    dropExpired();
    const auto found = std::find_if(m_subscribers.begin(), m_subscribers.end(), [&](const Subscriber &s) { return s.peer == to; });
    if (found != m_subscribers.end()) {
        // Starts a full lease from now; what was left of the old one is not added. This branch
        // comes before the limit, so a renewal succeeds even when all 16 places are taken.
        found->until.setRemainingTime(m_subscriptionMs);
    } else if (m_subscribers.size() >= kMaxSubscribers) {
        answerError(from, QStringLiteral("too many subscribers; each lasts %1 s unless renewed").arg(m_subscriptionMs / 1000));
        return;
    } else {
        m_subscribers.append({to, QDeadlineTimer(m_subscriptionMs)});
    }
    // Sent at once, so the controller need not wait for the next change to learn how things stand.
    sendStateTo(to);
}

// /kinewipe/state keeps its arguments as they were; a change of rehearsal
// goes to the subscribers as /kinewipe/rehearsal i of its own.
void OscRemote::sendRehearsal()
{
    const bool on = m_controls.session().state().rehearsal;
    // The new mode is stored even when no one is subscribed; a later subscriber is told by
    // sendStateTo instead.
    if (on == std::exchange(m_rehearsalTold, on))
        return;
    const QByteArray message = rehearsal_message(on);
    // as_const keeps the loop from detaching Qt's shared list, which would copy it.
    for (const Subscriber &subscriber : std::as_const(m_subscribers))
        m_socket.writeDatagram(message, subscriber.peer.address, subscriber.peer.port);
}

void OscRemote::dropExpired()
{
    m_subscribers.removeIf([](const Subscriber &s) { return s.until.hasExpired(); });
}

void OscRemote::answerError(const Peer &to, const QString &message)
{
    Message reply(lo_message_new());
    lo_message_add_string(reply.get(), message.toUtf8().constData());
    m_socket.writeDatagram(serialise(reply.get(), "/kinewipe/error"), to.address, to.port);
}

void OscRemote::sendStateTo(const Peer &to)
{
    const session::State &now = m_controls.session().state();
    m_socket.writeDatagram(state_message(now), to.address, to.port);
    if (!now.rehearsal_port.isEmpty()) // a program that can rehearse tells whether it does
        m_socket.writeDatagram(rehearsal_message(now.rehearsal), to.address, to.port);
}

void OscRemote::sendState()
{
    dropExpired();
    // Comes before the return below so that m_rehearsalTold keeps up with the mode while nobody is
    // subscribed.
    sendRehearsal();
    if (m_subscribers.isEmpty())
        return;
    const QByteArray state = state_message(m_controls.session().state());
    // Comparing serialised bytes leaves out a publication that alters nothing the message carries.
    if (state == m_lastState)
        return;
    m_lastState = state;
    for (const Subscriber &subscriber : std::as_const(m_subscribers))
        m_socket.writeDatagram(state, subscriber.peer.address, subscriber.peer.port);
}

} // namespace remote
