/*
 * Checks the program's picture files by drawing them with Qt's SVG reader at small pixel sizes and
 * inspecting the resulting pixels. Paths come from the functions in assets, go through render(),
 * and the returned images are tested for coverage, colour or equality. A message handler installed
 * for the whole run gathers SVG warnings in a shared list, which is emptied before every test row
 * and read by pictureLoadsInItsBox() once it has drawn.
 */
#include "assets/pictures.hpp"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Warnings of Qt's SVG reader (unsupported elements, unresolved references)
// mean that a picture does not render as it was drawn.
QStringList svg_warnings;
// Receives every message that is not an SVG warning, and is put back when the run ends.
QtMessageHandler previous_handler = nullptr;

void record_svg_warnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category can be null, so it is tested before the text. The prefix match also takes in
    // subcategories of qt.svg; a matched message is not passed on and shows only through a failing
    // check.
    if (context.category && QByteArray(context.category).startsWith("qt.svg"))
        svg_warnings << message;
    else if (previous_handler)
        previous_handler(type, context, message);
}

// Renders as a control of `size` device pixels would.
QImage render(const QString &file, QSize size)
{
    QSvgRenderer svg(file);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the alpha and equality checks
    // would read garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With no target rectangle the drawing is stretched over the whole image, so wrong proportions
    // show only in the separate comparison in pictureLoadsInItsBox().
    svg.render(&painter);
    painter.end();
    return image;
}

// 396 twips at 15 twips a pixel, rounded as the panel rounds.
constexpr QSize motion_box_px(26, 26);

// Counts from the faintest alpha up, so smoothed edges are included.
int covered_pixels(const QImage &image)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0;
    }
    return covered;
}

// Alpha is ignored, so callers check opacity themselves. The match is exact: 127, 127, 128 is not
// grey.
bool is_grey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

} // namespace

// QtTest finds the private slots by name: initTestCase() runs first, init() ahead of every data
// row, cleanupTestCase() last. A slot ending in _data fills the table for the slot of the same
// name without that ending.
class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { previous_handler = qInstallMessageHandler(record_svg_warnings); }
    void cleanupTestCase() { qInstallMessageHandler(previous_handler); }
    // Keeps the warnings of one row from failing the next.
    void init() { svg_warnings.clear(); }

    void pictureLoadsInItsBox_data();
    void pictureLoadsInItsBox();
    void motionNumbersWithoutPicture_data();
    void motionNumbersWithoutPicture();
    void motionPictureIsGreyOnWhiteInABlackBorder_data();
    void motionPictureIsGreyOnWhiteInABlackBorder();
    void motionPicturesAllDiffer();
    void lineArrowRunsRedToYellowDownwards();
    void iconBitmapIsTheSvgInSixteenColours();
    void windowIconUsesTheBitmapAt32();
};

void TestAssets::pictureLoadsInItsBox_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("box"); // twips

    for (int motion = 1; motion <= 21; ++motion)
        QTest::newRow(qPrintable(QStringLiteral("motion %1").arg(motion)))
            << assets::motion_picture(motion) << QSize(396, 396);
    QTest::newRow("line arrow") << assets::line_arrow_picture() << QSize(480, 300);
    QTest::newRow("title logo") << assets::title_logo_picture() << QSize(3012, 1068);
    QTest::newRow("wordmark") << assets::wordmark_picture() << QSize(1740, 300);
    QTest::newRow("program icon") << assets::program_icon_svg() << QSize(32, 32);
}

void TestAssets::pictureLoadsInItsBox()
{
    QFETCH(QString, file);
    QFETCH(QSize, box);

    // Tested first so that a missing file is reported by its path and not just as an invalid
    // drawing.
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QSvgRenderer svg(file);
    QVERIFY(svg.isValid());

    const QRectF view = svg.viewBoxF();
    // Also keeps a zero height out of the division below.
    QVERIFY(!view.isEmpty());
    const double aspect = view.width() / view.height();
    const double box_aspect = double(box.width()) / box.height();
    // The slack is relative, half a per cent. For a box of 480 x 300, ratio 1.6, a view box of 161
    // x 100 gives 1.61 / 1.6 - 1 = 0.00625 and fails.
    QVERIFY2(std::abs(aspect / box_aspect - 1.0) < 0.005,
             qPrintable(QStringLiteral("view box %1 x %2 for a box of %3 x %4")
                            .arg(view.width()).arg(view.height()).arg(box.width()).arg(box.height())));

    // Integer division drops the fraction: 396 / 15 gives 26, so a motion picture has 676 pixels
    // and needs at least 68 covered, as 676 / 10 is 67.
    const QImage drawn = render(file, QSize(box.width() / 15, box.height() / 15));
    QVERIFY(covered_pixels(drawn) > drawn.width() * drawn.height() / 10);
    QVERIFY2(svg_warnings.isEmpty(), qPrintable(svg_warnings.join(QLatin1Char('\n'))));
}

void TestAssets::motionNumbersWithoutPicture_data()
{
    QTest::addColumn<int>("motion");
    // These numbers lie outside 1 to 21 on both sides; an empty path is the expected answer for
    // them.
    QTest::newRow("spare button 0") << 0;
    QTest::newRow("P in P") << 22;
    QTest::newRow("negative") << -1;
}

void TestAssets::motionNumbersWithoutPicture()
{
    QFETCH(int, motion);
    QVERIFY(assets::motion_picture(motion).isEmpty());
}

void TestAssets::motionPictureIsGreyOnWhiteInABlackBorder_data()
{
    QTest::addColumn<int>("motion");
    for (int motion = 1; motion <= 21; ++motion)
        QTest::newRow(qPrintable(QString::number(motion))) << motion;
}

void TestAssets::motionPictureIsGreyOnWhiteInABlackBorder()
{
    QFETCH(int, motion);
    const QImage drawn = render(assets::motion_picture(motion), motion_box_px);

    const int last = motion_box_px.width() - 1;
    for (int i = 0; i <= last; ++i) {
        // Walks all four sides at once, with indexes 0 to 25. qRgb() sets alpha to 255, so a black
        // but half-transparent border pixel fails too.
        for (const QPoint edge : {QPoint(i, 0), QPoint(i, last), QPoint(0, i), QPoint(last, i)})
            QCOMPARE(drawn.pixel(edge), qRgb(0, 0, 0));
    }
    QSet<QRgb> colours;
    int darkest = 255;
    for (int y = 1; y < last; ++y) {
        for (int x = 1; x < last; ++x) {
            const QRgb c = drawn.pixel(x, y);
            QVERIFY2(qAlpha(c) == 255 && is_grey(c),
                     qPrintable(QStringLiteral("pixel %1,%2 is #%3").arg(x).arg(y).arg(c, 8, 16, QLatin1Char('0'))));
            colours << c;
            darkest = std::min(darkest, qGray(c));
        }
    }
    QVERIFY(colours.contains(qRgb(255, 255, 255)));
    // One pixel of exactly this grey is enough, but a near value such as 126 left by smoothing
    // does not count.
    QVERIFY(colours.contains(qRgb(127, 127, 127)));
    QVERIFY(darkest < 64); // the outlines, smoothed where they run aslant
}

void TestAssets::motionPicturesAllDiffer()
{
    QList<QImage> drawn;
    for (int motion = 1; motion <= 21; ++motion)
        drawn << render(assets::motion_picture(motion), motion_box_px);
    // Compares each pair once, 210 for 21 pictures. Index 0 holds motion 1, hence the + 1 in the
    // message.
    for (int a = 0; a < drawn.size(); ++a) {
        for (int b = a + 1; b < drawn.size(); ++b)
            QVERIFY2(drawn.at(a) != drawn.at(b),
                     qPrintable(QStringLiteral("motions %1 and %2 look the same").arg(a + 1).arg(b + 1)));
    }
}

void TestAssets::lineArrowRunsRedToYellowDownwards()
{
    const QImage drawn = render(assets::line_arrow_picture(), QSize(32, 20));
    // Column 16 runs down the middle of the 32 pixels. Red stays full while green climbs from
    // below 64 to above 192, which is the way from red to yellow.
    const QRgb top = drawn.pixel(16, 3);
    const QRgb tip = drawn.pixel(16, 15);
    QCOMPARE(qRed(top), 255);
    QVERIFY(qGreen(top) < 64);
    QCOMPARE(qRed(tip), 255);
    QVERIFY(qGreen(tip) > 192);
    // pointing down: wide at the top, only the tip at the bottom
    QCOMPARE(qAlpha(drawn.pixel(6, 3)), 255);
    QCOMPARE(qAlpha(drawn.pixel(3, 16)), 0);
}

void TestAssets::iconBitmapIsTheSvgInSixteenColours()
{
    // QImage equality also compares formats, so the bitmap is brought to the one render() uses. An
    // unreadable file gives a null image, which the size check stops.
    const QImage bitmap = QImage(assets::program_icon_png()).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(bitmap.size(), QSize(32, 32));
    QVERIFY2(bitmap == render(assets::program_icon_svg(), QSize(32, 32)),
             "kinewipe-32.png is out of date: cmake --build <dir> --target assets-export-icon");

    // The VGA palette; every pixel is one of these or fully transparent.
    static const QSet<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb c = bitmap.pixel(x, y);
            // Palette entries have alpha 255, so a partly transparent pixel fails. As the bitmap
            // has already matched the SVG, this holds for the drawing as well: it must render
            // without blended edges.
            QVERIFY2(qAlpha(c) == 0 || palette.contains(c),
                     qPrintable(QStringLiteral("pixel %1,%2 is #%3").arg(x).arg(y).arg(c, 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestAssets::windowIconUsesTheBitmapAt32()
{
    const QIcon icon = assets::program_icon();
    const QImage bitmap = QImage(assets::program_icon_png()).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32), bitmap);
    // QIcon does not enlarge a plain bitmap, so a full 64 x 64 result means the icon has a source
    // besides the 32-pixel one.
    QCOMPARE(icon.pixmap(QSize(64, 64)).size(), QSize(64, 64));
}

// The icon test creates pixmaps, which need the GUI application object this macro sets up.
QTEST_MAIN(TestAssets)
#include "test_assets.moc"
