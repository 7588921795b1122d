/*
 * Plays a recorded sequence of sends, waits and drains against a simulated unit and works out when
 * each side is finished. A send books time on the outgoing line, gives the packet a field to be
 * carried out in and posts its answers. Waits and drains move those answers byte by byte onto a
 * separate reply line, and only a wait advances the controller's clock. The outcome depends on
 * where the field boundaries fall, so the record is replayed over evenly spaced phases and the
 * extremes are merged into a midpoint and a spread.
 */
#include "show/wire_model.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <tuple>

namespace show {
namespace {

constexpr int kPhases = 32;
constexpr int kAckBytes = 3;
constexpr int kCompletionBytes = 3;
constexpr int kAddressReplyBytes = 4; // 88 30 0p FF
constexpr int kClearReplyBytes = 3;   // 90 50 FF

bool is_address_set(const QByteArray &p) { return p.size() == 4 && quint8(p[0]) == 0x88 && quint8(p[1]) == 0x30; }
bool is_interface_clear(const QByteArray &p)
{
    return p.size() == 5 && p[1] == 0x01 && p[2] == 0x00 && p[3] == 0x01;
}
// 81 01 03 21 02 11 0p 0q dd 00 FF: its duration byte, or -1 for a packet that sets no level.
int duration_byte(const QByteArray &p)
{
    // The length is tested first, so the indexing stays in bounds. The unsigned cast keeps a high
    // duration byte from turning negative and passing for the -1 below.
    if (p.size() == 11 && p[2] == 0x03 && p[3] == 0x21 && p[4] == 0x02 && p[5] == 0x11)
        return quint8(p[8]);
    return -1;
}

// Good for one run: the clocks, queue and counters start from their initial values and are not
// reset.
class Model {
public:
    Model(double phase, double overhead) : m_phase(phase), m_overhead(overhead) { }

    WireRun run(const LineRecord &record)
    {
        // One slot per action, so indexes match the record. Waits, drains and packets cleared
        // before their turn stay at -1.
        m_carriedOut.assign(record.size(), -1);
        for (const LineAction &action : record) {
            switch (action.kind) {
            case LineAction::Kind::send: send(action.packet); break;
            case LineAction::Kind::wait: wait(action.bytes); break;
            case LineAction::Kind::drain: drain(); break;
            }
            ++m_action;
        }
        // What is still queued runs to its end, and answers.
        for (const Execution &e : m_queue)
            carryOut(e);
        while (!m_pending.empty())
            layNext();
        return {m_t, std::max({m_t, m_lastExecution, m_levelRunEnd}), m_replyLineFree, m_answerBytes, m_mostOutstanding,
                std::move(m_carriedOut)};
    }

private:
    struct Execution {
        double at;
        int duration;  // of a level packet's own run (0: none), or -1: no level packet
        quint64 reply; // its completion message
        size_t action; // in the record
    };
    struct Message {
        double ready;
        int order;     // at the same time, a completion goes before an acknowledgement
        quint64 serial;
        bool operator<(const Message &o) const { return std::tie(ready, order, serial) < std::tie(o.ready, o.order, o.serial); }
    };

    void send(const QByteArray &packet)
    {
        // m_t does not move here: the controller goes on while bytes leave, and packets sent back
        // to back queue on the line.
        const double start = std::max(m_t, m_lineFree);
        const double arrival = start + double(packet.size()) * kByteSeconds;
        m_lineFree = arrival;
        // Everything due by the packet's arrival has been carried out first.
        while (!m_queue.empty() && m_queue.front().at <= arrival) {
            carryOut(m_queue.front());
            m_queue.pop_front();
        }
        if (is_address_set(packet)) {
            post(arrival, 1, kAddressReplyBytes);
            m_carriedOut[m_action] = arrival;
            return;
        }
        if (is_interface_clear(packet)) {
            post(arrival, 1, kClearReplyBytes);
            m_carriedOut[m_action] = arrival;
            // Packets still queued will not be carried out, so their completions are withdrawn;
            // acknowledgements stay. A completion already laid on the reply line is no longer in
            // m_messages and is left alone.
            for (const Execution &e : m_queue) {
                if (const auto it = m_messages.find(e.reply); it != m_messages.end()) {
                    m_pending.erase(it->second);
                    m_messages.erase(it);
                }
            }
            m_queue.clear();
            // Frees the fields reserved by the dropped packets. With phase 0.5 and arrival at 2.3
            // fields this gives 1, so the next packet may take field 2, at 2.5.
            m_lastField = std::min(m_lastField, std::floor(arrival / kFieldSeconds - m_phase));
            return;
        }
        post(arrival, 1, kAckBytes);
        // The first boundary at or after arrival, but one packet per field: with phase 0.5,
        // arrivals at 2.3 and 2.4 fields both round up to field 2, so the second moves to field 3,
        // at 3.5.
        double field = std::ceil(arrival / kFieldSeconds - m_phase);
        if (field <= m_lastField)
            field = m_lastField + 1;
        m_lastField = field;
        const double at = (field + m_phase) * kFieldSeconds;
        m_queue.push_back({at, duration_byte(packet), post(at, 0, kCompletionBytes), m_action});
        m_mostOutstanding = std::max(m_mostOutstanding, int(m_queue.size()));
    }

    void carryOut(const Execution &e)
    {
        m_lastExecution = std::max(m_lastExecution, e.at);
        m_carriedOut[e.action] = e.at;
        if (e.duration >= 0) // a new level ends the unit's own run
            m_levelRunEnd = e.at + double(e.duration * kFieldsPerDurationStep) * kFieldSeconds;
    }

    void wait(int bytes)
    {
        while (int(m_arrived.size()) < bytes && !m_pending.empty())
            layNext();
        if (int(m_arrived.size()) < bytes) { // never answered: the wait would last until STOP
            m_arrived.clear();
            return;
        }
        // The clock stops at the last byte wanted, or stays put if that came earlier; later bytes
        // remain for the next wait.
        m_t = std::max(m_t, m_arrived[size_t(bytes - 1)]) + m_overhead;
        m_arrived.erase(m_arrived.begin(), m_arrived.begin() + bytes);
    }

    void drain()
    {
        // An answer ready by now may still be partly on the line, so bytes arriving after m_t are
        // kept.
        while (!m_pending.empty() && m_pending.begin()->first.ready <= m_t)
            layNext();
        while (!m_arrived.empty() && m_arrived.front() <= m_t)
            m_arrived.pop_front();
    }

    quint64 post(double ready, int order, int bytes)
    {
        const quint64 serial = m_nextSerial++;
        // Map iterators survive other insertions and erasures, so a stored one can later withdraw
        // its message. The serial makes each key unique.
        m_messages[serial] = m_pending.emplace(Message {ready, order, serial}, bytes).first;
        return serial;
    }

    // The earliest answer still to come goes on the line back.
    void layNext()
    {
        // Copied, because the entry is erased before its values are used.
        const auto [message, bytes] = *m_pending.begin();
        m_messages.erase(message.serial);
        m_pending.erase(m_pending.begin());
        double due = std::max(message.ready, m_replyLineFree);
        for (int i = 0; i < bytes; ++i) {
            due += kByteSeconds;
            m_arrived.push_back(due);
        }
        m_answerBytes += bytes;
        m_replyLineFree = due;
    }

    double m_phase;
    double m_overhead;
    double m_t = 0;
    double m_lineFree = 0;
    double m_replyLineFree = 0;
    double m_lastField = -std::numeric_limits<double>::infinity();
    double m_lastExecution = 0;
    double m_levelRunEnd = 0;
    int m_mostOutstanding = 0;
    int m_answerBytes = 0;
    std::deque<Execution> m_queue;
    std::map<Message, int> m_pending; // answers not yet on the line, and their sizes
    std::map<quint64, std::map<Message, int>::iterator> m_messages;
    std::deque<double> m_arrived;     // when each answer byte not yet read has arrived
    quint64 m_nextSerial = 0;
    size_t m_action = 0;
    std::vector<double> m_carriedOut;
};

} // namespace

WireRun model_run(const LineRecord &record, double phase, double overhead_s)
{
    return Model(phase, overhead_s).run(record);
}

ExpectedRun expected_run(const LineRecord &record, double overhead_s)
{
    WireRun lowest {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0, 0, {}};
    WireRun highest {0, 0, 0, 0, 0, {}};
    // Phases run from 0 to 31/32; a phase of 1 would repeat the boundaries of phase 0.
    for (int i = 0; i < kPhases; ++i) {
        const WireRun run = model_run(record, double(i) / kPhases, overhead_s);
        lowest.controller_s = std::min(lowest.controller_s, run.controller_s);
        lowest.unit_s = std::min(lowest.unit_s, run.unit_s);
        highest.controller_s = std::max(highest.controller_s, run.controller_s);
        highest.unit_s = std::max(highest.unit_s, run.unit_s);
        highest.most_outstanding = std::max(highest.most_outstanding, run.most_outstanding);
    }
    // Controller times from 1.00 to 1.04 s give 1.02 s with a spread of 0.02 s. The spread covers
    // the controller's time only, and the reply line figures are left at zero.
    return {{(lowest.controller_s + highest.controller_s) / 2, (lowest.unit_s + highest.unit_s) / 2, 0, 0, highest.most_outstanding, {}},
            (highest.controller_s - lowest.controller_s) / 2};
}

} // namespace show
