#pragma once
// The rehearsal unit: a virtual unit built into the program beside the port
// it drives, which the session's packets go to while rehearsal is on. Its
// preview window comes up when rehearsal is switched on and says in its title
// whether the packets go to it.

#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace session { class Session; }

namespace app {

class RehearsalUnit : public QObject {
    Q_OBJECT
public:
    RehearsalUnit();
    ~RehearsalUnit() override;

    // Opens its pty; false, having said why on stderr, when it cannot (the
    // program then runs without rehearsal).
    bool start();
    // Its device, for the session; empty when it did not start.
    QString devicePath() const;

    // With `with_preview`, the preview follows the session's rehearsal: shown
    // and raised when it is switched on, its title telling it either way;
    // `place` puts it where it goes the first time it is shown.
    void follow(session::Session &session, bool with_preview, std::function<void(QWidget &)> place);

    sim::VirtualUnit &unit() { return m_unit; }
    sim::PreviewWindow *preview() const { return m_preview.get(); }

private:
    sim::VirtualUnit m_unit;
    std::unique_ptr<sim::PreviewWindow> m_preview;
    bool m_started = false;
    bool m_placed = false;
};

} // namespace app
