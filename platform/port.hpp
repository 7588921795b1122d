#pragma once
// One line to a unit, whatever carries it: a serial device, a raw TCP stream,
// Telnet with RFC 2217, or any backend added later. Nothing here waits.
//
// A port moves whole packets. A packet is the bytes up to and including the
// packet end byte; it is taken into the transmit queue whole or not at all,
// and reaches the line whole or not at all: the line holds the bytes of at
// most one packet that it has not taken yet, so that a close only ever has
// that one packet to finish, and withdraws every other.
//
// Failures are data (PortFailure): what happened, decided here once; how to
// say it to a person is the panel's business.

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

namespace platform {

enum class PortCause {
    none,
    // The name cannot be opened as a serial port.
    no_such_device,
    not_a_terminal,    // a device (or a fifo, a socket) that is no terminal, or the multiplexer that makes them
    folder,
    regular_file,
    own_terminal,      // a terminal of this computer's own: the one the program runs in, the console
    busy,              // another program holds it
    permission_denied, // this user may not open it (see PortFailure::group)
    // A network port that cannot be reached.
    host_not_found,    // no such host, or no usable address at all
    connection_refused,
    timed_out,         // no answer while connecting
    // An open port that went away.
    unplugged,         // the device is gone or hung up under us
    closed_by_far_end, // the program or server at the far end closed its side
    protocol_failure,  // the far end does not speak the line's protocol (Telnet that never settles)
};

// Whether a cause ends an open port rather than preventing its opening.
bool is_loss(PortCause cause);

struct PortFailure {
    PortCause cause = PortCause::none;
    QString device;      // what was opened: a device's path, or the network address
    QString group;       // permission_denied: the group the device belongs to
    bool roots_group = false; // permission_denied: that group is root's own
    QString usb_ids;     // permission_denied: "vendor:product" of a USB adapter, or empty
    QString kernel_name; // permission_denied: the device's own name behind any links ("ttyUSB0")
};

// The settings of the serial line at the far end of a port.
struct LineSettings {
    std::int32_t baud_rate = 9600;
    char parity = 'N';  // N, E, O, M or S
    int data_bits = 8;  // 5 to 8
    int stop_bits = 1;  // 1 or 2 (3 stands for one and a half)
};

struct PortOptions {
    int receive_queue = 2000;  // received bytes held between reads
    int transmit_queue = 1000; // bytes held that the line has not taken yet
    std::uint8_t packet_end = 0xFF;
    int longest_packet = 16;   // no packet is longer: room for it is what a packet needs to be taken
};

class Port {
public:
    explicit Port(const QString &name, const PortOptions &options);
    // Closes the device or socket.
    virtual ~Port();
    Port(const Port &) = delete;
    Port &operator=(const Port &) = delete;

    // The name it was opened by.
    const QString &name() const { return m_name; }

    // Queues bytes for sending: `size` when taken, 0 when the packet they
    // belong to is dropped whole (no room for it when it began), negative when
    // the port is lost. Never waits.
    int write(const char *data, int size);
    // Bytes queued that the line has not taken yet.
    int transmitQueueLength() const;

    // At most `size` received bytes: the count, 0 when none is waiting, negative when lost.
    virtual int read(char *buffer, int size) = 0;
    // How many received bytes wait to be read (what the system holds included).
    virtual int receiveQueueLength() = 0;

    virtual LineSettings lineSettings() const = 0;
    virtual bool setLineSettings(const LineSettings &settings) = 0;

    // Ends the port's use: every packet not yet begun on the line is
    // withdrawn. True when it is done with now (the device or socket closes
    // with the object); false when the line holds a packet it has begun,
    // which the port finishes on its own first (finished() then turns true).
    bool close();
    bool finished() const { return m_finished; }
    // Taken up again by a new open of the same name while it finishes: the
    // rest of the packet goes first, and stale input is thrown away.
    void reopen();

    bool isLost() const { return m_failure.cause != PortCause::none; }
    const PortFailure &failure() const { return m_failure; }
    // Told once, when the port is lost after it opened (not after close()).
    void setFailureListener(std::function<void(const PortFailure &)> listener);
    // Told once the port has closed for good after a close() that had to finish a packet.
    void setFinishedListener(std::function<void()> listener);

protected:
    // For the backends.
    // Bytes handed to the line that it has not passed on yet (a library's
    // write buffer; 0 where the backend writes straight to the system).
    virtual qint64 lineBuffered() const = 0;
    // Hands bytes to the line, and on to the system as far as it takes them now.
    virtual void handToLine(const QByteArray &bytes) = 0;
    // Passes what the line holds on to the system, as far as it takes it now.
    virtual void flushLine() {}
    // Whether the line takes bytes now (a connection may still be coming up).
    virtual bool lineReady() const { return true; }
    // The bytes of data as the line carries them (Telnet doubles 0xFF), and
    // how many times longer than the data they may be.
    virtual QByteArray encoded(const char *data, int size) const { return QByteArray(data, size); }
    virtual int wireFactor() const { return 1; }
    // Throws away what has been received.
    virtual void discardInput() = 0;

    // The backend's news: the line took bytes, or became ready.
    void lineMoved();
    // The backend's own bytes (Telnet's answers): a unit of their own between
    // packets, counted against the transmit queue. False when there is no room.
    bool queueControl(const QByteArray &bytes);
    // The port is lost: queued bytes are thrown away, reads and writes fail
    // from here on, and the listener is told (unless the port was closed).
    void fail(PortFailure failure);

    const PortOptions &options() const { return m_options; }
    bool closing() const { return m_closing; }

private:
    struct Unit {
        QByteArray bytes;    // as the line carries them
        bool complete = true; // a packet whose end byte has come
    };
    void feed();
    void finish();

    QString m_name;
    PortOptions m_options;
    std::deque<Unit> m_queue;       // units not yet handed to the line, oldest first
    qint64 m_queuedBytes = 0;
    bool m_openInLine = false;      // the line holds the start of a packet whose end has not come
    qint64 m_lineUnitBytes = 0;     // bytes of the unit the line holds, handed so far
    bool m_inPacket = false;        // the caller is in the middle of a packet
    int m_packetBytes = 0;          // ... of which it has written this many
    bool m_dropping = false;        // ... which is being dropped whole
    bool m_feeding = false;
    bool m_closing = false;
    bool m_finished = false;
    PortFailure m_failure;
    std::function<void(const PortFailure &)> m_failureListener;
    std::function<void()> m_finishedListener;
};

} // namespace platform
