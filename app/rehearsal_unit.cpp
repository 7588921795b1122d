#include "app/rehearsal_unit.hpp"

#include "session/session.hpp"

#include <cstdio>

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

QString RehearsalUnit::previewTitle(bool rehearsal)
{
    return rehearsal ? QStringLiteral("REHEARSAL \u2014 XV-D1000 (rehearsal unit: the panel drives it, off air)")
                     : QStringLiteral("XV-D1000 (rehearsal unit, idle: the panel drives the unit on air)");
}

void RehearsalUnit::follow(session::Session &session, bool with_preview)
{
    if (!with_preview || !m_started)
        return;
    m_preview = std::make_unique<sim::PreviewWindow>(m_unit);
    m_preview->setWindowTitle(previewTitle(session.state().rehearsal));
    connect(&session, &session::Session::rehearsalChanged, this, [this](bool on) {
        m_preview->setWindowTitle(previewTitle(on));
        if (on) {
            m_preview->show();
            m_preview->raise();
        }
    });
}

} // namespace app
