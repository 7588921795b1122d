#include "tests/support/paced_unit.hpp"

#include "serial/command_text.hpp"

#include <QElapsedTimer>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

namespace test_support {

PacedUnit::PacedUnit()
    : m_notifier(m_pty.masterFd(), QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &PacedUnit::readLine);
}

void PacedUnit::allow(int count)
{
    m_allowance = count;
    answerWaiting();
}

void PacedUnit::addToAnswer(int packet, const QByteArray &bytes)
{
    m_extra.append({packet, bytes});
}

void PacedUnit::readLine()
{
    char buffer[512];
    const ssize_t n = ::read(m_pty.masterFd(), buffer, sizeof buffer);
    if (n <= 0)
        return;
    for (ssize_t i = 0; i < n; ++i) {
        m_partial.append(buffer[i]);
        if (quint8(buffer[i]) == 0xFF) {
            m_packets.append(m_partial);
            m_partial.clear();
        }
    }
    answerWaiting();
}

void PacedUnit::answerWaiting()
{
    QByteArray answer;
    while (m_answered < m_allowance && m_answered < m_packets.size()) {
        ++m_answered;
        answer += hex("9041FF9051FF");
        for (const auto &[packet, bytes] : std::as_const(m_extra))
            if (packet == m_answered)
                answer += bytes;
    }
    if (answer.isEmpty())
        return;
    m_pty.send(answer); // one write, so that it arrives as one
}

void PacedUnit::readWaiting(int timeout_ms)
{
    pollfd line {m_pty.masterFd(), POLLIN, 0};
    while (::poll(&line, 1, timeout_ms) > 0 && (line.revents & POLLIN))
        readLine();
}

QList<int> PacedUnit::stallProfile(const std::function<void()> &run, const QList<int> &expected,
                                   std::chrono::milliseconds quiet)
{
    // A controller slower than this to send what it owes is taken as stuck.
    constexpr qint64 kGiveUpMs = 1000;
    QList<int> profile;
    QTimer tick;
    QElapsedTimer since_answer;
    QElapsedTimer at_target;
    const auto end = [&] {
        profile.append(packets());
        tick.stop();
        serial::stop_flag = 1; // the rest of the run goes out without waiting
    };
    // Runs only inside the controller's reply waits, the one place it
    // processes events.
    connect(&tick, &QTimer::timeout, this, [&] {
        readWaiting(0);
        const qsizetype answered = profile.size();
        if (answered + 1 >= expected.size()) { // all answered: the run should end
            if (since_answer.elapsed() > kGiveUpMs)
                end();
            return;
        }
        const int target = expected[answered];
        if (packets() > target || since_answer.elapsed() > kGiveUpMs) {
            end();
        } else if (packets() == target) {
            if (!at_target.isValid())
                at_target.start();
            if (at_target.hasExpired(quiet.count())) {
                profile.append(target);
                at_target.invalidate();
                since_answer.start();
                allow(m_answered + 1);
            }
        }
    });
    allow(0);
    since_answer.start();
    tick.start(1);
    run();
    tick.stop();
    // Let what the run sent last (packets not waited for) reach the far end.
    readWaiting(50);
    profile.append(packets());
    return profile;
}

} // namespace test_support
