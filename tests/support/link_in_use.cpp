/*
 * Opens a link and puts it in use, then withdraws it unless another has replaced it.
 */
#include "tests/support/link_in_use.hpp"

namespace test_support {

LinkInUse::LinkInUse(const QString &port) : m_link(port), m_opened(m_link.open_port())
{
    serial::use_link(&m_link);
}

LinkInUse::~LinkInUse()
{
    if (serial::link_in_use() == &m_link)
        serial::use_link(nullptr);
}

} // namespace test_support
