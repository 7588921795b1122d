// Renders an SVG to a square PNG: `assets-render-icon <in.svg> <size> <out.png>`.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Qt takes its own options out of the list, so arguments() holds four entries for a full call:
    // program, input, size and output.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    // A wrong number of arguments never reaches toInt(), which leaves `ok` false and ends in the
    // usage message, as "32px" does.
    const int size = args.size() == 4 ? args.at(2).toInt(&ok) : 0;
    if (!ok || size <= 0) {
        std::fprintf(stderr, "usage: assets-render-icon <in.svg> <size> <out.png>\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "assets-render-icon: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Fills the whole square; an SVG of other proportions is stretched.
    svg.render(&painter);
    painter.end();
    if (!image.save(args.at(3))) {
        std::fprintf(stderr, "assets-render-icon: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
