#pragma once
// The panel's run-time state and its operations, without a widget: standby,
// the inputs, the motion and its scroll values, start, STOP, the port. The
// window and the remote are views of one Session; each operation does what
// the matching click does, in the same order, and tells every change through
// a signal at the moment the window shows it.
//
// Everything runs on the one thread of the event loop. start() returns only
// when the run is over; its reply waits process events, so the other
// operations run nested inside it.

#include "motion/dispatcher.hpp"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace session {

enum class PortState { open, closed, missing, denied, busy, lost };
enum class Row { a, b };                 // LINE A, LINE B
enum class Output { a, b };              // where the red line marker is
enum class Scroll { random_size, system_duration, random_hold, rotation_size, rotation_shape };
enum class Control { standby, start, pattern }; // the standby and start buttons, the pattern panel

struct State {                           // a read-only snapshot
    std::int16_t line_a_no = 0, line_b_no = 0, motion_no = 0;
    bool standby_next = false;           // true: standby is the next step; false: start
    bool running = false;                // a run is on the stack
    bool standby_enabled = false, start_enabled = false, pattern_enabled = false;
    Output output = Output::a;
    motion::ScrollValues scroll;         // the five scroll values
    QString port;                        // the port name in use ("COM1", a path, tcp://...)
    PortState port_state = PortState::closed;
    QString port_problem;                // one line: why it could not be opened / was lost; empty when open
    bool loading = false;                // the start-up sequence runs: nothing moves the focus
    bool blinking = false;               // the guidance frames blink (not during a run)
};

// The range of each scroll bar, lowest and highest value.
std::pair<int, int> scroll_range(Scroll which);
int scroll_value(const motion::ScrollValues &values, Scroll which);

class Session : public QObject
{
    Q_OBJECT
public:
    // As the window is created: everything zero, the pattern panel enabled,
    // the buttons disabled until the first standby.
    explicit Session(QObject *parent = nullptr);
    // Starts from a given state, for a view tested on its own.
    explicit Session(const State &initial, QObject *parent = nullptr);
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const State &state() const;

    // Each does what the matching click/scroll does, in the same order, and is
    // refused (returns false, does nothing) where that control is disabled.
    bool standby();                      // the standby button
    bool chooseLine(Row row, int n);    // n = 1..3 (LINE buttons; never refused by a run)
    bool chooseMotion(int n);           // 1..22; refused while the pattern panel is disabled
    bool setScroll(Scroll which, int value); // refused while the pattern panel is disabled or out of range
    bool start();                        // runs the chosen motion to its end; refused when start is disabled
    void stop();                         // STOP!: raises the stop flag; always allowed
    void choosePort(const QString &name); // use this port from the next standby on, then run standby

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
    void changed(); // after every change of state(), at the moment the window would show it

    void controlEnabled(session::Control which, bool enabled);
    void lineChosen(session::Row row, int n);   // the row's frame goes to button n
    void motionChosen(int n);                   // the pattern marker goes to motion n
    void scrollChanged(session::Scroll which, int value);
    void outputChanged(session::Output output); // the red line marker
    void runFrameLit(bool lit);                // the start button's frame: yellow while a run goes, grey after
    void blinkingChanged(bool on);
    void focusNextStep();                      // the focus goes back to the button of the next step
    void stopRequested();                      // STOP!: the stop flag is up, from the panel or anywhere else

private:
    void notify();
    void setEnabled(Control which, bool enabled);
    void setOutput(Output output);
    void setBlinking(bool on);
    void setStandbyNext(bool standby);
    void selectMotion(int n);
    void sendInputs(Row row, int n);
    void openPort();
    void closePort();
    void portLost(const QString &path);
    QString lossLine() const;

    State m_state;
    QString m_lostDevice;
    // A LINE click waiting for its replies, per run depth (0 idle, 1 inside a
    // run), and the latest click of each row that came meanwhile. Clicks made
    // while such a wait is open take effect once it ends instead of nesting a
    // wait of their own, so a flood of clicks cannot grow the stack.
    std::array<bool, 2> m_lineWaitOpen {};
    std::array<std::array<int, 2>, 2> m_pendingLine {}; // [depth][row]: 0 none, else 1..3
};

} // namespace session
