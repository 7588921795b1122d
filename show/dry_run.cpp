#include "show/dry_run.hpp"

#include "platform/events.hpp"
#include "platform/port.hpp"
#include "platform/random.hpp"
#include "platform/serial_driver.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "unit/operations.hpp"

#include <deque>

namespace show {
namespace {

const QString kDryRunPort = QStringLiteral("kinewipe-dry-run:");
constexpr int kCommandReplyBytes = 6;

// A line whose far end answers every packet at once, and which writes down
// what the controller does with it.
class RecordingPort : public platform::Port {
public:
    using Port::Port;

    LineRecord record;

    int read(char *buffer, int size) override
    {
        if (m_replies.empty()) {
            if (m_draining)
                record.push_back({LineAction::Kind::drain, {}, 0});
            else
                serial::stop_flag = 1; // a wait for more than was answered: it would never end
            m_draining = false;
            return 0;
        }
        int n = 0;
        for (; n < size && !m_replies.empty(); ++n) {
            buffer[n] = m_replies.front();
            m_replies.pop_front();
        }
        if (!m_draining) {
            // Waits in a row are one wait for all their bytes.
            if (record.empty() || record.back().kind != LineAction::Kind::wait)
                record.push_back({LineAction::Kind::wait, {}, 0});
            record.back().bytes += n;
        }
        return n;
    }

    // Asked by a drain before it reads what is waiting.
    int receiveQueueLength() override
    {
        m_draining = true;
        return int(m_replies.size());
    }

    platform::LineSettings lineSettings() const override { return m_settings; }
    bool setLineSettings(const platform::LineSettings &settings) override
    {
        m_settings = settings;
        return true;
    }

protected:
    qint64 lineBuffered() const override { return 0; }
    void discardInput() override { m_replies.clear(); }

    void handToLine(const QByteArray &bytes) override
    {
        for (const char c : bytes) {
            m_packet.append(c);
            if (quint8(c) != 0xFF)
                continue;
            record.push_back({LineAction::Kind::send, m_packet, 0});
            m_replies.insert(m_replies.end(), reply_bytes(m_packet), '\0');
            m_packet.clear();
        }
    }

private:
    // As many bytes as the unit answers: the address set and the interface
    // clear are answered once, every command twice.
    static int reply_bytes(const QByteArray &packet)
    {
        if (packet.size() == 4 && quint8(packet[0]) == 0x88 && packet[1] == 0x30)
            return 4;
        if (packet.size() == 5 && packet[1] == 0x01 && packet[2] == 0x00 && packet[3] == 0x01)
            return 3;
        return kCommandReplyBytes;
    }

    QByteArray m_packet;
    std::deque<char> m_replies;
    bool m_draining = false;
    platform::LineSettings m_settings;
};

RecordingPort *g_opened = nullptr;

// Puts everything back as it was, whatever the dry run did to the stop flag,
// the link in use and the random source; and lets no handler run inside it.
class DryRun {
public:
    DryRun()
    {
        static const bool added = [] {
            platform::add_backend({.takes = [](const QString &name) { return name == kDryRunPort; },
                                   .open = [](const QString &name, const platform::PortOptions &options, platform::PortFailure &) {
                                       auto port = std::make_unique<RecordingPort>(name, options);
                                       g_opened = port.get();
                                       return std::unique_ptr<platform::Port>(std::move(port));
                                   }});
            return true;
        }();
        (void)added;
        m_link.open_port();
        m_port = std::exchange(g_opened, nullptr);
        serial::use_link(&m_link);
    }
    ~DryRun()
    {
        serial::use_link(m_previousLink);
        serial::stop_flag = m_previousFlag;
        platform::set_random_source(std::move(m_previousRandom));
    }
    DryRun(const DryRun &) = delete;
    DryRun &operator=(const DryRun &) = delete;

    LineRecord take() { return m_port ? std::move(m_port->record) : LineRecord {}; }

private:
    platform::HeldEvents m_held;
    serial::Link *m_previousLink = serial::link_in_use();
    std::int16_t m_previousFlag = serial::stop_flag;
    // Where the centre jumps is of no matter to the time, and the panel's
    // own sequence of numbers is left as it stands.
    std::function<double()> m_previousRandom = platform::set_random_source([] { return 0.5; });
    serial::Link m_link {kDryRunPort};
    RecordingPort *m_port = nullptr;
};

} // namespace

LineRecord motion_record(int motion, const motion::ScrollValues &scroll)
{
    DryRun dry;
    serial::stop_flag = 0;
    serial::drain_input(); // スタート's, before the motion
    motion::wipe_motion(std::int16_t(motion), scroll);
    return dry.take();
}

LineRecord setup_record()
{
    DryRun dry;
    serial::stop_flag = 1; // the set-up's STOP!
    const auto lines = [] { // a LINE click sends both lines
        unit::set_line_a(1);
        unit::set_line_b(2);
    };
    lines();               // LINE A
    lines();               // the standby's inputs: both rows again
    lines();
    unit::send_standby();
    lines();               // LINE B
    return dry.take();
}

} // namespace show
