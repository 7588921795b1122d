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
#include <functional>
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

// How a word is put in a language: the application's translation (the
// panel's language) unless another is given (a web page's, which a browser
// may ask for).
using Translate = std::function<QString(const char *context, const char *source)>;
QString in_panel_language(const char *context, const char *source);

// A motion's name in the panel's language: its family, its number and what
// it shows, e.g. "Rotation 12: diamond"; empty for a number that is no motion.
QString motion_name(int n, const Translate &translate = in_panel_language);

// The five parameter scroll bars of the pattern panel.
enum class Scroll { random_size, system_duration, random_hold, rotation_size, rotation_shape };

struct ScrollParameter {
    Scroll which;
    const char *key;       // its name in the API: random_size, ...
    std::int16_t lowest, highest, initial;
    Family family;         // the section it sits in
    const char *name;      // untranslated, as the words above
    const char *range;     // untranslated: what its ends mean
};

inline constexpr std::array<ScrollParameter, 5> kScrollParameters {{
    // HScroll1: level = 255 - size
    {Scroll::random_size, "random_size", 5, 100, 20, Family::random, QT_TRANSLATE_NOOP("motion::Catalogue", "ランダムのサイズ"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "5（小）～ 100（大）: ワイプの大きさです。")},
    // HScroll2: the unit's own transition time
    {Scroll::system_duration, "system_duration", 1, 8, 1, Family::system, QT_TRANSLATE_NOOP("motion::Catalogue", "システムの速度"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "1（速い）～ 8（遅い）: ユニットが自分でワイプする時間です。")},
    // HScroll3: steps between two random places
    {Scroll::random_hold, "random_hold", 1, 6, 2, Family::random, QT_TRANSLATE_NOOP("motion::Catalogue", "ランダムの速度"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "1（速い）～ 6（遅い）: 一か所にとどまるステップの数です。")},
    // HScroll4: level = 255 - size
    {Scroll::rotation_size, "rotation_size", 5, 100, 20, Family::rotation, QT_TRANSLATE_NOOP("motion::Catalogue", "回転のサイズ"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "5（小）～ 100（大）: ワイプの大きさです。")},
    // HScroll5: the path of the centre
    {Scroll::rotation_shape, "rotation_shape", 1, 20, 10, Family::rotation, QT_TRANSLATE_NOOP("motion::Catalogue", "回転のパターン"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "1 ～ 20: 中心がたどる曲線です（10 は円）。")},
}};

constexpr const ScrollParameter &scroll_parameter(Scroll which)
{
    return kScrollParameters[std::size_t(which)];
}

// A scroll value in the unit's terms, in the panel's language: a System
// speed as the length of the unit's own transition ("1: about 0.25 s"), a
// Random hold as steps, a size with the level it gives, a Rotation pattern
// with the curve it draws.
QString scroll_value_words(Scroll which, int value, const Translate &translate = in_panel_language);

// How long the unit takes for its own transition at duration byte 1 (each
// step of the byte adds as much). Not published for the XV-D1000: a quarter
// second (15 video fields) is what the virtual unit assumes too.
inline constexpr double kSecondsPerDurationStep = 0.25;

// The unit's video inputs, which either LINE may take: 1 to kInputCount.
inline constexpr int kInputCount = int(unit::catalogue::input_select[0].size());

} // namespace motion
