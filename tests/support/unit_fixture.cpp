/*
 * Owns a started virtual unit and splits the bytes it has received into packets for the tests. The
 * constructor throws if the unit cannot start, so a test never gets a fixture whose start failed.
 */
#include "tests/support/unit_fixture.hpp"

#include "tests/support/packets.hpp"

#include <stdexcept>

namespace test_support {

UnitOnPty::UnitOnPty(sim::Timing timing, const QString &link)
    : m_unit(std::make_unique<sim::VirtualUnit>(sim::Options {.timing = timing, .link = link}))
{
    if (!m_unit->start())
        throw std::runtime_error(m_unit->errorString().toStdString());
    m_port = link.isEmpty() ? m_unit->devicePath() : link;
}

UnitOnPty::~UnitOnPty() = default;

QList<QByteArray> UnitOnPty::settledPackets(int quiet_ms)
{
    m_unit->waitForQuiet(std::chrono::milliseconds(quiet_ms), std::chrono::seconds(10));
    return split_packets(m_unit->received());
}

QString sent_so_far(UnitOnPty *unit)
{
    // A null unit counts as an empty log. After three packets the text is "after packet 3, " and
    // the third in hex.
    const QList<QByteArray> sent = unit ? split_packets(unit->unit().received()) : QList<QByteArray> {};
    return sent.isEmpty() ? QStringLiteral("nothing sent yet")
                          : QStringLiteral("after packet %1, %2").arg(sent.size()).arg(spaced_hex(sent.last()));
}

} // namespace test_support
