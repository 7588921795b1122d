// Writes a picture of the main window as first shown, for docs/:
//   panel_shot <file.png>
#include "ui/form1.hpp"

#include <QApplication>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    ui::Form1 form;
    form.show();
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
