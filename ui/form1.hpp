#pragma once
// The main window: the whole control panel, a view of the session core. Its
// controls keep the names the panel's handlers use; the handlers hand each
// click to the session, and the window follows the session's signals.

#include "session/session.hpp"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

namespace ui {

class ClickLabel;
class PanelMenu;
class Panel;
class PortNotice;
class Picture;
class ScrollBar;
class Shape;

class Form1 : public QWidget
{
    Q_OBJECT
public:
    // A view of the program's session, which the remote may drive too.
    explicit Form1(session::Session &session, QWidget *parent = nullptr);
    ~Form1() override;

    // What the window adds to the session's state: the blink and its size.
    struct State : session::State {
        std::int16_t blink_phase = 0;
        std::int32_t saved_width = 0;  // twips
        std::int32_t saved_height = 0;
    };
    State state() const;
    session::Session &session() const;
    // The context menu (a right click where no click is bound) and the
    // notice that shows a port failure.
    PanelMenu &panelMenu() const { return *m_menu; }
    PortNotice &portNotice() const { return *m_notice; }
    // The scroll bar the arrow keys move (clicked last, or chosen with F6);
    // null before either.
    ScrollBar *arrowTarget() const { return m_arrowTarget; }

    // The controls the handlers use; each is filled by its row of the layout
    // (ui/form1_layout.cpp), which also holds every control no handler needs.
    // On the window.
    Panel *Picture1 = nullptr;  // the pattern panel
    Panel *Picture2 = nullptr;  // the LINE panel
    QPushButton *Command3 = nullptr;

    // The standby/start panel, inside Picture4.
    Panel *Picture5 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmd_start = nullptr;
    QPushButton *cmd_inf = nullptr;
    Shape *Shape7 = nullptr;
    Shape *Shape8 = nullptr;
    Shape *Shape12 = nullptr; // behind STOP!

    // The LINE panel.
    QPushButton *cmd_lin_A_1 = nullptr;
    QPushButton *cmd_lin_a_2 = nullptr;
    QPushButton *cmd_lin_a_3 = nullptr;
    QPushButton *cmd_lin_b_1 = nullptr;
    QPushButton *cmd_lin_b_2 = nullptr;
    QPushButton *cmd_lin_b_3 = nullptr;
    Shape *Shape1 = nullptr;
    Shape *Shape2 = nullptr;
    Shape *Shape11 = nullptr;

    // The pattern panel (element 0 of Command2 lies on the window, behind it).
    std::array<QPushButton *, motion::kMotionCount + 1> Command2{};
    std::array<Picture *, 21> Image2{};
    std::array<ClickLabel *, 21> Label1{};  // elements 0 and 17 are in Picture2
    ScrollBar *HScroll1 = nullptr;
    ScrollBar *HScroll2 = nullptr;
    ScrollBar *HScroll3 = nullptr;
    ScrollBar *HScroll4 = nullptr;
    ScrollBar *HScroll5 = nullptr;
    QLabel *Label3 = nullptr;
    Shape *Shape4 = nullptr;

    QTimer *Timer1 = nullptr;

    // Start-up, standby and shut-down.
    void Form_Load();
    void Command1_Click();          // the standby sequence
    void Label1_Click(int index);
    void Form_Resize();
    void Form_Unload();

    // Input selection: both lines are sent on every click.
    void cmd_lin_A_1_Click();
    void cmd_lin_a_2_Click();
    void cmd_lin_a_3_Click();
    void cmd_lin_b_1_Click();
    void cmd_lin_b_2_Click();
    void cmd_lin_b_3_Click();

    // Start and STOP.
    void cmd_start_Click();
    void cmd_inf_Click();

    // The manual.
    void Command3_Click();
    void Form_KeyDown(int key_code, Qt::KeyboardModifiers shift);

    // Motion selection.
    void Command2_Click(int index);
    void Image2_Click(int index);
    void HScroll5_Change();
    void HScroll5_Scroll();

    // Guidance: the focus goes back to the button of the next step.
    void focus_next();
    void HScroll1_GotFocus();
    void HScroll2_GotFocus();
    void HScroll3_GotFocus();
    void HScroll4_GotFocus();
    void HScroll5_GotFocus();
    void Picture1_GotFocus();
    void Picture2_GotFocus();
    void Picture5_GotFocus();
    void Timer1_Timer();

    // Rehearsal on or off, as the R key and the menu's item switch it; false
    // when refused, the reason shown beside the sign.
    bool toggleRehearsal();
    QLabel *rehearsalSign() const { return m_rehearsalSign; }

    // The client area as designed, 8124 by 6060 twips, in pixels.
    static QSize designedSize();

Q_SIGNALS:
    // The window has been closed and its port closed: the program may end
    // once the handlers on the stack have returned.
    void unloaded();
    // The GO key (G): the show's standing-by cue, for whoever runs a show.
    void goRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void bindEvents();
    void bindKeys();
    void setUpAccessibility();
    void buildRehearsalSign();
    void showRehearsal(bool on);
    void describeControls();
    void describeScroll(session::Scroll which, int value);
    void describeStart();
    void showChosenMotion(int n);
    void showChosenLine(session::Row row, int n);
    bool pressKeyStep(const QKeyEvent &event); // true: the key was the panel's
    void followSession();
    void chooseInput(session::Row row, int n);
    QPushButton *lineButton(session::Row row, int n) const;
    void moveLineFrame(session::Row row, int n);
    void movePatternMarker(int n);
    void putLineMarkerBeside(const QWidget *label);
    void showEnabled(session::Control which, bool enabled);
    void showScroll(session::Scroll which, int value);
    ScrollBar *scrollBar(session::Scroll which) const;
    std::array<ScrollBar *, 5> scrollBarsInReadingOrder() const;
    void markArrowTarget(ScrollBar *bar);
    void stepArrowTarget(int step);
    bool clickBoundAt(QPoint at) const;

    session::Session *m_session = nullptr;
    PanelMenu *m_menu = nullptr;
    PortNotice *m_notice = nullptr;
    std::int16_t m_blink_phase = 0;
    std::int32_t m_saved_width = 0;  // twips, as first shown
    std::int32_t m_saved_height = 0;
    ScrollBar *m_arrowTarget = nullptr; // the scroll bar the arrow keys move, marked
    QLabel *m_rehearsalSign = nullptr;  // shown while the packets go to the rehearsal unit
    QWidget *m_rehearsalFrame = nullptr;
};

} // namespace ui
