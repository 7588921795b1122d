#pragma once
// The OSC remote over UDP: /kinewipe/standby, /kinewipe/start,
// /kinewipe/stop, /kinewipe/motion i, /kinewipe/line/a i, /kinewipe/line/b i,
// /kinewipe/scroll/<name> i, the show's /kinewipe/go, /kinewipe/back and
// /kinewipe/cue/<number>/go, /kinewipe/rehearsal i (1 on, 0 off: answered
// with /kinewipe/rehearsal i as it then stands), alone or in bundles, and
// /kinewipe/subscribe [i PORT], after which the sender (at PORT, else at the
// port it sent from) gets /kinewipe/state on every change, and
// /kinewipe/rehearsal i on every switch, for as long as its lease runs.
// Messages are read and written with liblo; the socket is a QUdpSocket
// bound to the address asked for (liblo's own server binds every
// interface), so the Qt event loop watches it.

#include "remote/controls.hpp"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include <optional>

namespace remote {

// A subscription lasts this long unless the controller subscribes again.
inline constexpr int kSubscriptionMs = 60000;

class OscRemote : public QObject {
    Q_OBJECT
public:
    // On a loopback address only local senders exist; elsewhere only the
    // senders in `allowed` are heard, the rest are dropped without an answer.
    OscRemote(Controls &controls, QList<QHostAddress> allowed, int subscription_ms = kSubscriptionMs,
              QObject *parent = nullptr);

    bool listenOn(const QHostAddress &address, quint16 port, QString &error);
    quint16 port() const { return m_socket.localPort(); }

private:
    struct Peer {
        QHostAddress address;
        quint16 port = 0;
        bool operator==(const Peer &) const = default;
    };
    struct Subscriber {
        Peer peer;
        QDeadlineTimer until;
    };

    void readDatagrams();
    void handle(const QByteArray &datagram, const Peer &from);
    void subscribe(const Peer &to, const Peer &from);
    void answerError(const Peer &to, const QString &message);
    void sendState();
    void sendStateTo(const Peer &to);
    void sendRehearsal();
    void dropExpired();
    bool heard(const QHostAddress &sender) const;

    Controls &m_controls;
    QList<QHostAddress> m_allowed;
    int m_subscriptionMs;
    QUdpSocket m_socket;
    QList<Subscriber> m_subscribers;
    QByteArray m_lastState;
    bool m_rehearsalTold = false; // the mode the subscribers were last told
};

// What one OSC message asks for, or what is wrong with it. Subscribing is
// not a command: `subscribe` or `unsubscribe` is set instead, with the port
// the state goes to (0: the sender's own).
struct OscRequest {
    std::optional<Command> command;
    bool subscribe = false;
    bool unsubscribe = false;
    quint16 reply_port = 0;
    bool ignored = false; // a button's release (an argument of 0)
    QString error;
};

// The messages of a datagram, a bundle's in their order (their time tags are
// not waited for).
QList<OscRequest> read_osc(const QByteArray &datagram);

// Whether a sender is heard by a socket bound to `local`: on loopback every
// (necessarily local) sender, elsewhere only the allowed ones.
bool osc_sender_heard(const QHostAddress &local, const QHostAddress &sender, const QList<QHostAddress> &allowed);

// The state as an OSC message (/kinewipe/state ...), serialised.
QByteArray state_message(const session::State &state);

} // namespace remote
