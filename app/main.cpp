// Kinewipe: the control panel for the XV-D1000's motion wipes.
#include "app/command_line.hpp"
#include "app/demo.hpp"
#include "app/quit_on_signals.hpp"
#include "app/rehearsal_unit.hpp"
#include "app/show_parts.hpp"
#include "assets/pictures.hpp"
#include "platform/serial_driver.hpp"
#include "remote/remote.hpp"
#include "session/session.hpp"
#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"
#include "ui/fonts.hpp"
#include "ui/form1.hpp"
#include "ui/panel_menu.hpp"
#include "ui/port_settings.hpp"
#include "version.hpp"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef KINEWIPE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

constexpr int kGapPixels = 12;

// The panel and the virtual unit's preview side by side, the pair centred on
// the screen, so that both are in full view on a 1280 by 800 screen.
void place_side_by_side(ui::Form1 &form, QWidget &preview)
{
    const QScreen *screen = form.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize panel = form.frameGeometry().size();
    const int width = std::min(area.width() - panel.width() - kGapPixels, 720);
    preview.resize(std::max(width, 320), std::min(area.height() - 40, 600));
    const QSize unit = preview.frameGeometry().size();
    const int total = panel.width() + kGapPixels + unit.width();
    const int left = area.left() + std::max(0, (area.width() - total) / 2);
    const int top = area.top() + std::max(0, (area.height() - std::max(panel.height(), unit.height())) / 2);
    form.move(left, top);
    preview.move(left + panel.width() + kGapPixels, top);
}

// The rehearsal unit's preview to the right of the panel as it stands now,
// where the screen has room for it; else the pair side by side, the panel
// moved once.
void place_beside(ui::Form1 &form, QWidget &preview)
{
    const QScreen *screen = form.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect panel = form.frameGeometry();
    const int left = panel.right() + 1 + kGapPixels;
    const int room = area.right() + 1 - left;
    if (room < std::max(preview.minimumSizeHint().width(), 320)) {
        place_side_by_side(form, preview);
        return;
    }
    preview.resize(std::min(room, 720), std::min(area.height() - 40, 600));
    preview.move(left, panel.top());
}

// Qt aborts when it finds no display; say so plainly instead.
bool has_display()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// Qt aborts as well when DISPLAY names no X server, or is empty. Where Qt
// would use X, ask the server first: why it cannot be used, empty if it can.
QString unusable_display()
{
#ifdef KINEWIPE_HAVE_XCB
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!(platform.isEmpty() || platform.startsWith("xcb")) || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is empty");
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0)
        return QStringLiteral("%1: no X server answers there").arg(QString::fromLocal8Bit(display));
#endif
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("kinewipe"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KINEWIPE_VERSION));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const app::ParseResult parsed = app::parse_command_line(arguments);
    if (!parsed.options) {
        std::fputs(qPrintable(parsed.output), stdout);
        std::fputs(qPrintable(parsed.error), stderr);
        return parsed.exit_code;
    }
    const app::Options &options = *parsed.options;

    if (options.headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (options.demo_motion != 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the demo only writes pictures
        // Where they go is checked before the run, not after it.
        if (!app::make_out_dir(options.out_dir))
            return 1;
    }
    if (!has_display()) {
        std::fputs("kinewipe: no display to show the panel on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start it from a desktop session, or see --help for the headless --demo\n",
                   stderr);
        return 1;
    }
    if (const QString why = unusable_display(); !why.isEmpty()) {
        std::fprintf(stderr,
                     "kinewipe: cannot open the display (%s); start it from a desktop session, "
                     "or see --help for the headless --demo\n",
                     qPrintable(why));
        return 1;
    }
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kinewipe.kinewipe"));
    QApplication::setWindowIcon(assets::program_icon());
    ui::install_font_substitutes();
    ui::say_if_no_gothic_face();
    const ui::Language language = ui::language_for_run(options.language);
    if (!ui::use_language(language))
        std::fprintf(stderr, "kinewipe: the '%s' translation cannot be loaded; the texts stay as written\n",
                     qPrintable(ui::language_code(language)));
    else if (const QString qt_file = ui::missing_qt_translation(language); !qt_file.isEmpty())
        std::fprintf(stderr, "kinewipe: %s is missing (Debian's qt6-translations-l10n); Qt's own buttons stay English\n",
                     qPrintable(qt_file));
    // The panel's closing ends the program, whatever other window is open.
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<sim::VirtualUnit> unit;
    std::unique_ptr<sim::PreviewWindow> preview;
    if (options.simulate) {
        unit = std::make_unique<sim::VirtualUnit>(sim::Options {.timing = sim::Timing::Unit, .link = {}});
        if (!unit->start()) {
            std::fprintf(stderr, "kinewipe: cannot start the virtual unit: %s\n", qPrintable(unit->errorString()));
            return 1;
        }
    }
    // The virtual unit's pty; else --port, for this run only; else the port
    // chosen last from the menu; else the system's first serial port.
    QString port = unit ? unit->devicePath() : options.port;
    if (port.isEmpty())
        port = ui::remembered_port();
    if (port.isEmpty())
        port = platform::default_port();

    // Beside the unit, on air, the rehearsal unit (under --simulate a second
    // virtual unit, so that rehearsal works there as on a real port).
    std::unique_ptr<app::RehearsalUnit> rehearsal;
    if (options.demo_motion == 0) {
        rehearsal = std::make_unique<app::RehearsalUnit>();
        rehearsal->start();
    }

    // The program's one session; the window and the remote are views of it.
    session::Session session(port, rehearsal ? rehearsal->devicePath() : QString());
    ui::Form1 form(session);
    app::quit_on_signals(form);
    app::ShowParts show(form, !options.show_file.isEmpty() && !options.headless);
    remote::Remote remote(session, {.cues = &show.cues(), .runner = &show.runner(), .file = [&show] { return show.window().showPath(); }});
    const QString remote_problem = remote.start(remote::merged(
        remote::read_config(), {.http = options.remote, .token = options.remote_token, .osc = options.osc, .osc_allow = options.osc_allow, .token_problem = {}, .hosts = {}, .unreadable = {}}));
    if (!remote_problem.isEmpty()) {
        std::fprintf(stderr, "kinewipe: %s\n", qPrintable(remote_problem));
        return 2;
    }
    if (!options.show_file.isEmpty() && !show.open(options.show_file))
        return 2;
    bool unloaded = false;
    QObject::connect(&form, &ui::Form1::unloaded, &application, [&unloaded] {
        unloaded = true;
        QCoreApplication::quit();
    });
    if (unit && options.demo_motion == 0 && !options.headless) {
        preview = std::make_unique<sim::PreviewWindow>(*unit);
        preview->setBuiltIn(true);
        preview->show();
    }
    if (unit) {
        // The way back to the built-in unit, and to its picture once closed.
        form.panelMenu().setBuiltInUnit({unit->devicePath(), [&preview] {
                                             if (!preview)
                                                 return;
                                             preview->show();
                                             preview->raise();
                                             preview->activateWindow();
                                         }});
    }
    if (rehearsal)
        rehearsal->follow(session, !options.headless, [&form](QWidget &window) { place_beside(form, window); });
    form.Form_Load();
    if (preview)
        place_side_by_side(form, *preview);
    show.placeBesidePanel(preview.get());
    // Ended by a signal: the conventional 128 + its number, once the port is closed.
    const auto exit_code = [](int code) { return app::quit_signal() != 0 ? 128 + app::quit_signal() : code; };
    if (options.go_all)
        return exit_code(unloaded ? 1 : show.goAll());
    if (options.demo_motion != 0)
        return exit_code(app::run_demo(form, *unit, options.demo_motion, options.out_dir));
    if (unloaded) // closed while it was starting up
        return exit_code(0);
    return exit_code(application.exec());
}
