#pragma once
// What the unit holds between commands: inputs, line settings and the wipe.

#include "sim/timing.hpp"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sim {

// The unit's own run of the level (a level packet with a non-zero duration
// byte). How long it takes is not documented; we assume 15 video fields per
// step of the byte (byte 1: a quarter second, byte 8: two seconds).
inline constexpr int kFieldsPerDurationStep = 15;
Time transition_length(int duration_byte);

struct Transition {
    int from = 255;
    int to = 0;
    int duration_byte = 0;
    Time start {};
    Time length {};

    Time end() const { return start + length; }
    int levelAt(Time t) const;

    bool operator==(const Transition &) const = default;
};

struct UnitState {
    int input_a = 1;          // source 1..3 on LINE A
    int input_b = 2;          // source 1..3 on LINE B
    int line_setting_a = 0;    // item 0x43, 0..2
    int line_setting_b = 0;
    int pattern = 0;         // 1..29, or 0 after the end-of-wipe packet
    bool modifier = false;   // true: the pattern's reversed form
    int level = 255;         // 255 shows LINE A only, 0 LINE B only
    int centre_x = 0;         // -63..63
    int centre_y = 0;         // -63..63, positive upwards
    bool address_set = false;
    int address = 1;         // the unit's address on the line, 1..7
    int interface_clears = 0;
    QByteArray setup00;      // value bytes of the last item-0x00 packet, empty if none
    QByteArray setup40;      // same for item 0x40
    QByteArray setup41;      // same for item 0x41
    std::optional<Transition> transition; // the unit's own level run, while it lasts

    bool transitionRunning() const { return transition.has_value(); }
    // LINE B setting 1 with the 0x41 set-up puts LINE B in an inset.
    bool pictureInPicture() const { return line_setting_b == 1 && !setup41.isEmpty(); }
    // The state as it will be at `t`: a running level transition moved on,
    // and dropped once it has reached its end.
    UnitState at(Time t) const;

    // The state in words, one fact a line, for the preview and the demos.
    QString describe() const;

    bool operator==(const UnitState &) const = default;
};

} // namespace sim
