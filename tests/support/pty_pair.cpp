/*
 * Opens a pty pair in raw mode and gives the master to a RawLine, which owns it from then on.
 */
#include "tests/support/pty_pair.hpp"

#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace test_support {

PtyPair::PtyPair()
{
    int master = -1;
    char name[128] = {};
    if (::openpty(&master, &m_slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw mode stops the terminal from echoing bytes or translating them, such as CR to NL.
    termios tio {};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    m_master = std::make_unique<RawLine>(master);
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair()
{
    hangUp();
    if (m_slave >= 0)
        ::close(m_slave);
}

} // namespace test_support
