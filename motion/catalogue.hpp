#pragma once
// The motions the panel offers and the scroll bars that set them, in one
// table that the dispatcher, the session, the window and the remote read:
// each motion's family, routine, picture and words, and each scroll bar's
// range and initial value. Where a button or a picture sits is the layout's.
//
// The words are untranslated (the panel's Japanese), looked up in the
// context kCatalogueContext when shown.

#include "unit/catalogue.hpp"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace motion {

enum class Family { random, system, rotation, special, pinp };
enum class Routine { random, system, rotate, sp_cross, sp_accel, sp_cycle, sp_flip, sp_flash, pinp };

struct MotionRow {
    std::int16_t number;      // the index of its button, Command2(number)
    Routine routine;
    std::int16_t pattern;     // the unit's pattern number, where the routine takes one
    std::int16_t modifier;    // System motions only: 1 gives the reversed form ("REV")
    const char *picture;      // the picture's file among the assets; null: none
    const char *shows;        // what the picture and the wipe show
    const char *description;  // null: the family's
};

inline constexpr int kMotionCount = 22;

// Motions 1 to kMotionCount, in the order of their numbers.
std::span<const MotionRow, kMotionCount> motions();
// The row of motion n; null for a number that is no motion (the spare 0).
const MotionRow *motion_numbered(int n);

constexpr Family family_of(Routine routine)
{
    switch (routine) {
    case Routine::random: return Family::random;
    case Routine::system: return Family::system;
    case Routine::rotate: return Family::rotation;
    case Routine::pinp: return Family::pinp;
    default: return Family::special;
    }
}

// The families by the names the API uses: random, system, rotation, special, pinp.
const char *family_key(Family family);

// The words of a family, untranslated.
const char *family_name(Family family);
const char *family_description(Family family); // null: each motion has its own

// The translation context of every word above.
inline constexpr char kCatalogueContext[] = "motion::Catalogue";

// A motion's name in the panel's language: its family, its number and what
// it shows, e.g. "Rotation 12: diamond"; empty for a number that is no motion.
QString motion_name(int n);

// The five parameter scroll bars of the pattern panel.
enum class Scroll { random_size, system_duration, random_hold, rotation_size, rotation_shape };

struct ScrollParameter {
    Scroll which;
    const char *key;       // its name in the API: random_size, ...
    std::int16_t lowest, highest, initial;
};

inline constexpr std::array<ScrollParameter, 5> kScrollParameters {{
    {Scroll::random_size, "random_size", 5, 100, 20},       // HScroll1: level = 255 - size
    {Scroll::system_duration, "system_duration", 1, 8, 1},  // HScroll2: the unit's own transition time
    {Scroll::random_hold, "random_hold", 1, 6, 2},          // HScroll3: steps between two random places
    {Scroll::rotation_size, "rotation_size", 5, 100, 20},   // HScroll4: level = 255 - size
    {Scroll::rotation_shape, "rotation_shape", 1, 20, 10},  // HScroll5: the path of the centre
}};

constexpr const ScrollParameter &scroll_parameter(Scroll which)
{
    return kScrollParameters[std::size_t(which)];
}

// The unit's video inputs, which either LINE may take: 1 to kInputCount.
inline constexpr int kInputCount = int(unit::catalogue::input_select[0].size());

} // namespace motion
