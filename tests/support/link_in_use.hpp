#pragma once
// A serial link on a port, opened and made the one the packets go through,
// for tests of the serial layer, the unit operations and whole motions that
// run without a session.

#include "serial/link.hpp"

#include <QString>

#include <cstdint>

namespace test_support {

class LinkInUse {
public:
    explicit LinkInUse(const QString &port);
    ~LinkInUse(); // closed, and no longer in use
    LinkInUse(const LinkInUse &) = delete;
    LinkInUse &operator=(const LinkInUse &) = delete;

    serial::Link &link() { return m_link; }
    // What open_port answered: 0 when the port opened.
    std::int16_t opened() const { return m_opened; }

private:
    serial::Link m_link;
    std::int16_t m_opened;
};

} // namespace test_support
