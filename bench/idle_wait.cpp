// Figure 1: what a reply wait costs while the unit says nothing.
#include "bench/figures.hpp"

#include "platform/events.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "sim/virtual_unit.hpp"
#include "unit/catalogue.hpp"

#include <QTimer>

#include <memory>

namespace bench {

namespace {

// The link the bench's runs go through, without a session.
std::unique_ptr<serial::Link> g_link;

} // namespace

void connect_to(const QString &port)
{
    g_link = std::make_unique<serial::Link>(port); // the previous one closes
    serial::use_link(g_link.get());
    g_link->open_port();
    serial::drain_input();
}

void connect_to(const sim::VirtualUnit &unit)
{
    connect_to(unit.devicePath());
}

void disconnect()
{
    g_link.reset();
}

namespace {

constexpr int kWaitMs = 3000;
constexpr double kSpinSeconds = 0.5;

} // namespace

Row idle_wait()
{
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Instant});
    if (!unit.start())
        return {QStringLiteral("1. Idle wait"), unit.errorString(), {}, {}, {}, {}};
    unit.setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
    connect_to(unit);

    // The program: a pattern packet, then its reply wait, ended by STOP
    // after three seconds.
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, &stop, [] { serial::stop_flag = 1; });
    serial::stop_flag = 0;
    serial::send_hex(unit::catalogue::pattern[15]);
    const Usage before = usage_now();
    stop.start(kWaitMs);
    serial::read_reply(reply_bytes);
    const Usage after = usage_now();

    // The reference: the same wait polled without ever sleeping, which keeps
    // one core busy. Briefly, on purpose.
    serial::stop_flag = 0;
    const Usage spin_before = usage_now();
    while (usage_now().wall - spin_before.wall < kSpinSeconds) {
        serial::read_byte();
        platform::process_pending_events();
    }
    const Usage spin_after = usage_now();
    serial::stop_flag = 1;
    disconnect();

    const double wall = after.wall - before.wall;
    const double ours = (after.cpu - before.cpu) / wall;
    const double reference = (spin_after.cpu - spin_before.cpu) / (spin_after.wall - spin_before.wall);
    const double wakeups = double(after.sleeps - before.sleeps) / wall;
    return {
        QStringLiteral("1. Idle wait: CPU s per wall s"),
        significant(ours, 2),
        QStringLiteral("%1 (polling without sleeping)").arg(fixed(reference, 3)),
        times(ours / reference),
        QStringLiteral("< 0.01"),
        {QStringLiteral("`read_reply(6)` on a silent unit for %1 s of wall time: %2 ms of CPU for the whole process "
                        "(getrusage), which went to sleep %3 times a second.")
             .arg(fixed(wall, 2), fixed((after.cpu - before.cpu) * 1e3, 2), fixed(wakeups, 1)),
         QStringLiteral("The reference polls the same port for %1 s without sleeping.").arg(fixed(kSpinSeconds, 1))},
    };
}

} // namespace bench
