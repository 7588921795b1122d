#pragma once
// The panel's run-time state and its operations, without a widget: standby,
// the inputs, the motion and its scroll values, start, STOP, the port, and
// rehearsal. The window and the remote are views of one Session; each
// operation does what the matching click does, in the same order, and tells
// every change through a signal at the moment it happens.
//
// Rehearsal: beside the unit's own port the session may hold a second one,
// the built-in rehearsal unit's. While rehearsal is on, every packet goes
// there; the unit's own port stays open and is sent nothing. The state's
// inputs, output and next step are those of the unit the packets go to (each
// unit keeps its own, so that switching shows the other unit as it was left);
// the motion and its scroll values are the panel's and stay as they are; the
// port, its state and its cause are always the unit's own port's.
//
// Everything runs on the one thread of the event loop. start() returns only
// when the run is over; its reply waits process events, so the other
// operations run nested inside it.
//
// One session per program, and only one at a time: the stop flag and the
// link the packets go through are the serial layer's own, for the whole
// program (serial/command_text.hpp, serial/link.hpp). The constructor
// enforces it.

#include "motion/dispatcher.hpp"
#include "platform/port.hpp"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace serial {
class Link;
}

namespace session {

enum class PortState { open, closed, missing, denied, busy, lost };
enum class Row { a, b };                 // LINE A, LINE B
enum class Output { a, b, unknown };     // the unit's output: LINE A after standby, LINE B after a run
using Scroll = motion::Scroll;            // the five parameter scroll bars
enum class Control { standby, start, pattern }; // the standby and start buttons, the pattern panel

struct State {                           // a read-only snapshot
    std::int16_t line_a_no = 0, line_b_no = 0, motion_no = 0;
    bool standby_next = false;           // true: standby is the next step; false: start
    bool running = false;                // a run is on the stack
    bool standby_enabled = false, start_enabled = false, pattern_enabled = false;
    Output output = Output::a;           // unknown once the port has failed, until the next standby
    motion::ScrollValues scroll;         // the five scroll values
    QString port;                        // the port chosen (a path, COMn, tcp://..., rfc2217://...)
    PortState port_state = PortState::closed;
    platform::PortFailure port_failure;  // why it could not be opened or was lost; cause none when open
    bool loading = false;                // the start-up sequence runs: nothing moves the focus
    bool blinking = false;               // the guidance frames blink (not during a run)
    QString rehearsal_port;              // the built-in rehearsal unit's device; empty: there is none
    bool rehearsal = false;              // the packets go to the rehearsal unit
};

// The range of each scroll bar, lowest and highest value, as the catalogue has it.
std::pair<int, int> scroll_range(Scroll which);
int scroll_value(const motion::ScrollValues &values, Scroll which);

// The port state a failure leaves.
PortState state_after(const platform::PortFailure &failure);

class Session : public QObject
{
    Q_OBJECT
public:
    // As the window is created, on `port`: everything zero, the pattern panel
    // enabled, the buttons disabled until the first standby opens the port.
    // With `rehearsal_port`, the rehearsal unit is there beside it.
    explicit Session(const QString &port, QObject *parent = nullptr);
    Session(const QString &port, const QString &rehearsal_port, QObject *parent = nullptr);
    // Starts from a given state (its ports among it), for a view tested on its own.
    explicit Session(const State &initial, QObject *parent = nullptr);
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const State &state() const;

    // Each does what the matching click/scroll does, in the same order, and is
    // refused (returns false, does nothing) where that control is disabled.
    bool standby();                      // the standby button
    bool chooseLine(Row row, int n);    // n = 1..motion::kInputCount (LINE buttons; never refused by a run)
    bool chooseMotion(int n);           // a motion of the catalogue; refused while the pattern panel is disabled
    bool setScroll(Scroll which, int value); // refused while the pattern panel is disabled or out of range
    bool start();                        // runs the chosen motion to its end; refused when start is disabled,
                                         // which it is while the port is not open
    void stop();                         // STOP!: raises the stop flag; always allowed
    void choosePort(const QString &port); // use this port from the next standby on, then run standby
                                          // (in rehearsal: open it, sending nothing, and run no standby)

    // Rehearsal on or off. Sends nothing to either unit: opening the
    // rehearsal unit's port (the first time) sends no byte, and its input is
    // drained, as the other unit's is on the way back. Returns why it was
    // refused (rehearsalRefusal(), or the rehearsal unit's port not opening),
    // empty when taken; asking for the mode that is on already is no refusal.
    QString setRehearsal(bool on);
    // Why rehearsal cannot be switched now, empty when it can: there is a
    // rehearsal unit, and neither a run nor a reply wait is on the stack (a
    // run's packets all go to the unit it began on, and a wait counts the
    // replies of the unit it was sent to), nor the start-up.
    QString rehearsalRefusal() const;

    // The standby sequence as a caption label runs it: the LINE labels stay
    // enabled during a run, so this is never refused.
    void runStandby();

    // The start-up once the window is shown: inputs 1 and 2, motion 8, the
    // standby sequence, the inputs once more, standby as the next step, and
    // the blinking on.
    void startUp();
    // The window closes: the port is closed and every wait on the stack ends.
    void shutDown();

Q_SIGNALS:
    void changed(); // after every change of state()

    void allowedChanged(session::Control which, bool allowed); // an operation is allowed, or refused, from now on
    void inputSent(session::Row row, int n);   // the unit was sent the inputs, the row's being n (and answered,
                                               // unless the stop flag is 1)
    void motionChosen(int n);
    void scrollChanged(session::Scroll which, int value);
    void outputSent(session::Output output);   // the unit was sent to LINE A (standby) or LINE B (a run's end)
    void motionRunning(bool running);          // a run's motion begins; it and the unit's settling are over
    void guidanceChanged(bool on);             // the operator is shown the next step (always, but during a run)
    void nextStepDue();                        // an operation is over: the operator's next step comes
    void portFailed(const platform::PortFailure &failure); // an open failed, or the open port was lost
    void stopRequested();                      // STOP!: the stop flag is up, from the panel or anywhere else
    void rehearsalChanged(bool on);            // the packets go to the rehearsal unit (on) or the unit (off) from
                                               // now on; the state shows that unit's inputs, output and next step

private:
    void notify();
    void setAllowed(Control which, bool allowed);
    void sendOutput(Output output);
    void setGuidance(bool on);
    void setStandbyNext(bool standby);
    void selectMotion(int n);
    void sendInputs(Row row, int n);
    void openPort();
    void closePort();
    void openUnitPort();
    void closeUnitPort();
    bool openRehearsalPort();
    serial::Link *linkInUse() const;
    bool linkOpen() const; // the port of the link in use is open
    void linkInUseLost();
    void setAsideLost();
    void portLost(const platform::PortFailure &failure);
    void rehearsalPortLost(const platform::PortFailure &failure);

    // What the panel shows of a unit: kept for the unit the packets do not go
    // to, and put back when they go to it again.
    struct UnitView {
        std::int16_t line_a_no = 0, line_b_no = 0;
        Output output = Output::a;
        bool standby_next = true;
    };
    void swapUnitView();

    State m_state;
    std::unique_ptr<serial::Link> m_link; // the unit's own port, once a standby has opened it
    std::unique_ptr<serial::Link> m_rehearsalLink; // the rehearsal unit's port, if there is one
    PortState m_rehearsalPortState = PortState::closed;
    UnitView m_aside;                     // the unit the packets do not go to now
    bool m_rehearsedYet = false;          // the rehearsal unit has been switched to before
    // A LINE click waiting for its replies, per run depth (0 idle, 1 inside a
    // run), and the latest click of each row that came meanwhile. Clicks made
    // while such a wait is open take effect once it ends instead of nesting a
    // wait of their own, so a flood of clicks cannot grow the stack.
    std::array<bool, 2> m_lineWaitOpen {};
    std::array<std::array<int, 2>, 2> m_pendingLine {}; // [depth][row]: 0 none, else 1..3
};

} // namespace session
