/*
 * Builds cues and shows for the tests and plays a cue through the panel's own controls. Cues are
 * made in memory or read from the example show, and cue_by_hand turns one into clicks and scroll
 * bar values on a loaded form. Nothing is kept between calls.
 */
#include "tests/show/show_fixture.hpp"

#include "tests/support/panel_fixture.hpp"
#include "ui/widgets.hpp"

#include <QPushButton>
#include <QScrollBar>

namespace test_show {

show::Cue make_cue(const char *number, int motion, int line_a, int line_b, motion::ScrollValues scroll,
                   show::ContinueMode mode, double prewait_s)
{
    show::Cue cue;
    cue.number = QString::fromLatin1(number);
    cue.motion = motion;
    cue.line_a = line_a;
    cue.line_b = line_b;
    cue.scroll = scroll;
    cue.continue_mode = mode;
    cue.prewait_s = prewait_s;
    return cue;
}

show::ShowData example_show()
{
    const show::ReadResult read = show::read_show_file(QStringLiteral(KINEWIPE_SOURCE_DIR "/examples/show.json"));
    // qFatal ends the program, so the dereference below is reached only when a show was read.
    if (!read.show)
        qFatal("examples/show.json: %s", qPrintable(read.error));
    return *read.show;
}

void cue_by_hand(ui::Form1 &form, const show::Cue &cue)
{
    using test_support::click;
    // Inputs count from 1 and these arrays from 0, so input 3 is line_a[2]; both lines must be 1
    // to 3. The motion indexes Command2 unshifted.
    QPushButton *const line_a[] = {form.cmd_lin_A_1, form.cmd_lin_a_2, form.cmd_lin_a_3};
    QPushButton *const line_b[] = {form.cmd_lin_b_1, form.cmd_lin_b_2, form.cmd_lin_b_3};
    click(form.cmd_inf);
    click(line_a[cue.line_a - 1]);
    click(form.Command1);
    click(line_b[cue.line_b - 1]);
    click(form.Command2[size_t(cue.motion)]);
    form.HScroll1->setValue(cue.scroll.random_size);
    form.HScroll2->setValue(cue.scroll.system_duration);
    form.HScroll3->setValue(cue.scroll.random_hold);
    form.HScroll4->setValue(cue.scroll.rotation_size);
    form.HScroll5->setValue(cue.scroll.rotation_shape);
    click(form.cmd_start);
}

show::TimingSource fixed_timing(double run_s)
{
    return [run_s](const show::Cue &) {
        show::CueTiming timing;
        timing.setup_s = show::kSetUpSettleSeconds;
        timing.run_s = run_s;
        return timing;
    };
}

} // namespace test_show
