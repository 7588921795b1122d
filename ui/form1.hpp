#pragma once
// The main window: the whole control panel. Its controls and state keep the
// names the panel's handlers use; handlers call one another directly.

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace motion {
struct ScrollValues;
}

namespace ui {

class ClickLabel;
class Panel;
class Picture;
class ScrollBar;
class Shape;

class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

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
    std::array<QPushButton *, 23> Command2{};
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

    // Run-time state; all zero until Form_Load gives the start values.
    std::int16_t line_a_no = 0;
    std::int16_t line_b_no = 0;
    std::int16_t motion_no = 0;
    std::int16_t standby_next = 0;   // 1: the standby button is next, 0: start
    std::int16_t loading_flag = 0;   // 1 while loading: nothing moves the focus
    std::int16_t blink_phase = 0;
    std::int32_t saved_width = 0;    // twips
    std::int32_t saved_height = 0;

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

    // The client area as designed, 8124 by 6060 twips, in pixels.
    static QSize designed_size();

Q_SIGNALS:
    // The window has been closed and its port closed: the program may end
    // once the handlers on the stack have returned.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class InputRow { a, b }; // the LINE A and LINE B rows of the LINE panel

    void build_layout();
    void bind_events();
    void choose_input(InputRow row, std::int16_t n);
    QPushButton *line_button(InputRow row, int n) const;
    void put_line_marker_beside(const QWidget *label);
    motion::ScrollValues scroll_values() const;
};

} // namespace ui
