/*
 * Plays the unit as a calculation over times passed in by the caller: received bytes are given a
 * due time, put together into packets, decoded and answered, and the replies are given due times
 * of their own. receive() fills the incoming queue. advance() works through that queue and the
 * queue of commands in order of time, and takeOutput() hands over the replies that have become
 * due. The queues are read from the front only, so their entries must stay in order of time. Log
 * entries are found again by serial number, since a command's entry is completed when the command
 * runs, after its packet was logged.
 */
#include "sim/engine.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <utility>

namespace sim {

namespace {

// Enough for a quarter of an hour of motions; older entries go first.
constexpr size_t kMaxLogEntries = 20'000;
// Past this size receive() cuts the record to half of it, so the costly removal from the front
// comes once in many bytes and not with each one.
constexpr qsizetype kMaxReceivedBytes = 256 * 1024;

// A new fault kind needs a row here and a larger array size. Without a row fault_name() returns an
// empty string, which a log entry takes to mean that no fault touched it.
constexpr std::array<std::pair<Fault::Kind, const char *>, 8> kFaultNames {{
    {Fault::Kind::None, "none"},
    {Fault::Kind::Silence, "silence"},
    {Fault::Kind::Garbage, "garbage"},
    {Fault::Kind::ErrorReplies, "error reply"},
    {Fault::Kind::ShortReplies, "short reply"},
    {Fault::Kind::LongReplies, "long reply"},
    {Fault::Kind::Burst, "burst"},
    {Fault::Kind::HangUp, "hang-up"},
}};

// A linear congruential generator whose unsigned arithmetic wraps at 32 bits. The same seed gives
// the same bytes, so a test that uses them can be repeated.
QByteArray noise(int count, quint32 seed)
{
    QByteArray out;
    out.reserve(count);
    quint32 x = seed;
    for (int i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        out.append(char(x >> 24));
    }
    return out;
}

// The answer stretched to `length` by repeating it.
QByteArray stretched(const QByteArray &reply, int length)
{
    QByteArray out = reply;
    if (reply.isEmpty())
        return out;
    // Starts again at the first byte of the reply: 3 bytes stretched to 10 give the reply three
    // times and then its first byte. A reply that is already long enough is returned unchanged.
    for (qsizetype i = 0; out.size() < length; ++i)
        out.append(reply[i % reply.size()]);
    return out;
}

} // namespace

QByteArray default_garbage()
{
    // Odd in length, with header and terminator bytes among them.
    return QByteArray::fromHex("005aff9013a7ff");
}

QByteArray default_burst()
{
    return noise(kBurstBytes, 0x5eed);
}

QString fault_name(Fault::Kind kind)
{
    for (const auto &[value, name] : kFaultNames) {
        if (value == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

namespace {

// The context must be the same as in the QT_TRANSLATE_NOOP marks at the callers, or the
// translation is not found and the English text is shown.
QString says(const char *text)
{
    return QCoreApplication::translate("sim::Log", text);
}

} // namespace

QString format_log_entry(const LogEntry &entry)
{
    // Times count nanoseconds, so 1,500,000,000 prints as 1.500000, padded on the left to ten
    // characters. The free text is put in last, so a percent sign in it cannot be taken for a
    // placeholder.
    QString line = QStringLiteral("%1  %2  %3")
                       .arg(double(entry.time.count()) / 1e9, 10, 'f', 6)
                       .arg(QString::fromLatin1(entry.bytes.toHex(' ').toUpper()), -32)
                       .arg(entry.text);
    if (!entry.reply.isEmpty()) {
        // Only the first 24 bytes are printed. For a longer reply, such as a burst of thousands of
        // bytes, the full length follows in brackets.
        const QByteArray shown = entry.reply.first(std::min<qsizetype>(entry.reply.size(), 24));
        line += QStringLiteral("  → %1").arg(QString::fromLatin1(shown.toHex(' ').toUpper()));
        if (shown.size() < entry.reply.size())
            line += says(QT_TRANSLATE_NOOP("sim::Log", " … (%1 bytes)")).arg(entry.reply.size());
    }
    if (!entry.fault.isEmpty())
        line += QStringLiteral("  [fault: %1]").arg(entry.fault);
    return line;
}

// The delays of the line apply to every timing except instant; the wait for a field boundary
// applies to unit timing only.
UnitEngine::UnitEngine(Timing timing, bool strict_buffer)
    : m_timing(timing)
    , m_strictBuffer(strict_buffer)
    , m_lineIn(timing != Timing::Instant)
    , m_lineOut(timing != Timing::Instant)
    , m_fields(timing == Timing::Unit)
{
}

// Ends any run of noise, so that later noise gets a log entry of its own even when the reason is
// the same. A byte that finds the buffer full is left out of the record of received bytes as well.
void UnitEngine::receive(Time arrival, QByteArrayView bytes)
{
    m_noiseReason.clear();
    qsizetype lost = 0;
    for (char c : bytes) {
        // Bytes whose due time has not come yet count as well. With an empty buffer, 600 bytes at
        // once leave 512 taken in and 88 lost.
        if (qsizetype(m_incoming.size()) >= kInputBufferBytes) {
            ++lost;
            continue;
        }
        m_incoming.push_back({m_lineIn.carry(arrival), quint8(c)});
        m_received.append(c);
        m_receivedTimes.push_back(arrival);
    }
    if (lost > 0) {
        m_overflowBytes += lost;
        const QString text = says(QT_TRANSLATE_NOOP("sim::Log", "receive buffer full: %1 bytes lost")).arg(m_overflowBytes);
        // While one overflow lasts, its single entry is rewritten with the running total. If that
        // entry has left the log, a new one is made.
        if (LogEntry *e = m_overflowEntry ? entry(m_overflowEntry) : nullptr) {
            e->text = text;
            ++m_changes;
        } else {
            m_overflowEntry = addEntry(arrival, bytes.first(std::min<qsizetype>(bytes.size(), visca::kMaxPacket)).toByteArray(),
                                       text, false)
                                  .serial;
        }
    }
    if (m_received.size() > kMaxReceivedBytes) {
        // Both containers lose the same number at the front, which keeps each time at the index of
        // its byte.
        const qsizetype drop = m_received.size() - kMaxReceivedBytes / 2;
        m_received.remove(0, drop);
        m_receivedTimes.erase(m_receivedTimes.begin(), m_receivedTimes.begin() + drop);
    }
}

// Merges two queues by time, one event a pass, because handling a packet can add, cancel or clear
// commands and so change which event comes next.
void UnitEngine::advance(Time now)
{
    for (;;) {
        const bool have_in = !m_incoming.empty() && m_incoming.front().due <= now;
        const bool have_exec = !m_executions.empty() && m_executions.front().at <= now;
        if (!have_in && !have_exec)
            return;
        // On a tie the command goes first, so its socket is free again before a packet that ends
        // at the same moment looks for one.
        if (have_exec && (!have_in || m_executions.front().at <= m_incoming.front().due)) {
            const Execution execution = std::move(m_executions.front());
            m_executions.pop_front();
            execute(execution);
            continue;
        }
        const TimedByte byte = m_incoming.front();
        m_incoming.pop_front();
        // Set anew for each byte, so a packet is judged by the byte that completes it.
        m_unheard = m_unheardBytes > 0;
        if (m_unheard)
            --m_unheardBytes;
        if (m_incoming.empty()) {
            // The buffer has room again: a later overflow is news.
            m_overflowEntry = 0;
            m_overflowBytes = 0;
        }
        if (const auto piece = m_splitter.push(byte.value))
            handlePiece(byte.due, *piece);
    }
}

void UnitEngine::receiveNoise(Time arrival, qsizetype count, const QString &why)
{
    // Framing errors: whatever packet was coming in is gone.
    m_splitter = {};
    // The entry may have been cleared or pushed out of the log, in which case the count starts
    // again with a new one.
    if (why != m_noiseReason || !entry(m_noiseEntry)) {
        m_noiseReason = why;
        m_noiseBytes = 0;
        m_noiseEntry = addEntry(arrival, {}, {}, false).serial;
    }
    m_noiseBytes += count;
    if (LogEntry *e = entry(m_noiseEntry)) {
        e->text = says(QT_TRANSLATE_NOOP("sim::Log", "%1: %2 bytes heard as noise, nothing answered")).arg(why).arg(m_noiseBytes);
        ++m_changes;
    }
}

std::vector<TimedByte> UnitEngine::takeOutput(Time now)
{
    std::vector<TimedByte> out;
    while (!m_outgoing.empty() && m_outgoing.front().due <= now) {
        out.push_back(m_outgoing.front());
        m_outgoing.pop_front();
    }
    return out;
}

// Compares the three queue fronts only. A reply byte goes on being reported until takeOutput()
// removes it, so a loop on this must call both advance() and takeOutput().
std::optional<Time> UnitEngine::nextEvent() const
{
    std::optional<Time> next;
    const auto consider = [&](Time t) {
        if (!next || t < *next)
            next = t;
    };
    if (!m_incoming.empty())
        consider(m_incoming.front().due);
    if (!m_executions.empty())
        consider(m_executions.front().at);
    if (!m_outgoing.empty())
        consider(m_outgoing.front().due);
    return next;
}

bool UnitEngine::idle() const
{
    return m_incoming.empty() && m_executions.empty() && m_outgoing.empty();
}

void UnitEngine::dropPending()
{
    m_incoming.clear();
    // This counts bytes at the front of the queue just emptied. Left standing, it would silence
    // the answers to the next sender's first bytes.
    m_unheardBytes = 0;
    m_outgoing.clear();
    m_splitter = {};
    // Commands already in are still carried out; only their answers are lost.
    while (!m_executions.empty()) {
        Execution execution = std::move(m_executions.front());
        m_executions.pop_front();
        execution.reply.clear();
        execute(execution);
    }
    m_outgoing.clear();
}

void UnitEngine::discardOutput()
{
    // Marks the bytes queued at this moment. Those received later line up behind them and are
    // answered as usual.
    m_unheardBytes = m_incoming.size();
    m_outgoing.clear();
    for (Execution &execution : m_executions)
        execution.reply.clear();
}

void UnitEngine::resetOutstanding()
{
    // Starts from the commands still queued, not from zero, since they are outstanding already.
    m_maxOutstanding = m_executions.size();
    m_overBuffer = 0;
}

// The entry with the given serial is included. If it has already left the log, the result starts
// at the oldest one kept.
std::vector<LogEntry> UnitEngine::logSince(quint64 serial) const
{
    const auto first = std::lower_bound(m_log.begin(), m_log.end(), serial,
                                        [](const LogEntry &e, quint64 s) { return e.serial < s; });
    return {first, m_log.end()};
}

void UnitEngine::clearLog()
{
    // The serial counter runs on, so a reader that remembers the next serial it wants stays right
    // after a clear.
    m_log.clear();
    m_packets = 0;
    m_received.clear();
    m_receivedTimes.clear();
    ++m_changes;
}

void UnitEngine::setFault(const Fault &fault)
{
    m_fault = fault;
    m_packetsSinceFault = 0;
}

bool UnitEngine::takeHangUp()
{
    // Reads the flag and resets it in one step, so one hang-up is reported once.
    return std::exchange(m_hangUp, false);
}

// Packets are counted from 1 since the fault was set. With from_packet 3 and packets 2 the fault
// touches packets 3 and 4, and packet 5 is handled normally. A from_packet below 1 counts as 1.
std::optional<Fault::Kind> UnitEngine::faultFor(quint64 packet_index) const
{
    if (m_fault.kind == Fault::Kind::None)
        return std::nullopt;
    const quint64 first = quint64(std::max(1, m_fault.from_packet));
    if (packet_index < first)
        return std::nullopt;
    if (m_fault.packets > 0 && packet_index >= first + quint64(m_fault.packets))
        return std::nullopt;
    return m_fault.kind;
}

LogEntry &UnitEngine::addEntry(Time t, const QByteArray &bytes, QString text, bool packet)
{
    // Makes room before adding, so the new entry is never the one dropped.
    if (m_log.size() >= kMaxLogEntries)
        m_log.pop_front();
    LogEntry e;
    e.serial = m_nextSerial++;
    e.time = t;
    e.bytes = bytes;
    e.text = std::move(text);
    e.packet = packet;
    // For a command that runs later this is only the state on arrival; execute() replaces it.
    e.state = m_state.at(t);
    m_log.push_back(std::move(e));
    ++m_changes;
    return m_log.back();
}

LogEntry *UnitEngine::entry(quint64 serial)
{
    if (serial == 0 || m_log.empty() || serial < m_log.front().serial || serial > m_log.back().serial)
        return nullptr;
    // Serials in the log have no gaps, because entries are added with the next number and dropped
    // at the front only. With 41 at the front, serial 45 is at index 4.
    return &m_log[size_t(serial - m_log.front().serial)];
}

void UnitEngine::handlePiece(Time t, const visca::FrameSplitter::Piece &piece)
{
    using Kind = visca::FrameSplitter::Kind;
    switch (piece.kind) {
    case Kind::Skipped:
        addEntry(t, piece.bytes, says(QT_TRANSLATE_NOOP("sim::Log", "skipped %1 bytes without a header")).arg(piece.count), false);
        return;
    case Kind::TooLong: {
        // Counted as a packet, but it does not pass through handlePacket(), so it neither uses up
        // a fault's count nor is changed by one.
        ++m_packets;
        LogEntry &e = addEntry(t, piece.bytes, says(QT_TRANSLATE_NOOP("sim::Log", "message length error sent")), true);
        if (!m_unheard)
            e.reply = visca::length_error(m_state.address);
        send(t, e.reply);
        return;
    }
    case Kind::Packet:
        handlePacket(t, piece.bytes);
        return;
    }
}

std::optional<int> UnitEngine::takeSocket()
{
    // Each queued command holds a socket until it has been carried out.
    std::array<std::optional<size_t>, visca::kSockets> last {};
    // The queue is in order of execution, so what stays here is the position of the last command
    // in each socket.
    for (size_t i = 0; i < m_executions.size(); ++i)
        last[size_t(m_executions[i].socket - 1)] = i;
    for (int socket = 1; socket <= visca::kSockets; ++socket) {
        if (!last[size_t(socket - 1)])
            return socket;
    }
    // Counted before the refusal, so it covers refused and queued commands alike.
    ++m_overBuffer;
    if (m_strictBuffer || m_executions.size() >= kMaxQueuedCommands)
        return std::nullopt;
    // Both busy: it waits behind the socket that comes free first.
    return last[0] < last[1] ? 1 : 2;
}

int UnitEngine::cancel(int socket, Time t)
{
    // Finds the earliest command in the socket; others waiting behind the same socket stay queued.
    const auto it = std::find_if(m_executions.begin(), m_executions.end(),
                                 [socket](const Execution &e) { return e.socket == socket; });
    if (it == m_executions.end())
        return 0;
    // Copied first, because erasing makes the iterator invalid.
    const quint64 serial = it->serial;
    m_executions.erase(it);
    // The field clock is given the time of the last command still queued, or none, since the
    // erased one no longer holds its place.
    m_fields.rewind(m_executions.empty() ? std::nullopt : std::optional<Time>(m_executions.back().at), t);
    if (LogEntry *e = entry(serial))
        e->text += says(QT_TRANSLATE_NOOP("sim::Log", " (cancelled)"));
    return 1;
}

int UnitEngine::clearBuffer(Time t)
{
    const int count = int(m_executions.size());
    for (const Execution &execution : m_executions) {
        if (LogEntry *e = entry(execution.serial))
            e->text += says(QT_TRANSLATE_NOOP("sim::Log", " (cleared)"));
    }
    m_executions.clear();
    m_fields.rewind(std::nullopt, t);
    return count;
}

void UnitEngine::handlePacket(Time t, const QByteArray &packet)
{
    using Kind = visca::Command::Kind;
    ++m_packets;
    // Copied before anything is applied to the state, so the whole answer uses the address the
    // packet was decoded with.
    const int address = m_state.address;
    const visca::Command command = visca::decode(packet, address);
    const auto kind = faultFor(++m_packetsSinceFault);
    // Under these faults the unit does nothing with what it got.
    const bool heard = !kind || (*kind != Fault::Kind::Silence && *kind != Fault::Kind::HangUp
                                 && *kind != Fault::Kind::ErrorReplies);
    visca::ReplyPlan plan;
    QString text = visca::describe(command);
    std::optional<int> socket;
    if (command.usesSocket()) {
        socket = takeSocket();
        if (socket) {
            plan = visca::reply_for(command, address, *socket);
        } else {
            plan = {visca::buffer_full(address), {}, false};
            text += says(QT_TRANSLATE_NOOP("sim::Log", ": buffer full"));
        }
    } else if (command.kind == Kind::Cancel) {
        // The fault and the socket number are checked before cancel(), which removes the command
        // as soon as it is called.
        const bool found = heard && command.value >= 1 && command.value <= visca::kSockets && cancel(command.value, t) > 0;
        plan = {found ? visca::cancelled(command.value, address) : visca::no_socket(command.value, address), {}, false};
        text += found ? says(QT_TRANSLATE_NOOP("sim::Log", ": cancelled")) : says(QT_TRANSLATE_NOOP("sim::Log", ": no command there"));
    } else {
        plan = visca::reply_for(command, address);
        if (heard && command.kind == Kind::InterfaceClear) {
            // Clears the buffer at once, whatever is running: what it clears gets no completion.
            if (const int cleared = clearBuffer(t))
                text += says(QT_TRANSLATE_NOOP("sim::Log", ": %1 commands cleared")).arg(cleared);
        }
        // Answered and carried out at once, also while both sockets are busy.
        if (heard && (command.kind == Kind::AddressSet || command.kind == Kind::InterfaceClear)) {
            visca::apply(command, m_state, t, m_timing != Timing::Instant);
            ++m_changes;
        }
    }
    // Read before addEntry() hands it out. The entry is made after an address set or clear has
    // been applied, so its state shows the effect.
    const quint64 serial = m_nextSerial;
    addEntry(t, packet, text, true);

    if (kind) {
        // Taken before the cases below change the plan, as two of them build on the unchanged
        // answer.
        const QByteArray whole = plan.on_receipt + plan.on_execution;
        // The last part of the answer that is sent at all.
        QByteArray &last = plan.on_execution.isEmpty() ? plan.on_receipt : plan.on_execution;
        switch (*kind) {
        case Fault::Kind::None:
            break;
        case Fault::Kind::Silence:
            plan = {};
            break;
        case Fault::Kind::HangUp:
            plan = {};
            m_hangUp = true;
            break;
        case Fault::Kind::Garbage:
            plan.on_receipt.prepend(m_fault.bytes.isEmpty() ? default_garbage() : m_fault.bytes);
            break;
        case Fault::Kind::ErrorReplies:
            plan = {visca::syntax_error(address), {}, false};
            break;
        case Fault::Kind::ShortReplies:
            // The two bytes go out on receipt and nothing follows on execution, but the command
            // itself still runs.
            plan.on_receipt = whole.first(std::min<qsizetype>(kShortReplyBytes, whole.size()));
            plan.on_execution.clear();
            break;
        case Fault::Kind::LongReplies:
            // Adds only what is missing: 6 bytes in all gain their first 4 again, and an answer of
            // 10 or more gains nothing.
            last += stretched(whole, kLongReplyBytes).sliced(whole.size());
            break;
        case Fault::Kind::Burst:
            last += m_fault.bytes.isEmpty() ? default_burst() : m_fault.bytes;
            break;
        }
    }

    // Comes after the faults, so garbage or a burst added there is dropped too.
    if (m_unheard) {
        // Its sender has closed the line: the command runs, its answers go nowhere.
        plan.on_receipt.clear();
        plan.on_execution.clear();
    }
    if (LogEntry *e = entry(serial)) {
        e->reply = plan.on_receipt + plan.on_execution;
        if (kind)
            e->fault = fault_name(*kind);
    }
    send(t, plan.on_receipt);
    if (plan.executes) {
        // The second part of the answer waits with the command and is sent when it runs. A
        // cancelled or cleared command takes it along.
        m_executions.push_back({m_fields.execute(t), command, plan.on_execution, serial, socket.value_or(1)});
        m_maxOutstanding = std::max(m_maxOutstanding, m_executions.size());
    }
}

void UnitEngine::execute(const Execution &execution)
{
    visca::apply(execution.command, m_state, execution.at, m_timing != Timing::Instant);
    // The entry may have left a full or cleared log by now; the command runs all the same.
    if (LogEntry *e = entry(execution.serial))
        e->state = m_state;
    ++m_changes;
    send(execution.at, execution.reply);
}

void UnitEngine::send(Time ready, const QByteArray &bytes)
{
    // A transmit buffer that cannot take the whole message drops it whole.
    if (qsizetype(m_outgoing.size()) + bytes.size() > kOutputBufferBytes)
        return;
    for (char c : bytes)
        m_outgoing.push_back({m_lineOut.carry(ready), quint8(c)});
}

// The shorter of the two inputs sets how many bytes are played.
std::vector<TimedByte> reply_schedule(Timing timing, QByteArrayView bytes, std::span<const Time> arrivals,
                                     bool strict_buffer)
{
    UnitEngine engine(timing, strict_buffer);
    std::vector<TimedByte> out;
    const qsizetype n = std::min<qsizetype>(bytes.size(), qsizetype(arrivals.size()));
    for (qsizetype i = 0; i < n; ++i) {
        // Everything due before this byte appeared happens first.
        engine.advance(arrivals[size_t(i)] - Time {1});
        engine.receive(arrivals[size_t(i)], bytes.sliced(i, 1));
    }
    // Once the input is in, time jumps from event to event. Each pass uses up at least the event
    // it jumped to, so the loop ends when all queues are empty.
    while (const auto next = engine.nextEvent()) {
        engine.advance(*next);
        const auto due = engine.takeOutput(*next);
        out.insert(out.end(), due.begin(), due.end());
    }
    return out;
}

} // namespace sim
