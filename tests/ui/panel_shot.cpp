// Writes pictures of the main window as first shown and of the manual window
// with its connection section, for docs/:
//   panel_shot <panel.png> [<manual.png> [ja|en]]
#include "session/session.hpp"
#include "ui/form1.hpp"
#include "ui/manual/form2.hpp"
#include "ui/translations/language.hpp"

#include <QApplication>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2 || argc > 4)
        return 2;
    const ui::Language language
        = ui::language_from_code(argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString()).value_or(ui::Language::ja);
    if (!ui::use_language(language))
        return 1;
    session::Session session {QString()}; // the panel as first shown: no port opened
    ui::Form1 form(session);
    form.show();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1])))
        return 1;
    if (argc >= 3) {
        ui::Form2 *manual = ui::show_form2();
        manual->Command1_Click(1);
        if (!manual->grab().save(QString::fromLocal8Bit(argv[2])))
            return 1;
    }
    return 0;
}
