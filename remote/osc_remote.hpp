#pragma once
// The OSC remote over UDP: /kinewipe/standby, /kinewipe/start,
// /kinewipe/stop, /kinewipe/motion i, /kinewipe/line/a i, /kinewipe/line/b i,
// /kinewipe/scroll/<name> i, and /kinewipe/subscribe, after which the sender
// gets /kinewipe/state on every change. Messages are read and written with
// liblo; the socket is a QUdpSocket bound to the address asked for (liblo's
// own server binds every interface), so the Qt event loop watches it.

#include "remote/controls.hpp"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include <optional>

namespace remote {

class OscRemote : public QObject {
    Q_OBJECT
public:
    // On a loopback address only local senders exist; elsewhere only the
    // senders in `allowed` are heard, the rest are dropped without an answer.
    OscRemote(Controls &controls, QList<QHostAddress> allowed, QObject *parent = nullptr);

    bool listenOn(const QHostAddress &address, quint16 port, QString &error);
    quint16 port() const { return m_socket.localPort(); }

private:
    struct Peer {
        QHostAddress address;
        quint16 port = 0;
        bool operator==(const Peer &) const = default;
    };

    void readDatagrams();
    void handle(const QByteArray &datagram, const Peer &from);
    void answerError(const Peer &to, const QString &message);
    void sendState();
    void sendStateTo(const Peer &to);
    bool heard(const QHostAddress &sender) const;

    Controls &m_controls;
    QList<QHostAddress> m_allowed;
    QUdpSocket m_socket;
    QList<Peer> m_subscribers;
    QByteArray m_lastState;
};

// Turns an OSC datagram into a command, or says what is wrong with it.
// Subscribe is not a command: `subscribe` is set instead.
struct OscRequest {
    std::optional<Command> command;
    bool subscribe = false;
    bool unsubscribe = false;
    bool ignored = false; // a button's release (an argument of 0)
    QString error;
};
OscRequest read_osc(const QByteArray &datagram);

// Whether a sender is heard by a socket bound to `local`: on loopback every
// (necessarily local) sender, elsewhere only the allowed ones.
bool osc_sender_heard(const QHostAddress &local, const QHostAddress &sender, const QList<QHostAddress> &allowed);

// The state as an OSC message (/kinewipe/state ...), serialised.
QByteArray state_message(const session::State &state);

} // namespace remote
