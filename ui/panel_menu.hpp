#pragma once
// The panel's context menu: the serial ports the system knows (by-id names
// first), the built-in virtual unit where there is one, the one in use
// ticked, "Other…" for a path, the panel's language, "Cue list…" for the
// show, "Rehearsal" (ticked while on, disabled with the reason while it
// cannot be switched), then "About Kinewipe…".
// Choosing a port runs the standby sequence on it, and remembers it once it
// has opened (never with a built-in unit: that run is a try-out). Nothing
// here waits in a loop of its own: the menu, the path dialog and the About
// window are all non-modal, so a run on the stack goes on underneath.

#include "platform/serial_ports.hpp"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QInputDialog;
class QMenu;
class QDialog;
class QWidget;

namespace session {
class Session;
}

namespace ui {

class PanelMenu : public QObject
{
    Q_OBJECT
public:
    using PortSource = std::function<std::vector<platform::KnownPort>()>;

    // The virtual unit built into the program (--simulate): its device, and
    // how to show its picture again once its window has been closed.
    struct BuiltInUnit {
        QString device;
        std::function<void()> showPicture;
    };

    PanelMenu(QWidget &window, session::Session &session);
    ~PanelMenu() override;

    // Fills the menu afresh and pops it up at `global` (screen pixels).
    void popup(const QPoint &global);
    // The same from the keyboard (Shift+F10, the Menu key): its first entry
    // is active, so that the arrows and Enter go on from there.
    void popupFromKeyboard(const QPoint &global);
    // The ports and "Other…" alone, as the port notice offers them.
    void popupPorts(const QPoint &global);
    // The menu as last filled; null before the first popup.
    QMenu *menu() const;

    // Runs the standby sequence on `port`; remembers it once it has opened.
    void choose(const QString &port);
    // The non-modal dialog that asks for a device path.
    void askForOtherPort();
    void showAbout();

    QInputDialog *otherPortDialog() const;
Q_SIGNALS:
    void cueListRequested(); // "Cue list…": the show's window, for whoever keeps it
    void rehearsalToggled(); // "Rehearsal": on or off, for the window to switch
public:
    QDialog *aboutBox() const;

    // Where the list of ports comes from (the system's, unless a test says).
    void setPortSource(PortSource source) { m_portSource = std::move(source); }
    // Offers the built-in unit among the ports, and its picture; from then on
    // no port chosen is remembered.
    void setBuiltInUnit(BuiltInUnit unit) { m_builtIn = std::move(unit); }

private:
    void fill(bool ports_only);
    void addPorts();
    void addRehearsal();
    void addPort(const QString &text, const QString &port, bool ticked);
    void rememberOnceOpen();

    QWidget &m_window;
    session::Session &m_session;
    PortSource m_portSource;
    std::optional<BuiltInUnit> m_builtIn;
    QString m_toRemember; // chosen, not open yet
    QPointer<QMenu> m_menu;
    QPointer<QInputDialog> m_other;
    QPointer<QDialog> m_about;
};

} // namespace ui
