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
    bool choose_line(Row row, int n);    // n = 1..3 (LINE buttons; never refused by a run)
    bool choose_motion(int n);           // 1..22; refused while the pattern panel is disabled
    bool set_scroll(Scroll which, int value); // refused while the pattern panel is disabled or out of range
    bool start();                        // runs the chosen motion to its end; refused when start is disabled
    void stop();                         // STOP!: raises the stop flag; always allowed
    void choose_port(const QString &name); // use this port from the next standby on, then run standby

    // The standby sequence as a caption label runs it: the LINE labels stay
    // enabled during a run, so this is never refused.
    void run_standby();

    // The start-up once the window is shown: inputs 1 and 2, motion 8, the
    // standby sequence, the inputs once more, standby as the next step, and
    // the blinking on.
    void start_up();
    // The window closes: the port is closed and every wait on the stack ends.
    void shut_down();

Q_SIGNALS:
    void changed(); // after every change of state(), at the moment the window would show it

    void control_enabled(session::Control which, bool enabled);
    void line_chosen(session::Row row, int n);   // the row's frame goes to button n
    void motion_chosen(int n);                   // the pattern marker goes to motion n
    void scroll_changed(session::Scroll which, int value);
    void output_changed(session::Output output); // the red line marker
    void run_frame_lit(bool lit);                // the start button's frame: yellow while a run goes, grey after
    void blinking_changed(bool on);
    void focus_next_step();                      // the focus goes back to the button of the next step

private:
    void notify();
    void set_enabled(Control which, bool enabled);
    void set_output(Output output);
    void set_blinking(bool on);
    void set_standby_next(bool standby);
    void select_motion(int n);
    void send_inputs(Row row, int n);
    void open_port();
    void close_port();
    void port_lost(const QString &path);
    QString loss_line() const;

    State m_state;
    QString m_lost_device;
    // A LINE click waiting for its replies, per run depth (0 idle, 1 inside a
    // run), and the latest click of each row that came meanwhile. Clicks made
    // while such a wait is open take effect once it ends instead of nesting a
    // wait of their own, so a flood of clicks cannot grow the stack.
    std::array<bool, 2> m_line_wait_open {};
    std::array<std::array<int, 2>, 2> m_pending_line {}; // [depth][row]: 0 none, else 1..3
};

} // namespace session
