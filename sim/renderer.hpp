#pragma once
// A picture of the unit's output: three numbered test cards on the inputs,
// LINE A and LINE B mixed by the pattern's shape at the level and centre.
// The shapes are approximations of the real unit's.

#include "sim/engine.hpp"
#include "sim/unit_state.hpp"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace sim {

inline constexpr QSize kOutputSize {640, 480};

// The picture on input 1, 2 or 3 (anything else: a black frame).
QImage test_card(int input, QSize size = kOutputSize);

// The output picture for a state.
QImage render_output(const UnitState &state, QSize size = kOutputSize);

// Whether two states have the same output picture at any size: false only
// where something the picture shows differs.
bool same_picture(const UnitState &a, const UnitState &b);

// The output picture kept from one state to the next, as a preview shows
// it, with the part each new state changed: nothing where the picture stays
// the same, the inset's old and new box where picture in picture moves it,
// the tiles along the pattern's edge where the level or the centre moves,
// else all of it.
class OutputPicture {
public:
    // Brings the picture to `state` at `size` in pixels, for a screen of
    // `ratio` device pixels to a logical one, and tells which part of it
    // changed, in pixels: nothing, a part, or all of it.
    QRect show(const UnitState &state, QSize size, qreal ratio = 1);
    const QImage &image() const { return m_image; }

private:
    QRect drawAll(const UnitState &state, QSize size, qreal ratio);
    QRect drawInset(const UnitState &state, QSize size, qreal ratio);
    QRect moveInset(const UnitState &state);
    QRect moveWipe(const UnitState &state);

    UnitState m_state;
    QImage m_image;
    QRect m_inset; // LINE B's box while m_state puts it in picture in picture
};

// What the preview says about the shapes.
QString approximation_note();

struct Frame {
    Time time;
    UnitState state;
};

// `count` states evenly spread over a logged run, from its first packet to
// the end of the unit's own transition, if one is still running then.
std::vector<Frame> frames_across(const std::vector<LogEntry> &log, int count);

// The frames side by side, `columns` to a row, each captioned with its time,
// level and pattern.
QImage render_strip(const std::vector<Frame> &frames, QSize frame_size = {192, 144}, int columns = 6);

} // namespace sim
