/*
 * Wraps a virtual unit and remembers whether it started, so that devicePath and follow turn into
 * an empty path and a no-op when it did not.
 */
#include "app/rehearsal_unit.hpp"

#include "session/session.hpp"

#include <cstdio>
#include <utility>

namespace app {

RehearsalUnit::RehearsalUnit() : m_unit(sim::Options {.timing = sim::Timing::Unit, .link = {}}) {}

RehearsalUnit::~RehearsalUnit() = default;

bool RehearsalUnit::start()
{
    m_started = m_unit.start();
    if (!m_started)
        std::fprintf(stderr, "kinewipe: no rehearsal: the rehearsal unit cannot start: %s\n",
                     qPrintable(m_unit.errorString()));
    return m_started;
}

QString RehearsalUnit::devicePath() const
{
    return m_started ? m_unit.devicePath() : QString();
}

void RehearsalUnit::follow(session::Session &session, bool with_preview, std::function<void(QWidget &)> place)
{
    if (!with_preview || !m_started)
        return;
    m_preview = std::make_unique<sim::PreviewWindow>(m_unit);
    // The slot below runs only on a signal, so the state at this moment is set here.
    m_preview->setRehearsal(session.state().rehearsal);
    connect(&session, &session::Session::rehearsalChanged, this, [this, place = std::move(place)](bool on) {
        m_preview->setRehearsal(on);
        if (on) {
            // exchange() sets the flag and returns its old value, so later showings leave the
            // window where the user moved it.
            if (!std::exchange(m_placed, true))
                place(*m_preview);
            m_preview->show();
            m_preview->raise();
        }
    });
}

} // namespace app
