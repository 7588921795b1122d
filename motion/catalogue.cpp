/*
 * Holds the tables of motions, families and curves, and turns a motion number or a scroll value
 * into words for display. The tables keep untranslated source text; a lookup goes through the
 * Translate function the caller passes, so the same rows serve the panel and a page in another
 * language. Rows are found by index, either an enum's value or a number less one, so their order
 * matters as much as their content. Static assertions check the order of the motions and scroll
 * bars and the number of curves; the order of the families has to be kept by hand.
 */
#include "motion/catalogue.hpp"

#include <QCoreApplication>
#include <QLocale>

#include <iterator>

namespace motion {
namespace {

// Shared by the System rows whose modifier is 1, because the family's description speaks of the
// pattern itself and not its reversed form. QT_TRANSLATE_NOOP only marks the text for extraction;
// the literal stays as it is and later serves as the lookup key.
constexpr char kReversedSystem[] = QT_TRANSLATE_NOOP("motion::Catalogue",
    "このパターンの反転形で、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。");

// A null description falls back on the family's. The special and pinp families have none, so every
// row with one of those routines must bring its own. Routines that take no pattern have 0 in both
// number columns. The same pattern may serve several motions: 18 is the star in both motion 1 and
// motion 10.
constexpr std::array<MotionRow, kMotionCount> kMotions {{
    {1, Routine::random, 18, 0, "motion-01.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "星"), nullptr},
    {2, Routine::random, 19, 0, "motion-02.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "ハート"), nullptr},
    {3, Routine::random, 20, 0, "motion-03.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "ダイヤ"), nullptr},
    {4, Routine::random, 21, 0, "motion-04.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "円"), nullptr},
    {5, Routine::random, 15, 0, "motion-05.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "長方形"), nullptr},
    {6, Routine::system, 29, 0, "motion-06.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "縦じま"), nullptr},
    {7, Routine::system, 29, 1, "motion-07.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "縦じま（反転）"), kReversedSystem},
    {8, Routine::system, 28, 0, "motion-08.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "正方形の格子"), nullptr},
    {9, Routine::system, 28, 1, "motion-09.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "正方形の格子（反転）"), kReversedSystem},
    {10, Routine::rotate, 18, 0, "motion-10.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "星"), nullptr},
    {11, Routine::rotate, 19, 0, "motion-11.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "ハート"), nullptr},
    {12, Routine::rotate, 20, 0, "motion-12.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "ダイヤ"), nullptr},
    {13, Routine::rotate, 21, 0, "motion-13.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "円"), nullptr},
    {14, Routine::rotate, 15, 0, "motion-14.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "長方形"), nullptr},
    {15, Routine::sp_cross, 0, 0, "motion-15.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "跳び回る中心"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "ダイヤのワイプの中心が、画面の端の四点を 29 ステップで跳び回り、LINE B で終わります。")},
    {16, Routine::sp_accel, 0, 0, "motion-16.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "加速する切り替え"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "ダイヤと星のパターンを切り替えながら、加速して LINE B まで進みます。")},
    {17, Routine::sp_cycle, 0, 0, "motion-17.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "パターンの巡回"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "六つのパターンを一定のレベルで順に出し、LINE B で終わります。")},
    {18, Routine::sp_flip, 0, 0, "motion-18.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "段階フリップ"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "二つのパターンを交互に出しながら、レベルを LINE A から LINE B へ段階的に進めます。")},
    {19, Routine::sp_flash, 0, 0, "motion-19.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "フラッシュ"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "パターンのちらつき、段階的な絞り込み、ユニット自身の格子のワイプの順に LINE B へ至ります。")},
    {20, Routine::random, 26, 0, "motion-20.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "傾いた正方形"), nullptr},
    {21, Routine::rotate, 26, 0, "motion-21.svg", QT_TRANSLATE_NOOP("motion::Catalogue", "傾いた正方形"), nullptr},
    {22, Routine::pinp, 0, 0, nullptr, QT_TRANSLATE_NOOP("motion::Catalogue", "ピクチャー・イン・ピクチャー"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "LINE A の画面の中央から外れた所に、LINE B の小さな子画面を固定して表示します。次のスタンバイかワイプまでそのままです。")},
}};

// Evaluated by the compiler, so a row added out of place, left out or numbered twice stops the
// build instead of sending a button to the wrong motion.
constexpr bool numbered_in_order()
{
    for (std::size_t i = 0; i < kMotions.size(); ++i)
        if (kMotions[i].number != int(i) + 1)
            return false;
    return true;
}
static_assert(numbered_in_order(), "motion n is row n - 1");

// Checks two things for each bar: that its row stands at the index of its enumerator, which
// scroll_parameter relies on, and that its initial value lies between its ends.
constexpr bool scroll_rows_in_order()
{
    for (std::size_t i = 0; i < kScrollParameters.size(); ++i)
        if (kScrollParameters[i].which != Scroll(i)
            || kScrollParameters[i].initial < kScrollParameters[i].lowest
            || kScrollParameters[i].initial > kScrollParameters[i].highest)
            return false;
    return true;
}
static_assert(scroll_rows_in_order(), "scroll_parameter(which) is row which, its initial value in its range");

// The key is an identifier for the API and is not marked for translation; the name and description
// are. A null description means that each motion of the family carries its own.
struct FamilyWords {
    const char *key;
    const char *name;
    const char *description;
};

// In the order of Family.
constexpr FamilyWords kFamilies[] = {
    {"random", QT_TRANSLATE_NOOP("motion::Catalogue", "ランダム"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "ワイプの中心が 40 ステップの間、ランダムな位置に跳びます。大きさは「サイズ」、一か所にとどまる長さは「速度」で設定します。最後に中心へ戻り、ユニットが LINE B までワイプを完了します。")},
    {"system", QT_TRANSLATE_NOOP("motion::Catalogue", "システム"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "このパターンで、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。")},
    {"rotation", QT_TRANSLATE_NOOP("motion::Catalogue", "回転"),
     QT_TRANSLATE_NOOP("motion::Catalogue", "ワイプの中心が、「パターン」で選んだ曲線（10 は円）に沿って外側から内側へ 65 か所を巡ります。大きさは「サイズ」で設定します。最後にユニットが LINE B までワイプを完了します。")},
    {"special", QT_TRANSLATE_NOOP("motion::Catalogue", "スペシャル"), nullptr},
    {"pinp", QT_TRANSLATE_NOOP("motion::Catalogue", "P in P"), nullptr},
};

// The places are family, number and what is shown, so motion 12 reads "回転 12: ダイヤ". They are
// numbered so that a translation may put them in another order.
constexpr char kNameFormat[] = QT_TRANSLATE_NOOP("motion::Catalogue", "%1 %2: %3");

// The curves of the Rotation pattern bar (1 to 20), as the centre draws them.
constexpr const char *kCurves[] = {
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 1:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 2:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 3:10（縦横入れ替え）"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 4:10（縦横入れ替え）"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 5:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 6:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 7:10（縦横入れ替え）"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 8:10（縦横入れ替え）"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 9:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "円"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 11:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 12:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "リサジュー図形 13:10"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "左右に跳ぶ"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "横に揺れる"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "横に段を踏む"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "上下に跳ぶ"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "縦に揺れる"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "中央の線から横に揺れる"),
    QT_TRANSLATE_NOOP("motion::Catalogue", "速い円"),
};
// scroll_value_words reads this table at value - 1 once the value has passed the bar's range
// check. If the highest value of rotation_shape changes, the table and this 20 must change with
// it.
static_assert(std::size(kCurves) == 20, "one curve for each value of the Rotation pattern bar");

// The function given must not be empty: calling an empty std::function throws.
QString in_catalogue(const Translate &translate, const char *text)
{
    return translate(kCatalogueContext, text);
}

} // namespace

// The span refers to a constant table with static storage, so it stays valid for the whole run of
// the program.
std::span<const MotionRow, kMotionCount> motions()
{
    return kMotions;
}

// The bounds are tested before the index is formed, so 0, negative numbers and 23 give null, while
// 12 gives row 11.
const MotionRow *motion_numbered(int n)
{
    return n >= 1 && n <= kMotionCount ? &kMotions[std::size_t(n - 1)] : nullptr;
}

// Indexes by the enum's value, as the two functions below do, so a new family needs its row at the
// same position in kFamilies.
const char *family_key(Family family)
{
    return kFamilies[std::size_t(family)].key;
}

const char *family_name(Family family)
{
    return kFamilies[std::size_t(family)].name;
}

// Callers must be ready for null, which special and pinp return.
const char *family_description(Family family)
{
    return kFamilies[std::size_t(family)].description;
}

// Qt returns the source text itself where no translation is installed, so the panel then shows the
// Japanese.
QString in_panel_language(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

QString scroll_value_words(Scroll which, int value, const Translate &translate)
{
    const ScrollParameter &bar = scroll_parameter(which);
    // This test also guards the curve table below, where a value of 0 or 21 would read outside the
    // array. The caller gets an empty string.
    if (value < bar.lowest || value > bar.highest)
        return {};
    switch (which) {
    // A value of 1 gives 0.25 seconds and 8 gives 2. The C locale keeps the decimal point the same
    // whatever the system's settings.
    case Scroll::system_duration:
        return in_catalogue(translate, QT_TRANSLATE_NOOP("motion::Catalogue", "%1: 約 %2 秒"))
            .arg(value)
            .arg(QLocale::c().toString(value * kSecondsPerDurationStep, 'g', 3));
    case Scroll::random_hold:
        // One step has a text of its own without a placeholder, so languages with a separate
        // singular can be translated properly.
        return value == 1 ? in_catalogue(translate, QT_TRANSLATE_NOOP("motion::Catalogue", "1 ステップ"))
                          : in_catalogue(translate, QT_TRANSLATE_NOOP("motion::Catalogue", "%1 ステップ")).arg(value);
    case Scroll::random_size:
    // Both sizes are shown with the level they give, which falls as the size grows: 20 gives level
    // 235 and 100 gives 155.
    case Scroll::rotation_size:
        return in_catalogue(translate, QT_TRANSLATE_NOOP("motion::Catalogue", "%1（レベル %2）")).arg(value).arg(255 - value);
    // Two lookups: the curve's name is translated first and then set into the translated format.
    // Value 10 picks entry 9, the circle.
    case Scroll::rotation_shape:
        return in_catalogue(translate, QT_TRANSLATE_NOOP("motion::Catalogue", "%1: %2"))
            .arg(value)
            .arg(in_catalogue(translate, kCurves[value - 1]));
    }
    // Every present bar returns from its case; a bar added to Scroll without one would show its
    // bare number.
    return QString::number(value);
}

QString motion_name(int n, const Translate &translate)
{
    const MotionRow *row = motion_numbered(n);
    if (!row)
        return {};
    // The three texts go into a single arg call, which fills all places in one pass, so a percent
    // sign within a translated word is not taken for a placeholder.
    return in_catalogue(translate, kNameFormat)
        .arg(in_catalogue(translate, family_name(family_of(row->routine))), QString::number(n),
             in_catalogue(translate, row->shows));
}

} // namespace motion
