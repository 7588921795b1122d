// The picture of the unit's output: cards, the mix by level, centre and
// modifier, picture in picture, and the strip of a run.
#include "sim/patterns.hpp"
#include "sim/renderer.hpp"

#include <QTest>

#include <random>
#include <thread>

using namespace std::chrono_literals;

// Renders unit states at small sizes and compares the result pixel by pixel with the source cards
// drawn at the same size. Most states come from one builder, so a test names just the pattern,
// level, form and centre it cares about, and small pixel helpers then say which card shows where.
// Further tests hold the shortcuts (the same-picture check, the picture kept between states, the
// shapes kept between drawings) to a fresh rendering, which serves as the reference. The last one
// follows a log through frames to a strip. The state is declared as a metatype here because it
// travels through test data columns.
Q_DECLARE_METATYPE(sim::UnitState)

namespace {

// Small enough that loops calling pixel() over all 19200 points stay cheap. Tests that look at an
// inset or at small differences use a larger size of their own.
const QSize kSize(160, 120);

// Inputs 1 and 2 match test_card(1) and test_card(2), the cards the checks compare against; change
// them together. Fields not set here keep the defaults of UnitState, so tests that need a set-up
// packet, a line setting or a transition add it afterwards.
sim::UnitState wipe(int pattern, int level, bool modifier = false, int x = 0, int y = 0)
{
    sim::UnitState s;
    s.input_a = 1;
    s.input_b = 2;
    s.pattern = pattern;
    s.level = level;
    s.modifier = modifier;
    s.centre_x = x;
    s.centre_y = y;
    return s;
}

// Pixels showing LINE B, among those where the two cards differ.
int line_b_pixels(const QImage &out, const QImage &a, const QImage &b)
{
    // Where the cards agree a pixel proves nothing, so it is left out. A blended pixel normally
    // equals neither card and is not counted either. The three images must have the same size, as
    // the coordinates of out are used in all of them.
    int count = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && out.pixel(x, y) == b.pixel(x, y))
                ++count;
    return count;
}

int differing_pixels(const QImage &a, const QImage &b)
{
    // The bounds come from a, so b must be at least as large.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
    return count;
}

// Which card a pixel shows: 'A', 'B', or '?' for neither.
char shows(const QImage &out, QPoint p)
{
    // The cards are drawn afresh at the size of out, so any picture size works, at the price of
    // two cards for each call. The match is exact: a blended colour gives '?', and so does a point
    // where the cards share a colour.
    const QImage a = sim::test_card(1, out.size());
    const QImage b = sim::test_card(2, out.size());
    if (out.pixel(p) == a.pixel(p) && a.pixel(p) != b.pixel(p))
        return 'A';
    if (out.pixel(p) == b.pixel(p) && a.pixel(p) != b.pixel(p))
        return 'B';
    return '?';
}

double mean_difference(const QImage &x, const QImage &y)
{
    // The result is the average over pixels and the three colour channels, on the 0 to 255 scale.
    // Two pictures that differ by 30 in red alone at each pixel give 30 / 3 = 10. The second
    // picture must cover the size of the first.
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j);
            const QRgb q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (x.width() * x.height() * 3.0);
}

// These constants are built from kSize and must stay below it: within one source file,
// initialisation follows the order of definition. The middle is (80, 60).
const QPoint kMiddle(kSize.width() / 2, kSize.height() / 2);
// One pixel in from the edges: (1, 1), (158, 1), (1, 118) and (158, 118).
const QList<QPoint> kCorners {{1, 1}, {kSize.width() - 2, 1}, {1, kSize.height() - 2}, {kSize.width() - 2, kSize.height() - 2}};

} // namespace

// Qt Test runs the private slots as test functions and pairs a slot with the one of the same name
// ending in _data, which supplies its rows. A failed check returns from the slot, ending that row
// alone.
class TestSimRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardsAreDistinct()
    {
        // The other tests rest on this. shows() can answer 'A' or 'B' at the middle and the
        // corners because the cards differ there, and counting pixels means something because more
        // than 9600 of the 19200 differ. Card 3 takes part because samePicture switches inputs to
        // it.
        const QImage cards[3] = {sim::test_card(1, kSize), sim::test_card(2, kSize), sim::test_card(3, kSize)};
        const int total = kSize.width() * kSize.height();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(cards[i].size(), kSize);
            for (int j = i + 1; j < 3; ++j) {
                QVERIFY2(differing_pixels(cards[i], cards[j]) > total / 2, qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
                QVERIFY(cards[i].pixel(kMiddle) != cards[j].pixel(kMiddle));
                for (const QPoint &corner : kCorners)
                    QVERIFY(cards[i].pixel(corner) != cards[j].pixel(corner));
            }
        }
    }

    void extremes_data()
    {
        QTest::addColumn<int>("pattern");
        // Pattern 0 is the mix and gets a row of its own. everyPatternGrows_data does not add it,
        // since a mixed pixel matches neither card and would not be counted.
        QTest::newRow("end of wipe") << 0;
        for (const sim::Pattern &p : sim::patterns())
            QTest::newRow(p.name) << p.number;
    }

    // 255 is LINE A alone and 0 LINE B alone, whatever the form and the centre.
    void extremes()
    {
        QFETCH(int, pattern);
        const QImage a = sim::test_card(1, kSize);
        const QImage b = sim::test_card(2, kSize);
        for (bool modifier : {false, true}) {
            // The plain centre, one off to the side and one at the far end of both axes. At the
            // ends of the level range a shape must leave no stray pixel, so the whole images are
            // compared.
            for (const QPoint &centre : {QPoint(0, 0), QPoint(40, -25), QPoint(-63, 63)}) {
                QCOMPARE(sim::render_output(wipe(pattern, 255, modifier, centre.x(), centre.y()), kSize), a);
                QCOMPARE(sim::render_output(wipe(pattern, 0, modifier, centre.x(), centre.y()), kSize), b);
            }
        }
    }

    void circleAtMidLevel()
    {
        // LINE B grows outwards from the centre as the level falls, so halfway down it holds the
        // middle but has not reached the corners.
        const QImage out = sim::render_output(wipe(21, 128), kSize);
        QCOMPARE(shows(out, kMiddle), 'B');
        for (const QPoint &corner : kCorners)
            QCOMPARE(shows(out, corner), 'A');
    }

    void centreOffsetMovesIt()
    {
        const QPoint right_edge(kSize.width() - 3, kSize.height() / 2);
        const QPoint left_edge(2, kSize.height() / 2);
        // At 200 the circle is small enough to leave the edges to LINE A. That lets the same three
        // points tell a moved circle from one that merely grew.
        const QImage centred = sim::render_output(wipe(21, 200), kSize);
        QCOMPARE(shows(centred, kMiddle), 'B');
        QCOMPARE(shows(centred, right_edge), 'A');
        // With x at 63 the circle sits at the right edge, so the middle goes back to LINE A. The
        // left edge is checked too, to rule out a shape that wraps round or is mirrored.
        const QImage right = sim::render_output(wipe(21, 200, false, 63, 0), kSize);
        QCOMPARE(shows(right, kMiddle), 'A');
        QCOMPARE(shows(right, right_edge), 'B');
        QCOMPARE(shows(right, left_edge), 'A');
        // Positive y is up.
        const QImage up = sim::render_output(wipe(21, 200, false, 0, 63), kSize);
        // Image rows count downwards, so a centre moved up shows near row 2 and not near row 117.
        QCOMPARE(shows(up, QPoint(kSize.width() / 2, 2)), 'B');
        QCOMPARE(shows(up, QPoint(kSize.width() / 2, kSize.height() - 3)), 'A');
    }

    void modifierReverses()
    {
        const QImage out = sim::render_output(wipe(21, 128, true), kSize);
        QCOMPARE(shows(out, kMiddle), 'A');
        for (const QPoint &corner : kCorners)
            QCOMPARE(shows(out, corner), 'B');
    }

    void everyPatternGrows_data()
    {
        QTest::addColumn<int>("pattern");
        for (const sim::Pattern &p : sim::patterns())
            QTest::newRow(p.name) << p.number;
    }

    // In both forms LINE B takes more of the picture as the level falls.
    void everyPatternGrows()
    {
        QFETCH(int, pattern);
        const QImage a = sim::test_card(1, kSize);
        const QImage b = sim::test_card(2, kSize);
        const int total = differing_pixels(a, b);
        for (bool modifier : {false, true}) {
            // Starting at -1 lets the first count be 0, which is allowed at level 250.
            int previous = -1;
            QList<int> counts;
            for (int level : {250, 200, 150, 128, 100, 50, 5}) {
                const int count = line_b_pixels(sim::render_output(wipe(pattern, level, modifier), kSize), a, b);
                counts << count;
                // Equal counts pass, as a step may add no whole pixel. The message gives the form
                // and the position in the list of levels: "1: 4" means the modifier was on and the
                // fourth level, 128, failed.
                QVERIFY2(count >= previous, qPrintable(QStringLiteral("modifier %1: %2").arg(modifier).arg(counts.size())));
                previous = count;
            }
            // Without this a picture that ignored the level would pass the loop, where equal
            // counts are accepted.
            QVERIFY(counts.first() < counts.last());
            QVERIFY(counts[3] > 0 && counts[3] < total); // level 128 shows both lines
        }
        QVERIFY(sim::render_output(wipe(pattern, 128, false), kSize) != sim::render_output(wipe(pattern, 128, true), kSize));
    }

    void shapesDiffer()
    {
        QList<QImage> seen;
        for (const sim::Pattern &p : sim::patterns()) {
            const QImage out = sim::render_output(wipe(p.number, 128, false, 10, 10), kSize);
            // contains() compares image contents, so each pattern is checked against those drawn
            // before it. The name reported is the later one of the matching pair.
            QVERIFY2(!seen.contains(out), p.name);
            seen << out;
        }
    }

    void endOfWipeMixes()
    {
        const QImage a = sim::test_card(1, kSize);
        const QImage b = sim::test_card(2, kSize);
        const QImage out = sim::render_output(wipe(0, 128), kSize);
        const QRgb pa = a.pixel(kMiddle);
        const QRgb pb = b.pixel(kMiddle);
        const QRgb po = out.pixel(kMiddle);
        // 128 of 255 is a little over half: channels of 200 and 100 mix to about 150.2 where the
        // plain average is 150. The tolerance of 2 covers that and the rounding.
        QVERIFY(std::abs(qRed(po) - (qRed(pa) + qRed(pb)) / 2) <= 2);
        QVERIFY(std::abs(qGreen(po) - (qGreen(pa) + qGreen(pb)) / 2) <= 2);
        QVERIFY(std::abs(qBlue(po) - (qBlue(pa) + qBlue(pb)) / 2) <= 2);
    }

    // LINE B setting 1 with the 0x41 set-up: LINE B, shrunk, in the rectangle's box.
    void pictureInPicture()
    {
        const QSize size(320, 240);
        sim::UnitState state = wipe(15, 212, true, 41, -39);
        state.line_setting_b = 1;
        state.setup41 = QByteArray::fromHex("00400303");
        // Checked first, because otherwise a state not recognised as picture in picture would be
        // drawn as a plain wipe and the later checks would fail for a less obvious reason.
        QVERIFY(state.pictureInPicture());
        const QImage a = sim::test_card(1, size);
        const QImage b = sim::test_card(2, size);
        const QImage out = sim::render_output(state, size);

        // The inset is found from the picture itself, as the bounds of the pixels that are not
        // LINE A. A null rectangle joined with another gives the other, so no special first case
        // is needed. Where the inset happens to match LINE A at its rim the box comes out slightly
        // small.
        QRect box;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (out.pixel(x, y) != a.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        QVERIFY(!box.isEmpty());
        // A small inset, off the centre to the lower right, where (41, -39) puts it.
        QVERIFY2(box.width() < size.width() / 3 && box.height() < size.height() / 3, qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        // Offsets run to 63 for half the picture: x is 160 * (1 + 41/63), about 264, and y is 120
        // * (1 + 39/63), about 194. The sign of y is turned because positive is up. The 3 pixels
        // of leeway allow for rounding and a slightly small box.
        const QPointF expected(size.width() / 2.0 * (1 + 41 / 63.0), size.height() / 2.0 * (1 + 39 / 63.0));
        QVERIFY(std::abs(box.center().x() - expected.x()) <= 3 && std::abs(box.center().y() - expected.y()) <= 3);
        // LINE A must still fill the middle, so the inset does not reach it.
        QCOMPARE(out.pixel(size.width() / 2, size.height() / 2), a.pixel(size.width() / 2, size.height() / 2));

        // The inset is the whole LINE B picture, not a window onto it.
        const QImage inset = out.copy(box).scaled(size);
        QVERIFY(mean_difference(inset, b) < 20);
        // If the box were a window onto LINE B, the right-hand side would be close to 0 and this
        // would fail.
        QVERIFY(mean_difference(inset, b) < mean_difference(out.copy(box), b.copy(box)));

        // Without the set-up the same state is a plain wipe.
        state.setup41.clear();
        QVERIFY(sim::render_output(state, size) != out);
    }

    // The preview repaints only when this says the picture changed: "same"
    // must never be said of two different pictures.
    void samePicture_data()
    {
        QTest::addColumn<sim::UnitState>("first");
        QTest::addColumn<sim::UnitState>("second");
        QTest::addColumn<bool>("same");
        const sim::UnitState mid = wipe(21, 128, false, 10, -20);
        // The state is taken by value, so a row changes a copy and the base state stays as it was
        // for the next row.
        const auto with = [](sim::UnitState s, auto change) {
            change(s);
            return s;
        };
        QTest::newRow("equal") << mid << mid << true;
        QTest::newRow("a set-up packet") << mid << with(mid, [](auto &s) { s.setup00 = "\x02"; }) << true;
        QTest::newRow("the address") << mid << with(mid, [](auto &s) { s.address = 3; }) << true;
        QTest::newRow("LINE A settings") << mid << with(mid, [](auto &s) { s.line_setting_a = 2; }) << true;
        // The level stays at 128 here: a picture follows the level in the state, not the
        // transition it belongs to.
        QTest::newRow("a transition under way")
            << mid << with(mid, [](auto &s) { s.transition = sim::Transition {255, 0, 1, {}, 250ms}; }) << true;
        // At 255 LINE A fills the picture, so pattern, centre, form and LINE B have no effect. The
        // row at level 0 is the mirror case for LINE A.
        const sim::UnitState top = wipe(21, 255);
        QTest::newRow("pattern at 255") << top << with(top, [](auto &s) { s.pattern = 18; }) << true;
        QTest::newRow("centre and form at 255")
            << top << with(top, [](auto &s) { s.centre_x = 40; s.modifier = true; }) << true;
        QTest::newRow("LINE B at 255") << top << with(top, [](auto &s) { s.input_b = 3; }) << true;
        QTest::newRow("LINE A at 0") << wipe(21, 0) << with(wipe(21, 0), [](auto &s) { s.input_a = 3; }) << true;
        QTest::newRow("centre of the mix") << wipe(0, 90) << wipe(0, 90, true, 30, 30) << true;

        QTest::newRow("LINE A at 255") << top << with(top, [](auto &s) { s.input_a = 3; }) << false;
        QTest::newRow("LINE B at 0") << wipe(21, 0) << with(wipe(21, 0), [](auto &s) { s.input_b = 3; }) << false;
        // The ends must not be merged with their neighbours: one step away from 255 or 0 some of
        // the other line already shows.
        QTest::newRow("255 and 254") << top << wipe(21, 254) << false;
        QTest::newRow("1 and 0") << wipe(21, 1) << wipe(21, 0) << false;
        QTest::newRow("level") << mid << with(mid, [](auto &s) { s.level = 140; }) << false;
        QTest::newRow("level of the mix") << wipe(0, 90) << wipe(0, 91) << false;
        QTest::newRow("mix and wipe") << wipe(0, 128) << wipe(21, 128) << false;
        QTest::newRow("pattern") << mid << with(mid, [](auto &s) { s.pattern = 18; }) << false;
        QTest::newRow("form") << mid << with(mid, [](auto &s) { s.modifier = true; }) << false;
        QTest::newRow("centre x") << mid << with(mid, [](auto &s) { s.centre_x = 30; }) << false;
        QTest::newRow("centre y") << mid << with(mid, [](auto &s) { s.centre_y = 0; }) << false;
        QTest::newRow("LINE A") << mid << with(mid, [](auto &s) { s.input_a = 3; }) << false;
        QTest::newRow("LINE B") << mid << with(mid, [](auto &s) { s.input_b = 3; }) << false;
        // Clearing the set-up packet changes the picture here, while the setup00 row above leaves
        // it alone. A comparison that skipped all the packets would get this row wrong.
        sim::UnitState inset = wipe(15, 212, false, 41, -39);
        inset.line_setting_b = 1;
        inset.setup41 = QByteArray::fromHex("00400303");
        QTest::newRow("picture in picture") << inset << with(inset, [](auto &s) { s.setup41.clear(); }) << false;
    }

    void samePicture()
    {
        QFETCH(sim::UnitState, first);
        QFETCH(sim::UnitState, second);
        QFETCH(bool, same);
        // The answer must not depend on which state comes first.
        QCOMPARE(sim::same_picture(first, second), same);
        QCOMPARE(sim::same_picture(second, first), same);
        const QSize size(320, 240);
        // The expected value is checked against real drawings too, so a row cannot claim "same"
        // for states that draw differently, nor the reverse.
        QCOMPARE(sim::render_output(first, size) == sim::render_output(second, size), same);
    }

    // Shapes are computed piecemeal and dropped when many are kept: what was
    // drawn before, and in which order, must not show in a picture.
    void pictureDoesNotDependOnWhatCameBefore()
    {
        // Centres in the four corners reach every part of a shape's field;
        // at this size six such shapes are more than are kept.
        const QSize size(1000, 750);
        QList<sim::UnitState> states;
        // Six patterns at five centres make 30 states. The odd patterns are drawn with the
        // modifier, so both forms occur.
        for (int pattern : {21, 15, 20, 11, 25, 9})
            for (const QPoint &c : {QPoint(63, 63), QPoint(-63, -63), QPoint(63, -63), QPoint(-63, 63), QPoint(7, -3)})
                states << wipe(pattern, 100, pattern % 2, c.x(), c.y());
        const auto render_all = [&](bool reversed) {
            QList<QImage> out(states.size());
            // A new thread for each pass starts with nothing drawn in that thread. It is joined
            // before the list is returned, since it writes through references to locals.
            std::thread([&] {
                for (qsizetype k = 0; k < states.size(); ++k) {
                    // Results are stored under the state's own index whatever the drawing order:
                    // the reversed pass draws state 29 first but puts it in slot 29, so the two
                    // lists can be compared entry by entry.
                    const qsizetype i = reversed ? states.size() - 1 - k : k;
                    out[i] = sim::render_output(states[i], size);
                }
            }).join();
            return out;
        };
        const QList<QImage> forwards = render_all(false);
        const QList<QImage> backwards = render_all(true);
        for (qsizetype i = 0; i < states.size(); ++i)
            QVERIFY2(forwards[i] == backwards[i], qPrintable(QString::number(i)));
        // Each one alone, in a thread that has drawn nothing before.
        for (qsizetype i : {qsizetype(0), qsizetype(4), states.size() - 1}) {
            QImage alone;
            std::thread([&] { alone = sim::render_output(states[i], size); }).join();
            QVERIFY2(alone == forwards[i], qPrintable(QString::number(i)));
        }
    }

    // Kept from state to state along a run, the picture is the one drawn
    // afresh, and whatever changed lies within the part it reports.
    void keptPictureFollowsARun()
    {
        sim::OutputPicture picture;
        // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
        // step number can be reproduced.
        std::mt19937 random(26);
        // Both ends are included: pick(-12, 12) takes the remainder by 25, giving 0 to 24, and
        // adds -12.
        const auto pick = [&random](int from, int to) { return from + int(random() % unsigned(to - from + 1)); };
        sim::UnitState state = wipe(21, 255);
        QSize size(320, 240);
        qreal ratio = 1;
        QImage before;
        int partly = 0;
        for (int step = 0; step < 400; ++step) {
            // Nine of the sixteen values fall to the default, so the run is mostly small level
            // steps with a larger change now and then.
            switch (pick(0, 15)) {
            case 0: state.pattern = pick(0, 29); break;
            case 1: state.centre_x = pick(-63, 63); state.centre_y = pick(-63, 63); break;
            case 2: state.modifier = !state.modifier; break;
            case 3: state.input_b = pick(1, 3); break;
            case 4:
                // The packet stays set from here on, so later hits switch the line setting back
                // and forth with it in place.
                state.line_setting_b = 1 - state.line_setting_b;
                state.setup41 = QByteArray::fromHex("00400303");
                break;
            case 5: state.level = pick(0, 1) * 255; break;
            // Up to step 200 this changes nothing, so show() is also called with an unchanged
            // state. After that the first hit changes size and ratio together, and later hits
            // repeat the same values.
            case 6: if (step > 200) { size = QSize(200, 150); ratio = 2; } break;
            default: state.level = std::clamp(state.level + pick(-12, 12), 0, 255); break;
            }
            const QRect changed = picture.show(state, size, ratio);
            const QImage &now = picture.image();
            QImage fresh = sim::render_output(state, size);
            // render_output is given no ratio, so it is set by hand to match the kept picture.
            fresh.setDevicePixelRatio(ratio);
            QVERIFY2(now == fresh, qPrintable(QString::number(step)));
            QCOMPARE(now.devicePixelRatio(), ratio);
            // On the first step before is null, and on the step that resizes it has the old size.
            // There is nothing to compare with in either case, and the whole picture must be
            // reported as changed.
            if (before.size() == size) {
                QRect differs;
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        if (now.pixel(x, y) != before.pixel(x, y))
                            differs |= QRect(x, y, 1, 1);
                // contains() is false for a null rectangle, so a step without any difference needs
                // its own way to pass.
                QVERIFY2(changed.contains(differs) || differs.isEmpty(), qPrintable(QString::number(step)));
                QVERIFY(now.rect().contains(changed) || changed.isEmpty());
                // Reporting the whole picture each time would satisfy the checks above, so the
                // smaller reports are counted and required at the end.
                if (!changed.isEmpty() && changed != now.rect())
                    ++partly;
            } else {
                QCOMPARE(changed, now.rect());
            }
            // A copy is needed because now refers to the image inside picture, which the next
            // show() may redraw.
            before = now.copy();
        }
        QVERIFY(partly > 20); // the inset moved, changing part of the picture
    }

    void framesAcrossARun()
    {
        // A System motion: pattern, modifier, level 255, then the unit's own run to 0.
        std::vector<sim::LogEntry> log;
        sim::UnitState state = wipe(29, 255);
        log.push_back({1, 0ms, {}, {}, QStringLiteral("pattern 29"), true, {}, state});
        // The logged level is still 255 when the run starts, so the falling levels in the frames
        // must be worked out from the transition.
        state.transition = sim::Transition {255, 0, 4, 100ms, sim::transition_length(4)};
        log.push_back({2, 100ms, {}, {}, QStringLiteral("level 0"), true, {}, state});

        const std::vector<sim::Frame> frames = sim::frames_across(log, 6);
        QCOMPARE(frames.size(), size_t(6));
        QCOMPARE(frames.front().time, 0ms);
        // The last frame lies at the end of the run, beyond the time of the last log entry.
        QCOMPARE(frames.back().time, 100ms + sim::transition_length(4));
        QCOMPARE(frames.front().state.level, 255);
        QCOMPARE(frames.back().state.level, 0);
        for (size_t i = 1; i < frames.size(); ++i) {
            QVERIFY(frames[i].time > frames[i - 1].time);
            // Equal levels are allowed, since frames before 100 ms all sit at 255.
            QVERIFY(frames[i].state.level <= frames[i - 1].state.level);
        }

        const QSize cell(64, 48);
        const QImage strip = sim::render_strip(frames, cell, 3);
        // Six frames in three columns make two rows. The width must lie between 192 and 256, so
        // the gaps add up to less than one cell, and the height between 96 and 204.
        QVERIFY(strip.width() > 3 * cell.width() && strip.width() < 4 * cell.width());
        QVERIFY(strip.height() > 2 * cell.height() && strip.height() < 3 * cell.height() + 60);
        // With an empty log there is no state to show, so no frames come back although four were
        // asked for.
        QVERIFY(sim::frames_across({}, 4).empty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestSimRender)
#include "test_sim_render.moc"
