// Kinewipe: the control panel for the XV-D1000's motion wipes.
#include "app/command_line.hpp"
#include "app/demo.hpp"
#include "assets/pictures.hpp"
#include "platform/serial_driver.hpp"
#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"
#include "ui/fonts.hpp"
#include "ui/form1.hpp"
#include "ui/translations/language.hpp"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <memory>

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
    if (!options.port.isEmpty())
        platform::set_device_for(QStringLiteral("COM1"), options.port);

    if (options.demo_motion != 0 && !has_display())
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the demo only writes pictures
    if (!has_display()) {
        std::fputs("kinewipe: no display to show the panel on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "start it from a desktop session, or see --help for the headless --demo\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kinewipe.kinewipe"));
    QApplication::setWindowIcon(assets::program_icon());
    ui::install_font_substitutes();
    // Japanese, the panel's own language, unless --lang or the choice made in
    // the panel says otherwise; the desktop's locale does not count.
    if (!ui::use_language(options.language.value_or(ui::remembered_language())))
        std::fputs("kinewipe: the English translation cannot be loaded; the panel stays Japanese\n", stderr);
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
        platform::set_device_for(QStringLiteral("COM1"), unit->devicePath());
    }

    ui::Form1 form;
    bool unloaded = false;
    QObject::connect(&form, &ui::Form1::unloaded, &application, [&unloaded] {
        unloaded = true;
        QCoreApplication::quit();
    });
    if (unit && options.demo_motion == 0) {
        preview = std::make_unique<sim::PreviewWindow>(*unit);
        preview->setWindowTitle(QStringLiteral("XV-D1000 (virtual unit)"));
        preview->show();
    }
    form.Form_Load();
    if (preview)
        place_side_by_side(form, *preview);
    if (options.demo_motion != 0)
        return app::run_demo(form, *unit, options.demo_motion, options.out_dir);
    if (unloaded) // closed while it was starting up
        return 0;
    return application.exec();
}
