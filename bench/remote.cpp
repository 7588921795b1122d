// Figures 7, 8 and 9: STOP from the remote (HTTP and OSC) against the click
// on STOP!, what a serial server in the way (ser2net) costs each step and a
// whole motion, and what a hundred event streams watching cost a run.
#include "bench/figures.hpp"
#include "bench/stop_probe.hpp"

#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"
#include "serial/link.hpp"
#include "session/session.hpp"
#include "sim/engine.hpp"
#include "sim/virtual_unit.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/support/resident.hpp"
#include "tests/support/ser2net.hpp"
#include "ui/form1.hpp"

#include <QPushButton>
#include <QTest>

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <atomic>
#include <memory>
#include <set>
#include <cmath>
#include <thread>
#include <unistd.h>

namespace bench {
namespace {

using namespace std::chrono_literals;

// One trial per way and phase, so trials() loops 3 * kTrials = 15 times and `trial / 3` runs from
// 0 to 4 for each way.
constexpr int kTrials = 5; // of each kind
constexpr int kRotationMotion = 10;
// Multiplied by `trial / 3`, this puts the stops 0, 5, 10, 15 and 20 ms after the packet they wait
// for, so that they don't all fall at the same point of a step.
constexpr std::chrono::microseconds kPhaseStep {5'000};

// trials() casts `trial % 3` to this, so there must be exactly three ways, numbered from 0;
// Latencies::of() has to know each of them too.
enum class Way { click, http, osc };

// A difference with its sign: +12, −7.
QString difference(double us) { return (us < 0 ? QStringLiteral("−") : QStringLiteral("+")) + fixed(std::abs(us), 0); }

// A plain client socket to 127.0.0.1:port, connected before the trial.
int client_socket(int type, quint16 port)
{
    // `type` is SOCK_STREAM or SOCK_DGRAM. Connecting a datagram socket sends nothing: it only
    // fixes the peer, so that the caller can use plain send() for both kinds.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The failed-socket test comes first, so connect() never sees a negative descriptor. On
    // failure the caller gets -1 and has nothing to close; on success it owns the descriptor.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Without this, Nagle's algorithm may hold a small write back while earlier data is
    // unacknowledged, and that wait would be counted as latency. Datagrams have no such delay.
    const int on = 1;
    if (type == SOCK_STREAM)
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Both the number of streams opened and the divisor for the memory per stream.
constexpr int kWatchers = 100;

// Event stream clients on a thread of their own, as a gallery's screens
// would be: each reads all it is sent and answers the server's pings.
class Watchers {
public:
    // They connect from their thread: the server accepts them meanwhile.
    Watchers(quint16 port, int count)
    {
        // The thread first connects every client, then reads until told to stop. The server
        // answers from the event loop of the thread that made it, so whoever creates Watchers must
        // keep that loop running (QTest::qWait) until watching() has risen.
        m_thread = std::thread([this, port, count] {
            const QByteArray upgrade = "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                                       + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
            for (int i = 0; i < count; ++i) {
                const int fd = client_socket(SOCK_STREAM, port);
                // A client that can't connect, or whose request isn't sent whole, is left out and
                // not retried. watching() may then stay below `count`, which is why the callers
                // limit their wait.
                if (fd < 0 || ::send(fd, upgrade.constData(), size_t(upgrade.size()), MSG_NOSIGNAL) != upgrade.size()) {
                    if (fd >= 0)
                        ::close(fd);
                    continue;
                }
                // The list is complete before read() starts and doesn't change after that; read()
                // relies on it to match clients to poll entries by index.
                m_clients.push_back({fd, {}, false});
            }
            read();
        });
    }
    ~Watchers()
    {
        // The order matters: the flag ends the loop, the join makes sure the thread no longer uses
        // the sockets, and only then are they closed. The flag is looked at only in read(), so a
        // destructor called early waits for the connecting to finish.
        m_stop = true;
        m_thread.join();
        for (const Client &client : m_clients)
            ::close(client.fd);
    }
    // How many have had their first state.
    int watching() const { return m_watching; }

private:
    // `in` holds bytes received but not yet parsed, since a read can end in the middle of a header
    // or a frame. `upgraded` turns true once the HTTP answer has been cut off the front.
    struct Client {
        int fd;
        QByteArray in;
        bool upgraded;
    };

    void read()
    {
        // Entry i belongs to m_clients[i]. A closed client keeps its place with descriptor -1, so
        // the indices stay matched, and its real descriptor stays in m_clients for the destructor
        // to close.
        std::vector<pollfd> fds;
        for (const Client &client : m_clients)
            fds.push_back({client.fd, POLLIN, 0});
        char buffer[4096];
        while (!m_stop) {
            // The 50 ms limit lets the loop notice m_stop when no stream has anything to say; a
            // timeout or an interrupted poll just goes round again.
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                // This doesn't stall the other clients, as poll has reported something to read. At
                // most 4096 bytes are taken a turn; any more makes the next poll return at once.
                const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n > 0)
                    take(m_clients[i], QByteArray(buffer, qsizetype(n)));
                else
                    fds[i].fd = -1; // closed: poll leaves it out
            }
        }
    }

    // The server's frames (never masked, lengths under 64 KiB here).
    void take(Client &client, const QByteArray &bytes)
    {
        client.in += bytes;
        if (!client.upgraded) {
            // The HTTP answer ends at the first blank line. What follows it in the same read is
            // already the start of the frames, so only `end + 4` bytes are dropped.
            const qsizetype end = client.in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            client.in.remove(0, end + 4);
            client.upgraded = true;
        }
        // Takes off as many whole frames as have arrived. An incomplete one stays in `in`, and
        // parsing starts again at its first byte when more comes.
        while (client.in.size() >= 2) {
            const quint8 opcode = quint8(client.in[0]) & 0x0F;
            // The low seven bits are the length itself up to 125; 126 means that two more bytes
            // hold it, high byte first. For 81 7E 01 2C the length is 1 << 8 | 0x2C = 300 and the
            // head 4, so the frame is complete at 304 bytes.
            qsizetype length = quint8(client.in[1]) & 0x7F, head = 2;
            if (length == 126) {
                if (client.in.size() < 4)
                    return;
                length = qsizetype(quint8(client.in[2])) << 8 | quint8(client.in[3]);
                head = 4;
            }
            if (client.in.size() < head + length)
                return;
            // Text frames carry the state. insert() reports true only the first time a descriptor
            // is added, so a client counts once however many states it is sent.
            if (opcode == 0x1 && m_seen.insert(client.fd).second)
                ++m_watching;
            if (opcode == 0x9) { // a ping: its pong, masked with a zero key
                // A pong returns the ping's own payload. WebSocket limits control frames to 125
                // bytes, so the length fits beside the mask bit in one byte: a 4-byte ping gives
                // 0x84. Frames from a client have to be masked, hence the four key bytes before
                // the payload.
                QByteArray pong;
                pong += char(0x8A);
                pong += char(0x80 | length);
                pong += QByteArray(4, '\0') + client.in.mid(head, length);
                ::send(client.fd, pong.constData(), size_t(pong.size()), MSG_NOSIGNAL);
            }
            client.in.remove(0, head + length);
        }
    }

    // m_clients and m_seen belong to the thread until it is joined, so they need no lock. The two
    // atomics are what both threads touch: m_watching is written by the reader, m_stop by the
    // destructor.
    std::vector<Client> m_clients;
    std::set<int> m_seen;
    std::atomic<int> m_watching = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Microseconds from stop to closing packet, one entry for each trial that saw the packet; the
// three lists can therefore differ in length.
struct Latencies {
    std::vector<double> click, http, osc;
    std::vector<double> &of(Way way) { return way == Way::click ? click : way == Way::http ? http : osc; }
};

// Rotation runs on the real panel (with `watcher_count` event streams
// watching); while each runs, another thread stops it:
// by clicking STOP! (press and release posted at once), by POST /api/stop on
// a connection opened beforehand, or by an OSC /kinewipe/stop datagram. The
// time runs from that moment to the closing packet's first byte at the unit.
Latencies trials(sim::VirtualUnit &unit, QString &problem, int watcher_count = 0)
{
    // The form and the remotes hold on to what is declared above them, so this order also gives
    // the right order of destruction: remotes, then controls, form and session.
    session::Session session(unit.devicePath());
    ui::Form1 form(session);
    remote::Controls controls(session);
    remote::HttpRemote http(controls, QByteArray());
    remote::OscRemote osc(controls, {});
    QString error;
    // Port 0 lets the system choose a free port, read back through port(). If either remote fails
    // to listen, no trial is run and the result is empty, with the reason in `problem`.
    if (!http.listenOn(QHostAddress::LocalHost, 0, error) || !osc.listenOn(QHostAddress::LocalHost, 0, error)) {
        problem = error;
        return {};
    }
    // Made after listenOn(), as the port is unknown before, and declared after `http`, so the
    // clients are gone before the server is destroyed.
    const auto watchers = watcher_count > 0 ? std::make_unique<Watchers>(http.port(), watcher_count) : nullptr;
    // Waits at most 500 × 10 ms = 5 s. qWait runs the event loop, without which the server here
    // could not answer the streams; the trials go ahead even if some never got their state.
    for (int i = 0; i < 500 && watchers && watchers->watching() < watcher_count; ++i)
        QTest::qWait(10);
    form.Form_Load();
    unit.waitForQuiet(50ms, 5s);
    form.Command2[kRotationMotion]->click();
    const QByteArray head = closing_head();
    // The click, the request and the datagram are prepared once, before the trials, so that only
    // the sending falls within the measured time.
    const Click stop(form.cmd_inf);
    const QByteArray request = "POST /api/stop HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(http.port()) + "\r\nContent-Length: 0\r\n\r\n";
    const QByteArray datagram = test_remote::osc_datagram(QStringLiteral("/kinewipe/stop"), {});

    Latencies latencies;
    // The ways take turns, so a slow change in the machine's load touches all three alike. Trial
    // 7, for instance, is Way(1), http, in phase 7 / 3 = 2: it waits for 6 packets and then 10 ms.
    for (int trial = 0; trial < 3 * kTrials; ++trial) {
        const Way way = Way(trial % 3);
        form.Command1->click();
        // Packets still on their way must arrive before the log is cleared; otherwise they would
        // count towards the stopper's packet wait in the new run.
        unit.waitForQuiet(50ms, 5s);
        unit.clearLog();
        // Opened before the motion starts, so the TCP handshake is no part of the latency. A click
        // needs no socket and gets -1, which the close below skips.
        const int fd = way == Way::http ? client_socket(SOCK_STREAM, http.port())
                       : way == Way::osc ? client_socket(SOCK_DGRAM, osc.port())
                                         : -1;
        // Written by the stopper and read here only after join(), which is what makes the plain
        // variable sound to share.
        Time sent {};
        std::thread stopper([&] {
            // Waits until the run is under way, for 4 to 8 packets depending on the phase, then
            // shifts the moment by the phase's share of a step.
            unit.waitForPackets(quint64(4 + trial / 3), 10s);
            std::this_thread::sleep_for(kPhaseStep * (trial / 3));
            // Taken from the unit's clock, the one the arrival times are compared with, and just
            // before sending, so that the cost of the send itself is included.
            sent = unit.now();
            if (way == Way::click) {
                stop.press();
                stop.release();
            } else if (way == Way::http) {
                [[maybe_unused]] const ssize_t n = ::send(fd, request.constData(), size_t(request.size()), 0);
            } else {
                [[maybe_unused]] const ssize_t n = ::send(fd, datagram.constData(), size_t(datagram.size()), 0);
            }
        });
        // The stopper is already waiting when this starts the run, so it can't miss the packets it
        // counts.
        form.cmd_start->click();
        stopper.join();
        // Lets the closing packet and whatever follows it reach the log before the log is
        // searched.
        unit.waitForQuiet(50ms, 5s);
        if (fd >= 0)
            ::close(fd);
        // The search starts from `sent`. A trial without a closing packet adds no latency, so the
        // median rests on fewer values, and `problem` names the last such trial.
        if (const auto closing = first_arrival(unit.received(), unit.receivedTimes(), head, sent))
            latencies.of(way).push_back(to_us(*closing - sent));
        else
            problem = QStringLiteral("no closing packet after STOP in trial %1").arg(trial + 1);
    }
    form.close(); // closes the port
    return latencies;
}

// The per-step gaps of a Rotation run on an instant unit reached at `port`.
std::vector<double> step_gaps(sim::VirtualUnit &unit, const QString &port)
{
    connect_to(port);
    // A stop left over from an earlier run must not carry over into this one.
    serial::stop_flag = 0;
    const Recording run = record_motion(unit, kRotationMotion);
    disconnect();
    // Each packet is taken as a step of its own. The gaps lie between steps, so a run of 40
    // packets gives 39 of them, which is why the figure's note adds one to get the steps.
    const auto packets = int(split_packets(run.bytes).size());
    std::vector<double> gaps;
    collect_gaps(sim::Timing::Instant, run, one_packet_steps(packets), gaps);
    return gaps;
}

// Motion 10 on `unit` reached at `port`: from its first packet reaching the
// unit to the unit's last reply, in ms; the median of a few runs.
double motion_duration_ms(sim::VirtualUnit &unit, const QString &port)
{
    // An odd number, so the median is the duration of one run and a single slow run doesn't move
    // it.
    constexpr int kRuns = 3;
    connect_to(port);
    std::vector<double> durations;
    for (int run = 0; run < kRuns; ++run) {
        serial::stop_flag = 0;
        const Recording r = record_motion(unit, kRotationMotion);
        // The end is worked out, not observed: the schedule says when the unit's last reply is
        // due, given when the packets arrived. The reply's way back to the panel after that is not
        // in the duration.
        const auto schedule = sim::reply_schedule(sim::Timing::Unit, r.bytes, r.arrivals);
        // front() and back() need at least one element; a run that recorded nothing is left out,
        // and if all are, the function returns 0.
        if (!r.arrivals.empty() && !schedule.empty())
            durations.push_back(to_ms(schedule.back().due - r.arrivals.front()));
    }
    disconnect();
    return durations.empty() ? 0 : quantile(durations, 0.5);
}

// The same through ser2net in front of the unit's pty, with `chardelay: false`.
double through_ser2net_ms(sim::VirtualUnit &unit, test_support::Ser2net::Accepter accepter, const QString &tcp_options,
                          QString &problem)
{
    test_support::Ser2net server(unit.devicePath(), accepter, QStringLiteral("9600n81"), {QStringLiteral("chardelay: false")});
    // Set before start(), as these options belong to the accepter the server is started with.
    server.setTcpOptions(tcp_options);
    if (!server.start()) {
        // The 0 is no measurement: the caller has to look at `problem` before using any duration.
        problem = QStringLiteral("ser2net did not start: ") + server.output();
        return 0;
    }
    const double ms = motion_duration_ms(unit, server.url());
    // Frees the unit's pty for the next server; motion_duration_ms() has already disconnected by
    // then.
    server.kill();
    return ms;
}

} // namespace

Row remote_stop_latency()
{
    const QString figure = QStringLiteral("7. Remote STOP latency: median / max");
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Unit});
    if (!unit.start())
        return {figure, unit.errorString(), {}, {}, {}, {}};
    QString problem;
    // A problem in some trials doesn't drop the row: the figures come from the trials that worked,
    // and the problem is added to the notes.
    const Latencies l = trials(unit, problem);
    const double click = quantile(l.click, 0.5);
    const double http = quantile(l.http, 0.5);
    const double osc = quantile(l.osc, 0.5);
    QStringList notes {
        QStringLiteral("%1 Rotation runs (motion 10, `unit` timing) on an offscreen `ui::Form1` with the HTTP and "
                       "OSC remote in the same process, each stopped at a different point of a step: by POST "
                       "/api/stop on a connection opened beforehand, by an OSC /kinewipe/stop datagram, or by "
                       "STOP! pressed and released at once (posted from another thread). From the moment the "
                       "request is sent to the closing packet's first byte at the unit.")
            .arg(l.click.size() + l.http.size() + l.osc.size()),
        QStringLiteral("Max: HTTP %1 µs, OSC %2 µs, click %3 µs. The goal: within 1 ms of the click.")
            .arg(fixed(quantile(l.http, 1.0), 0), fixed(quantile(l.osc, 1.0), 0), fixed(quantile(l.click, 1.0), 0)),
    };
    if (!problem.isEmpty())
        notes << problem + QLatin1Char('.');
    // The fourth column is a difference of medians, not a ratio: HTTP at 420 µs against a click at
    // 300 µs shows as +120.
    return {figure,
            QStringLiteral("HTTP %1 µs, OSC %2 µs").arg(fixed(http, 0), fixed(osc, 0)),
            QStringLiteral("%1 µs (click on STOP!)").arg(fixed(click, 0)),
            QStringLiteral("%1 / %2 µs").arg(difference(http - click), difference(osc - click)),
            QStringLiteral("≤ click + 1 ms"),
            notes};
}

// Two set-ups in turn: an instant unit for step times and memory, where the controller's own time
// isn't hidden by the wire, then a unit with real timing for STOP, which needs a motion long
// enough to be interrupted.
std::vector<Row> watched_runs()
{
    const QString steps_figure = QStringLiteral("9. %1 watchers: per-step time, Rotation: median").arg(kWatchers);
    const QString memory_figure = QStringLiteral("9. %1 watchers: memory per event stream").arg(kWatchers);
    const QString stop_figure = QStringLiteral("9. %1 watchers: STOP by HTTP: median").arg(kWatchers);
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Instant});
    if (!unit.start())
        return {{steps_figure, unit.errorString(), {}, {}, {}, {}}};

    std::vector<double> alone, watched;
    qint64 per_stream = 0;
    int watching = 0;
    {
        // The block ends the session, form and server before the instant unit they use is stopped.
        session::Session session(unit.devicePath());
        ui::Form1 form(session);
        remote::Controls controls(session);
        remote::HttpRemote http(controls, QByteArray());
        QString error;
        if (!http.listenOn(QHostAddress::LocalHost, 0, error))
            return {{steps_figure, error, {}, {}, {}, {}}};
        form.Form_Load();
        unit.waitForQuiet(50ms, 5s);
        form.Command2[kRotationMotion]->click();
        // One full run from a cleared log, its gaps added to those already in `gaps`; the
        // recording is put together from the unit's own log of bytes and times.
        const auto run = [&](std::vector<double> &gaps) {
            form.Command1->click();
            unit.waitForQuiet(30ms, 5s);
            unit.clearLog();
            form.cmd_start->click();
            unit.waitForQuiet(30ms, 5s);
            const Recording r {unit.received(), unit.receivedTimes(), {}, unit.sentTimes()};
            collect_gaps(sim::Timing::Instant, r, one_packet_steps(int(split_packets(r.bytes).size())), gaps);
        };
        constexpr int kRounds = 6;
        // Runs without and with watchers alternate, so that drift over the rounds affects both
        // medians alike.
        for (int round = 0; round < kRounds; ++round) {
            run(alone);
            const qint64 before = test_support::resident_bytes();
            // Lives for one round only: the clients close at the end of the loop body, before the
            // next round's run alone.
            Watchers watchers(http.port(), kWatchers);
            for (int i = 0; i < 500 && watchers.watching() < kWatchers; ++i)
                QTest::qWait(10);
            // Keeps the lowest count of the rounds, 0 standing for none yet: counts of 100, 98 and
            // 100 end as 98.
            watching = std::min(watching == 0 ? kWatchers : watching, watchers.watching());
            run(watched);
            // Only the first round tells: memory freed when its streams close may stay with the
            // process and be used again, so later rounds could show too little growth.
            if (round == 0)
                per_stream = (test_support::resident_bytes() - before) / kWatchers;
        }
        form.close();
    }

    unit.stop();
    sim::VirtualUnit paced(sim::Options {.timing = sim::Timing::Unit});
    if (!paced.start())
        return {{steps_figure, paced.errorString(), {}, {}, {}, {}}};
    QString problem;
    // trials() builds its own form and remotes on this unit. It runs the OSC trials as well, but
    // the row takes only the click and HTTP.
    const Latencies l = trials(paced, problem, kWatchers);
    const double a = quantile(alone, 0.5), w = quantile(watched, 0.5);
    const double click = quantile(l.click, 0.5), stop = quantile(l.http, 0.5);
    QStringList stop_notes {QStringLiteral("As figure 7, with %1 event streams open and reading: %2 Rotation runs stopped by POST "
                                           "/api/stop, %3 by a click. Max: HTTP %4 µs, click %5 µs.")
                                .arg(kWatchers)
                                .arg(l.http.size())
                                .arg(l.click.size())
                                .arg(fixed(quantile(l.http, 1.0), 0), fixed(quantile(l.click, 1.0), 0))};
    if (!problem.isEmpty())
        stop_notes << problem + QLatin1Char('.');
    return {
        {steps_figure, QStringLiteral("%1 µs").arg(fixed(w, 1)), QStringLiteral("%1 µs (no event stream)").arg(fixed(a, 1)),
         times(w / a), QStringLiteral("≤ ×1.05"),
         {QStringLiteral("Motion 10 on the offscreen panel and an `instant` unit, the HTTP remote in the same process, "
                         "runs in turn alone and with %1 WebSocket clients on a thread of their own reading every "
                         "state (%2 had their first state each time); %3 and %4 step gaps, measured as figure 2.")
              .arg(kWatchers)
              .arg(watching)
              .arg(alone.size())
              .arg(watched.size())}},
        {memory_figure, QStringLiteral("%1 KiB").arg(fixed(double(per_stream) / 1024, 1)), QStringLiteral("-"),
         QStringLiteral("-"), QStringLiteral("-"),
         {QStringLiteral("The process's resident memory after a run with %1 streams, less before they opened, per "
                         "stream; the clients' own side is in the same process and counted too. Each stream may "
                         "leave at most 256 KiB unread before it is closed.")
              .arg(kWatchers)}},
        {stop_figure, QStringLiteral("HTTP %1 µs").arg(fixed(stop, 0)), QStringLiteral("%1 µs (click on STOP!)").arg(fixed(click, 0)),
         difference(stop - click), QStringLiteral("≤ click + 1 ms"), stop_notes},
    };
}

Row ser2net_step_overhead()
{
    const QString figure = QStringLiteral("8. Per-step time through ser2net: median");
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Instant});
    if (!unit.start())
        return {figure, unit.errorString(), {}, {}, {}, {}};
    // The baseline, taken before any ser2net has the pty open.
    const std::vector<double> local = step_gaps(unit, unit.devicePath());
    // Both servers are set up for the same pty but run one after the other: `raw` is killed before
    // `telnet` starts, so they never compete for the unit's replies.
    test_support::Ser2net raw(unit.devicePath(), test_support::Ser2net::Accepter::raw);
    test_support::Ser2net telnet(unit.devicePath(), test_support::Ser2net::Accepter::rfc2217);
    if (!raw.start())
        return {figure, QStringLiteral("ser2net did not start: ") + raw.output(), {}, {}, {}, {}};
    const std::vector<double> through_raw = step_gaps(unit, raw.url());
    raw.kill();
    if (!telnet.start())
        return {figure, QStringLiteral("ser2net did not start: ") + telnet.output(), {}, {}, {}, {}};
    const std::vector<double> through_telnet = step_gaps(unit, telnet.url());
    telnet.kill();
    test_support::Ser2net prompt(unit.devicePath(), test_support::Ser2net::Accepter::raw, QStringLiteral("9600n81"),
                                 {QStringLiteral("chardelay: false")});
    // This run serves only the last note, so if the server doesn't start the row is still
    // returned, unlike with the two before it.
    const std::vector<double> through_prompt = prompt.start() ? step_gaps(unit, prompt.url()) : std::vector<double> {};
    prompt.kill();
    const double l = quantile(local, 0.5), r = quantile(through_raw, 0.5), t = quantile(through_telnet, 0.5);
    return {figure,
            QStringLiteral("tcp:// %1 µs, rfc2217:// %2 µs").arg(fixed(r, 0), fixed(t, 0)),
            QStringLiteral("%1 µs (the same unit's pty)").arg(fixed(l, 0)),
            QStringLiteral("%1 / %2 µs").arg(difference(r - l), difference(t - l)),
            QStringLiteral("-"),
            {QStringLiteral("Motion 10 on an instant virtual unit (no wire, no fields), %1 steps a run: from the unit "
                            "writing a step's last reply byte to the next step's first byte arriving, that is the "
                            "line both ways and the controller. Through Debian's ser2net 4.3 on 127.0.0.1 (raw and "
                            "telnet(rfc2217) accepters) in front of the unit's pty, against the pty opened directly.")
                 .arg(local.size() + 1),
             QStringLiteral("Most of it is ser2net's own wait for more characters before it sends (its `chardelay`, "
                            "at least 1 ms, two characters' time at 9600 baud); with `chardelay: false` in the "
                            "connection's options the raw accepter takes %1 µs a step.")
                 .arg(fixed(quantile(through_prompt, 0.5), 0))}};
}

Row ser2net_unit_timing()
{
    using Accepter = test_support::Ser2net::Accepter;
    const QString figure = QStringLiteral("8. Motion 10 through ser2net, `unit` timing: duration");
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Unit});
    if (!unit.start())
        return {figure, unit.errorString(), {}, {}, {}, {}};
    // Shared by the four runs through ser2net and checked once after them. Any failure replaces
    // the whole row, so a 0 from a server that didn't start never gets into a ratio.
    QString problem;
    const double pty = motion_duration_ms(unit, unit.devicePath());
    const double telnet_nodelay = through_ser2net_ms(unit, Accepter::rfc2217, QStringLiteral("nodelay"), problem);
    const double raw_nodelay = through_ser2net_ms(unit, Accepter::raw, QStringLiteral("nodelay"), problem);
    // The same two accepters without `nodelay`, for the second note only; the row itself compares
    // the `nodelay` runs with the pty.
    const double telnet = through_ser2net_ms(unit, Accepter::rfc2217, {}, problem);
    const double raw = through_ser2net_ms(unit, Accepter::raw, {}, problem);
    if (!problem.isEmpty())
        return {figure, problem, {}, {}, {}, {}};
    QStringList notes {
        QStringLiteral("Motion 10 on a virtual unit with `unit` timing (9600 baud both ways, one command carried out a "
                       "video field after it is acknowledged), from its first packet reaching the unit to the unit's "
                       "last reply; the median of 3 runs each. Through Debian's ser2net 4.3 on 127.0.0.1 in front of the "
                       "unit's pty, with the README's set-up: `chardelay: false` and `tcp(nodelay)` in the accepter."),
        QStringLiteral("Without `nodelay` on ser2net's side the same runs take %1 ms (rfc2217://) and %2 ms (tcp://): "
                       "the unit's completion follows its acknowledgement a field later, and ser2net's socket then "
                       "holds it back (Nagle's algorithm) until the acknowledgement's ACK comes, which the panel's "
                       "kernel delays; every step waits for it.")
            .arg(fixed(telnet, 0), fixed(raw, 0)),
    };
    // Here the fourth column is a ratio to the pty's duration: 1050 ms against 1000 ms gives 1.05.
    return {figure,
            QStringLiteral("rfc2217:// %1 ms, tcp:// %2 ms").arg(fixed(telnet_nodelay, 0), fixed(raw_nodelay, 0)),
            QStringLiteral("%1 ms (the same unit's pty)").arg(fixed(pty, 0)),
            QStringLiteral("%1 / %2").arg(times(telnet_nodelay / pty), times(raw_nodelay / pty)),
            QStringLiteral("-"),
            notes};
}

} // namespace bench
