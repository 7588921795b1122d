/*
 * Joins the cue list, its runner and its window to the panel, and can play a whole show without an
 * operator. open loads the show through the window, and goAll then plays the cues found in m_cues,
 * so open has to come first. goAll is driven by signals: next gives a GO, a cue's start arms the
 * late timer, and its end stops the timer and queues next again, until no cue stands by or
 * something fails.
 */
#include "app/show_parts.hpp"

#include "session/session.hpp"
#include "ui/form1.hpp"
#include "ui/panel_menu.hpp"
#include "ui/port_notice.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace app {
namespace {

constexpr int kGapPixels = 12;
// A cue that runs this much longer than expected has a silent unit behind it.
constexpr double kLateFactor = 2;
constexpr double kLateSeconds = 10;

} // namespace

ShowParts::ShowParts(ui::Form1 &form, bool visible) : m_form(form)
{
    // The runner is made before the window, which takes a reference to it.
    m_runner = std::make_unique<show::ShowRunner>(form.session(), m_cues);
    m_window = std::make_unique<ui::CueWindow>(m_cues, *m_runner, form.session());
    QObject::connect(&form, &ui::Form1::goRequested, m_runner.get(), [this] { m_runner->go(); });
    QObject::connect(&form.panelMenu(), &ui::PanelMenu::cueListRequested, m_window.get(), [this] {
        m_window->show();
        m_window->raise();
    });
    if (visible)
        m_window->show();
}

ShowParts::~ShowParts() = default;

bool ShowParts::open(const QString &path)
{
    const QString error = m_window->openShow(path, false);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kinewipe: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

void ShowParts::placeBesidePanel(QWidget *preview)
{
    const QScreen *screen = m_form.screen();
    // With the cue window hidden, the panel and preview stay where main put them.
    if (!screen || !m_window->isVisible())
        return;
    const QRect area = screen->availableGeometry();
    m_form.move(area.left() + kGapPixels, area.top() + kGapPixels);
    const QRect panel = m_form.frameGeometry();
    if (preview) {
        preview->resize(panel.width(), std::max(240, area.bottom() - panel.bottom() - 2 * kGapPixels - 40));
        preview->move(panel.left(), panel.bottom() + kGapPixels);
    }
    const int left = panel.right() + kGapPixels;
    // With the area's right edge at 1279 and left at 900, 379 is raised to 480 and the window
    // moves to 799: it overlaps the panel but stays on the screen.
    const int width = std::clamp(area.right() - left, 480, 1000);
    // resize() takes the size without the frame, so the frame's share is subtracted.
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    m_window->resize(width - frame.width(), area.height() - 2 * kGapPixels - frame.height());
    m_window->move(std::min(left, area.right() - width), panel.top());
}

int ShowParts::goAll()
{
    const session::Session &session = m_form.session();
    int failed = 0;
    int played = 0;
    QEventLoop loop;
    QTimer late;
    late.setSingleShot(true);
    const auto fail = [&](const QString &why) {
        std::fprintf(stderr, "kinewipe: %s\n", qPrintable(why));
        ++failed;
        loop.quit();
    };
    // Whenever the show waits for a GO, it gets one.
    const auto next = [&] {
        if (m_runner->running() >= 0 || m_runner->waiting() >= 0)
            return;
        if (failed || m_runner->standingBy() < 0) {
            loop.quit();
            return;
        }
        if (session.state().port_state != session::PortState::open)
            return fail(QStringLiteral("cue %1 cannot run: %2")
                            .arg(m_cues.cue(m_runner->standingBy()).number, ui::PortNotice::lineFor(session.state())));
        // Read before go(), so that a refusal names the cue that was asked for.
        const int row = m_runner->standingBy();
        if (const QString why = m_runner->go(); !why.isEmpty())
            return fail(QStringLiteral("cue %1 refused: %2").arg(m_cues.cue(row).number, why));
    };
    QObject::connect(m_runner.get(), &show::ShowRunner::cueStarted, &loop, [&](int row) {
        const double expected = m_cues.checkOf(row).timing.run_s;
        // A cue expected to run 3 s gets (3 * 2 + 10) * 1000 = 16000 ms; the fixed 10 s keep very
        // short cues from timing out at once.
        late.start(int((expected * kLateFactor + kLateSeconds) * 1000));
    });
    QObject::connect(&late, &QTimer::timeout, &loop, [&] {
        const int row = m_runner->running();
        std::fprintf(stderr, "kinewipe: cue %s: the unit does not answer; STOP!\n",
                     qPrintable(row >= 0 ? m_cues.cue(row).number : QStringLiteral("?")));
        ++failed;
        m_runner->stop();
    });
    QObject::connect(m_runner.get(), &show::ShowRunner::cueEnded, &loop,
                     [&](int, const QString &number, double expected, double measured, bool ran) {
                         late.stop();
                         if (!ran)
                             return;
                         ++played;
                         std::printf("cue %s: expected %.3f s, measured %.3f s\n", qPrintable(number), expected, measured);
                         std::fflush(stdout);
                         // Queued, so that the next GO is given from the event loop and not from
                         // inside the runner's own signal.
                         QTimer::singleShot(0, &loop, next);
                     });
    QObject::connect(m_runner.get(), &show::ShowRunner::refused, &loop, [&](const QString &why) {
        // An automatic GO that met the run it came from: the operator's GO follows once it is over.
        std::fprintf(stderr, "kinewipe: %s\n", qPrintable(why));
        // A refusal reported here does not count as a failure.
        QTimer::singleShot(0, &loop, next);
    });
    QObject::connect(&m_form, &ui::Form1::unloaded, &loop, [&] { fail(QStringLiteral("the panel was closed")); });
    if (m_cues.size() == 0) {
        std::fprintf(stderr, "kinewipe: the show has no cue\n");
        return 1;
    }
    m_runner->standBy(0);
    // next may call loop.quit(), which has no effect before exec(), so it is queued to run inside
    // the loop.
    QTimer::singleShot(0, &loop, next);
    loop.exec();
    // Both tests are needed: if one cue of three ends without having run, failed can still be 0
    // but played is 2, and the result is 1.
    return failed == 0 && played >= m_cues.size() ? 0 : 1;
}

} // namespace app
