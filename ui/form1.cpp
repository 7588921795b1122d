#include "ui/form1.hpp"

#include "platform/screen.hpp"
#include "ui/colours.hpp"
#include "ui/geometry.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace ui {

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    build_layout();
    bind_events();
    qApp->installEventFilter(this); // key preview
}

// Every control event and its handler.
void Form1::bind_events()
{
    for (int i = 0; i < int(Command2.size()); ++i)
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    for (int i = 0; i < int(Image2.size()); ++i)
        connect(Image2[size_t(i)], &Picture::clicked, this, [this, i] { Image2_Click(i); });

    connect(HScroll5, &QScrollBar::valueChanged, this, &Form1::HScroll5_Change);
    connect(HScroll5, &QScrollBar::sliderMoved, this, &Form1::HScroll5_Scroll);

    connect(HScroll1, &ScrollBar::gotFocus, this, &Form1::HScroll1_GotFocus);
    connect(HScroll2, &ScrollBar::gotFocus, this, &Form1::HScroll2_GotFocus);
    connect(HScroll3, &ScrollBar::gotFocus, this, &Form1::HScroll3_GotFocus);
    connect(HScroll4, &ScrollBar::gotFocus, this, &Form1::HScroll4_GotFocus);
    connect(HScroll5, &ScrollBar::gotFocus, this, &Form1::HScroll5_GotFocus);
    connect(Picture1, &Panel::gotFocus, this, &Form1::Picture1_GotFocus);
    connect(Picture2, &Panel::gotFocus, this, &Form1::Picture2_GotFocus);
    connect(Picture5, &Panel::gotFocus, this, &Form1::Picture5_GotFocus);

    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    for (int i = 0; i < int(Label1.size()); ++i)
        connect(Label1[size_t(i)], &ClickLabel::clicked, this, [this, i] { Label1_Click(i); });
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(cmd_start, &QPushButton::clicked, this, &Form1::cmd_start_Click);
    connect(cmd_inf, &QPushButton::clicked, this, &Form1::cmd_inf_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(cmd_lin_A_1, &QPushButton::clicked, this, &Form1::cmd_lin_A_1_Click);
    connect(cmd_lin_a_2, &QPushButton::clicked, this, &Form1::cmd_lin_a_2_Click);
    connect(cmd_lin_a_3, &QPushButton::clicked, this, &Form1::cmd_lin_a_3_Click);
    connect(cmd_lin_b_1, &QPushButton::clicked, this, &Form1::cmd_lin_b_1_Click);
    connect(cmd_lin_b_2, &QPushButton::clicked, this, &Form1::cmd_lin_b_2_Click);
    connect(cmd_lin_b_3, &QPushButton::clicked, this, &Form1::cmd_lin_b_3_Click);
}

void Form1::Command2_Click(int index)
{
    if (index < 0 || index >= int(Command2.size()))
        return;
    const QPushButton *button = Command2[size_t(index)];
    Shape4->hide();
    move_twips(Shape4, twips_left(button) - 3 * platform::twips_per_pixel_x(),
               twips_top(button) - 3 * platform::twips_per_pixel_y());
    motion_no = std::int16_t(index);
    Shape4->show();
    if (loading_flag == 0)
        (standby_next == 1 ? Command1 : cmd_start)->setFocus();
}

void Form1::Image2_Click(int index)
{
    if (index < 0 || index >= int(Image2.size()))
        return;
    Command2_Click(Image2[size_t(index)]->tag().toInt());
}

void Form1::HScroll5_Change()
{
    Label3->setText(QString::number(HScroll5->value()));
}

// While the thumb is dragged its position is the value the operator sees.
void Form1::HScroll5_Scroll()
{
    Label3->setText(QString::number(HScroll5->sliderPosition()));
}

// A disabled button does not take the focus; the move is then skipped.
void Form1::focus_next()
{
    (standby_next == 1 ? Command1 : cmd_start)->setFocus();
}

void Form1::HScroll1_GotFocus() { focus_next(); }
void Form1::HScroll2_GotFocus() { focus_next(); }
void Form1::HScroll3_GotFocus() { focus_next(); }
void Form1::HScroll4_GotFocus() { focus_next(); }
void Form1::HScroll5_GotFocus() { focus_next(); }
void Form1::Picture1_GotFocus() { focus_next(); }
void Form1::Picture2_GotFocus() { focus_next(); }
void Form1::Picture5_GotFocus() { focus_next(); }

// The marker and the frame of the next step show opposite colours; the frame
// of the other main button is grey.
void Form1::Timer1_Timer()
{
    if (blink_phase == 1) {
        blink_phase = 0;
        Shape4->setFillColour(colour::yellow);
    } else {
        blink_phase = 1;
        Shape4->setFillColour(colour::red);
    }
    const QColor &next_step = blink_phase == 0 ? colour::red : colour::yellow;
    if (standby_next == 1)
        Shape8->setFillColour(next_step);
    if (standby_next == 0)
        Shape7->setFillColour(next_step);
    if (standby_next == 0)
        Shape8->setFillColour(colour::light_grey);
    else
        Shape7->setFillColour(colour::light_grey);
}

} // namespace ui
