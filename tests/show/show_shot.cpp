// Writes the picture of a show for the README: the panel, the cue window
// beside it and the virtual unit's preview, mid-way through a cue. Run on a
// screen with a window manager (tests/support/with_window_manager):
//   show_shot SHOW.json CUE-NUMBER OUT.png
#include "app/show_parts.hpp"
#include "session/session.hpp"
#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"
#include "ui/cue_window.hpp"
#include "ui/form1.hpp"
#include "ui/translations/language.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <cstdio>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 4)
        return 2;
    if (!ui::use_language(ui::Language::ja)) // as the program starts: the panel's own language
        return 1;
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Unit, .link = {}});
    if (!unit.start())
        return 1;
    sim::PreviewWindow preview(unit);
    preview.setWindowTitle(QStringLiteral("XV-D1000 (virtual unit)"));
    preview.show();
    session::Session session(unit.devicePath());
    ui::Form1 form(session);
    app::ShowParts show(form, true);
    if (!show.open(QString::fromLocal8Bit(argv[1])))
        return 1;
    form.Form_Load();
    show.placeBesidePanel(&preview);
    settle(1500);
    const int row = show.cues().rowOfNumber(QString::fromLocal8Bit(argv[2]));
    show.runner().goCue(row);
    bool grabbed = false;
    QObject::connect(&show.runner(), &show::ShowRunner::cueStarted, &application, [&] {
        QTimer::singleShot(700, &application, [&] {
            grabbed = QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[3]));
        });
    });
    QObject::connect(&show.runner(), &show::ShowRunner::cueEnded, &application, [&] { QTimer::singleShot(200, &application, &QApplication::quit); });
    QTimer::singleShot(20000, &application, &QApplication::quit);
    application.exec();
    form.close();
    if (!grabbed)
        std::fputs("show_shot: no picture\n", stderr);
    return grabbed ? 0 : 1;
}
