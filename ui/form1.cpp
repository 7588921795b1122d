/*
 * Joins the panel's widgets to the session in both directions. Control signals run handlers that
 * pass the request on, and the session's own signals come back to move the markers, set the bars
 * and enable or disable controls. The constructor builds the controls first, then connects both
 * directions and copies in the state the session already has. The window itself keeps only the
 * blink phase and its saved size, which state() adds to a copy of the session's state.
 */
#include "ui/form1.hpp"

#include "motion/catalogue.hpp"
#include "platform/screen.hpp"
#include "ui/accessibility.hpp"
#include "ui/colours.hpp"
#include "ui/geometry.hpp"
#include "ui/panel_menu.hpp"
#include "ui/port_notice.hpp"
#include "ui/widgets.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

// CustomizeWindowHint drops the default title bar set, so only the hints listed here are asked
// for; maximise is not among them, in keeping with the fixed size.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                         | Qt::WindowCloseButtonHint;

} // namespace

Form1::Form1(session::Session &session, QWidget *parent) : QWidget(parent, kWindowFlags), m_session(&session)
{
    accessibility::expose_window(this);
    // Has to come before the binding calls: the control pointers are null until their layout rows
    // are built, and bindEvents, bindKeys and followSession use them.
    buildLayout();
    // Told to the window manager too, so that it offers no resize or maximise.
    setFixedSize(designedSize());
    bindEvents();
    bindKeys();
    // Needs bindEvents done: setting the bars to the session's values raises valueChanged, and
    // only with HScroll5_Change connected does Label3 follow.
    followSession();
    setUpAccessibility();
    describeControls();
    buildRehearsalSign();
    qApp->installEventFilter(this); // key preview

    m_menu = new PanelMenu(*this, session);
    connect(m_menu, &PanelMenu::rehearsalToggled, this, &Form1::toggleRehearsal);
    m_notice = new PortNotice(*this, session, *m_menu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (!clickBoundAt(at))
            m_menu->popup(mapToGlobal(at));
    });
}

// Whether the control under `at` (window pixels) takes clicks: the buttons,
// the scroll bars, the Label1 captions and the motion pictures.
bool Form1::clickBoundAt(QPoint at) const
{
    // childAt gives the innermost visible child, or null over the bare window. Nothing asks
    // whether it is enabled, so a disabled button keeps the menu away too.
    const QWidget *under = childAt(at);
    if (!under)
        return false;
    if (qobject_cast<const QAbstractButton *>(under) || qobject_cast<const QScrollBar *>(under)
        || qobject_cast<const ClickLabel *>(under))
        return true;
    // Compared by address, not by type: the logos and the line arrow are pictures as well, but
    // only the Image2 elements select a motion.
    return std::find(Image2.begin(), Image2.end(), under) != Image2.end();
}

Form1::~Form1() = default;

session::Session &Form1::session() const
{
    return *m_session;
}

Form1::State Form1::state() const
{
    State s;
    // Assigns only the base part; the three window fields are filled in after it.
    static_cast<session::State &>(s) = m_session->state();
    s.blink_phase = m_blink_phase;
    s.saved_width = m_saved_width;
    s.saved_height = m_saved_height;
    return s;
}

// Every control event and its handler.
void Form1::bindEvents()
{
    for (int i = 0; i < int(Command2.size()); ++i)
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    for (int i = 0; i < int(Image2.size()); ++i)
        connect(Image2[size_t(i)], &Picture::clicked, this, [this, i] { Image2_Click(i); });

    connect(HScroll5, &QScrollBar::valueChanged, this, &Form1::HScroll5_Change);
    connect(HScroll5, &QScrollBar::sliderMoved, this, &Form1::HScroll5_Scroll);
    // The session holds the values a run reads; a bar that cannot change them
    // goes back to what the session has.
    for (const motion::ScrollParameter &parameter : motion::kScrollParameters) {
        const session::Scroll which = parameter.which;
        // If the session holds 10 and refuses 11, showScroll puts the bar back to 10. That raises
        // valueChanged again, so Label3 returns to 10 as well; the nested call ends there, because
        // setting a bar to the value it has raises nothing.
        connect(scrollBar(which), &QScrollBar::valueChanged, this, [this, which](int value) {
            if (!m_session->setScroll(which, value))
                showScroll(which, session::scroll_value(m_session->state().scroll, which));
        });
    }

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

// Every change of the session, shown as the window shows it.
void Form1::followSession()
{
    session::Session *s = m_session;
    connect(s, &session::Session::allowedChanged, this, &Form1::showEnabled);
    connect(s, &session::Session::inputSent, this, &Form1::moveLineFrame);
    connect(s, &session::Session::motionChosen, this, &Form1::movePatternMarker);
    connect(s, &session::Session::scrollChanged, this, &Form1::showScroll);
    // The red line marker: beside the line the unit was sent to.
    connect(s, &session::Session::outputSent, this, [this](session::Output output) {
        if (output != session::Output::unknown)
            putLineMarkerBeside(Label1[output == session::Output::a ? 0 : 17]);
    });
    // While a motion runs the one step there is, STOP!, has the lit frame;
    // the frames of the disabled standby and start buttons are grey.
    connect(s, &session::Session::motionRunning, this, [this](bool running) {
        // The end of a run puts back only Shape12; Shape7 and Shape8 get their next colours from
        // Timer1_Timer.
        Shape12->setFillColour(running ? colour::yellow : colour::light_grey);
        if (running) {
            Shape7->setFillColour(colour::light_grey);
            Shape8->setFillColour(colour::light_grey);
        }
    });
    // The guidance frames blink.
    connect(s, &session::Session::guidanceChanged, this, [this](bool on) {
        if (on)
            Timer1->start();
        else
            Timer1->stop();
    });
    connect(s, &session::Session::nextStepDue, this, &Form1::focus_next);

    // A session that did not start from nothing.
    const session::State &now = s->state();
    // Signals tell only of later changes, and the layout builds both main buttons disabled, so the
    // present state is copied in by hand.
    showEnabled(session::Control::standby, now.standby_enabled);
    showEnabled(session::Control::start, now.start_enabled);
    showEnabled(session::Control::pattern, now.pattern_enabled);
    for (const motion::ScrollParameter &parameter : motion::kScrollParameters)
        showScroll(parameter.which, session::scroll_value(now.scroll, parameter.which));
    if (now.blinking)
        Timer1->start();
}

// Disabling Picture1 disables its children with it, which locks the motion buttons, pictures and
// scroll bars in one call.
void Form1::showEnabled(session::Control which, bool enabled)
{
    switch (which) {
    case session::Control::standby: Command1->setEnabled(enabled); break;
    case session::Control::start: cmd_start->setEnabled(enabled); break;
    case session::Control::pattern: Picture1->setEnabled(enabled); break;
    }
}

// The numbers in the bars' names do not follow the panel's order, so look a bar up here. The last
// return serves rotation_shape.
ScrollBar *Form1::scrollBar(session::Scroll which) const
{
    switch (which) {
    case session::Scroll::random_size: return HScroll1;
    case session::Scroll::system_duration: return HScroll2;
    case session::Scroll::random_hold: return HScroll3;
    case session::Scroll::rotation_size: return HScroll4;
    case session::Scroll::rotation_shape: break;
    }
    return HScroll5;
}

void Form1::showScroll(session::Scroll which, int value)
{
    scrollBar(which)->setValue(value);
}

// The marker is a frame behind the button, set 3 pixels up and left of it. At 15 twips a pixel, a
// button at 1848, 480 puts it at 1803, 435. Both must share a parent for these coordinates to
// agree.
void Form1::movePatternMarker(int n)
{
    const QPushButton *button = Command2[size_t(n)];
    Shape4->hide();
    move_twips(Shape4, twips_left(button) - 3 * platform::twips_per_pixel_x(),
               twips_top(button) - 3 * platform::twips_per_pixel_y());
    Shape4->show();
}

} // namespace ui
