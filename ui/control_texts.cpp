#include "ui/control_texts.hpp"

#include "ui/accessibility.hpp"
#include "ui/layout.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace ui {
namespace {

// Words shared by several controls.
constexpr char kStandbyOnClick[] = QT_TRANSLATE_NOOP("ui::Form1", "クリックするとスタンバイを行います。");

// Label1 elements all run standby on a click; their names are their captions.
#define LABEL1(index) {"Label1", index, nullptr, kStandbyOnClick}

constexpr ControlWords kForm1Words[] = {
    {"Form1", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "XV-D1000 のモーションワイプの操作パネルです。")},
    {"Picture1", -1, QT_TRANSLATE_NOOP("ui::Form1", "ワイプの動き"),
     QT_TRANSLATE_NOOP("ui::Form1", "ワイプの動きを選び、その欄のスクロールバーで設定します。Page Down / Page Up で次 / 前の動きを選べます。")},
    {"Picture2", -1, QT_TRANSLATE_NOOP("ui::Form1", "入力の選択"),
     QT_TRANSLATE_NOOP("ui::Form1", "ユニットの三つの入力から、LINE A と LINE B に送る映像を選びます。キー 1 2 3 で LINE A、Shift+1 2 3 で LINE B。")},
    {"Picture5", -1, QT_TRANSLATE_NOOP("ui::Form1", "スタンバイとスタート"), QT_TRANSLATE_NOOP("ui::Form1", "ワイプの準備、開始、停止をします。")},
    {"Command3", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "説明書のウィンドウを開きます（F1 キーでも開きます）。")},
    {"Command1", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "ユニットを初期化し、LINE A を出力します。ワイプの前に押します。")},
    {"cmd_start", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "選んだ動きで、LINE A から LINE B へワイプします。")},
    {"cmd_inf", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "動いているワイプをすぐに終わらせます。終わりのコマンドは送られます（Esc キー）。")},
    {"cmd_lin_A_1", -1, QT_TRANSLATE_NOOP("ui::Form1", "LINE A 入力 1"), QT_TRANSLATE_NOOP("ui::Form1", "LINE A に入力 1 の映像を送ります（キー 1）。")},
    {"cmd_lin_a_2", -1, QT_TRANSLATE_NOOP("ui::Form1", "LINE A 入力 2"), QT_TRANSLATE_NOOP("ui::Form1", "LINE A に入力 2 の映像を送ります（キー 2）。")},
    {"cmd_lin_a_3", -1, QT_TRANSLATE_NOOP("ui::Form1", "LINE A 入力 3"), QT_TRANSLATE_NOOP("ui::Form1", "LINE A に入力 3 の映像を送ります（キー 3）。")},
    {"cmd_lin_b_1", -1, QT_TRANSLATE_NOOP("ui::Form1", "LINE B 入力 1"), QT_TRANSLATE_NOOP("ui::Form1", "LINE B に入力 1 の映像を送ります（Shift+1）。")},
    {"cmd_lin_b_2", -1, QT_TRANSLATE_NOOP("ui::Form1", "LINE B 入力 2"), QT_TRANSLATE_NOOP("ui::Form1", "LINE B に入力 2 の映像を送ります（Shift+2）。")},
    {"cmd_lin_b_3", -1, QT_TRANSLATE_NOOP("ui::Form1", "LINE B 入力 3"), QT_TRANSLATE_NOOP("ui::Form1", "LINE B に入力 3 の映像を送ります（Shift+3）。")},
    {"Image1", -1, QT_TRANSLATE_NOOP("ui::Form1", "LINE A から LINE B へ"), QT_TRANSLATE_NOOP("ui::Form1", "ワイプはいつも LINE A から LINE B へ進みます。")},
    {"Image3", -1, QT_TRANSLATE_NOOP("ui::Form1", "Kinewipe"), QT_TRANSLATE_NOOP("ui::Form1", "タイトルのロゴです。")},
    {"Image4", -1, QT_TRANSLATE_NOOP("ui::Form1", "MOTION WIPE"), QT_TRANSLATE_NOOP("ui::Form1", "ワードマークです。")},
    {"Label4", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "バージョンです。")},
    {"Label2", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "作者の表示です。")},
    {"Label5", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "ピクチャー・イン・ピクチャーです。")},
    {"Label3", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form1", "回転のパターンの値です。")},
    {"HScroll2", -1, QT_TRANSLATE_NOOP("ui::Form1", "システムの速度"),
     QT_TRANSLATE_NOOP("ui::Form1", "1（速い）～ 8（遅い）: ユニットが自分でワイプする時間です。クリックした後は矢印キーで動かせます。")},
    {"HScroll1", -1, QT_TRANSLATE_NOOP("ui::Form1", "ランダムのサイズ"),
     QT_TRANSLATE_NOOP("ui::Form1", "5（小）～ 100（大）: ワイプの大きさです。クリックした後は矢印キーで動かせます。")},
    {"HScroll3", -1, QT_TRANSLATE_NOOP("ui::Form1", "ランダムの速度"),
     QT_TRANSLATE_NOOP("ui::Form1", "1（速い）～ 6（遅い）: 一か所にとどまるステップの数です。クリックした後は矢印キーで動かせます。")},
    {"HScroll4", -1, QT_TRANSLATE_NOOP("ui::Form1", "回転のサイズ"),
     QT_TRANSLATE_NOOP("ui::Form1", "5（小）～ 100（大）: ワイプの大きさです。クリックした後は矢印キーで動かせます。")},
    {"HScroll5", -1, QT_TRANSLATE_NOOP("ui::Form1", "回転のパターン"),
     QT_TRANSLATE_NOOP("ui::Form1", "1 ～ 20: 中心がたどる曲線です（10 は円）。クリックした後は矢印キーで動かせます。")},
    LABEL1(0), LABEL1(1), LABEL1(2), LABEL1(3), LABEL1(4), LABEL1(5), LABEL1(6),
    LABEL1(7), LABEL1(8), LABEL1(9), LABEL1(10), LABEL1(11), LABEL1(12), LABEL1(13),
    LABEL1(14), LABEL1(15), LABEL1(16), LABEL1(17), LABEL1(18), LABEL1(19), LABEL1(20),
};

#undef LABEL1

constexpr ControlWords kForm2Words[] = {
    {"Form2", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "Kinewipe の説明書です。下のボタンで章を選びます。")},
    {"Command1", 0, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "前書きを表示します。")},
    {"Command1", 1, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "ユニットのつなぎ方を表示します。")},
    {"Command1", 2, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "パネルの操作を表示します。")},
    {"Command1", 3, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "後書きを表示します。")},
    {"Text1", -1, QT_TRANSLATE_NOOP("ui::Form2", "説明書の本文"), QT_TRANSLATE_NOOP("ui::Form2", "選んだ章の本文です。")},
    {"Label1", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "表示している章の題です。")},
};


enum class Family { system, random, rotation, special, pinp };

struct MotionWords {
    int motion;
    Family family;
    const char *shows;        // what the picture and the wipe show
    const char *description;  // null: the family's
};

constexpr const char *kFamilyName[] = {
    QT_TRANSLATE_NOOP("ui::Motions", "システム"), QT_TRANSLATE_NOOP("ui::Motions", "ランダム"), QT_TRANSLATE_NOOP("ui::Motions", "回転"), QT_TRANSLATE_NOOP("ui::Motions", "スペシャル"), QT_TRANSLATE_NOOP("ui::Motions", "P in P"),
};

constexpr const char *kFamilyDescription[] = {
    QT_TRANSLATE_NOOP("ui::Motions", "このパターンで、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。"),
    QT_TRANSLATE_NOOP("ui::Motions", "ワイプの中心が 40 ステップの間、ランダムな位置に跳びます。大きさは「サイズ」、一か所にとどまる長さは「速度」で設定します。最後に中心へ戻り、ユニットが LINE B までワイプを完了します。"),
    QT_TRANSLATE_NOOP("ui::Motions", "ワイプの中心が、「パターン」で選んだ曲線（10 は円）に沿って外側から内側へ 65 か所を巡ります。大きさは「サイズ」で設定します。最後にユニットが LINE B までワイプを完了します。"),
    nullptr,
    nullptr,
};

constexpr char kReversedSystem[] = QT_TRANSLATE_NOOP("ui::Motions", 
    "このパターンの反転形で、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。");

constexpr char kChooseKeys[] = QT_TRANSLATE_NOOP("ui::Motions", "Page Down / Page Up で次 / 前の動きを選べます。");
constexpr char kNameFormat[] = QT_TRANSLATE_NOOP("ui::Motions", "%1 %2: %3");
constexpr char kPictureFormat[] = QT_TRANSLATE_NOOP("ui::Motions", "動き %1 の絵です。クリックするとこの動きを選びます。");

constexpr MotionWords kMotions[] = {
    {8, Family::system, QT_TRANSLATE_NOOP("ui::Motions", "正方形の格子"), nullptr},
    {9, Family::system, QT_TRANSLATE_NOOP("ui::Motions", "正方形の格子（反転）"), kReversedSystem},
    {6, Family::system, QT_TRANSLATE_NOOP("ui::Motions", "縦じま"), nullptr},
    {7, Family::system, QT_TRANSLATE_NOOP("ui::Motions", "縦じま（反転）"), kReversedSystem},
    {22, Family::pinp, QT_TRANSLATE_NOOP("ui::Motions", "ピクチャー・イン・ピクチャー"),
     QT_TRANSLATE_NOOP("ui::Motions", "LINE A の画面の中央から外れた所に、LINE B の小さな子画面を固定して表示します。次のスタンバイかワイプまでそのままです。")},
    {1, Family::random, QT_TRANSLATE_NOOP("ui::Motions", "星"), nullptr},
    {2, Family::random, QT_TRANSLATE_NOOP("ui::Motions", "ハート"), nullptr},
    {3, Family::random, QT_TRANSLATE_NOOP("ui::Motions", "ダイヤ"), nullptr},
    {4, Family::random, QT_TRANSLATE_NOOP("ui::Motions", "円"), nullptr},
    {5, Family::random, QT_TRANSLATE_NOOP("ui::Motions", "長方形"), nullptr},
    {20, Family::random, QT_TRANSLATE_NOOP("ui::Motions", "傾いた正方形"), nullptr},
    {10, Family::rotation, QT_TRANSLATE_NOOP("ui::Motions", "星"), nullptr},
    {11, Family::rotation, QT_TRANSLATE_NOOP("ui::Motions", "ハート"), nullptr},
    {12, Family::rotation, QT_TRANSLATE_NOOP("ui::Motions", "ダイヤ"), nullptr},
    {13, Family::rotation, QT_TRANSLATE_NOOP("ui::Motions", "円"), nullptr},
    {14, Family::rotation, QT_TRANSLATE_NOOP("ui::Motions", "長方形"), nullptr},
    {21, Family::rotation, QT_TRANSLATE_NOOP("ui::Motions", "傾いた正方形"), nullptr},
    {15, Family::special, QT_TRANSLATE_NOOP("ui::Motions", "跳び回る中心"),
     QT_TRANSLATE_NOOP("ui::Motions", "ダイヤのワイプの中心が、画面の端の四点を 29 ステップで跳び回り、LINE B で終わります。")},
    {16, Family::special, QT_TRANSLATE_NOOP("ui::Motions", "加速する切り替え"),
     QT_TRANSLATE_NOOP("ui::Motions", "ダイヤと星のパターンを切り替えながら、加速して LINE B まで進みます。")},
    {17, Family::special, QT_TRANSLATE_NOOP("ui::Motions", "パターンの巡回"),
     QT_TRANSLATE_NOOP("ui::Motions", "六つのパターンを一定のレベルで順に出し、LINE B で終わります。")},
    {18, Family::special, QT_TRANSLATE_NOOP("ui::Motions", "段階フリップ"),
     QT_TRANSLATE_NOOP("ui::Motions", "二つのパターンを交互に出しながら、レベルを LINE A から LINE B へ段階的に進めます。")},
    {19, Family::special, QT_TRANSLATE_NOOP("ui::Motions", "フラッシュ"),
     QT_TRANSLATE_NOOP("ui::Motions", "パターンのちらつき、段階的な絞り込み、ユニット自身の格子のワイプの順に LINE B へ至ります。")},
};


QString translated(const char *text)
{
    return QCoreApplication::translate("ui::Motions", text);
}

const MotionWords *find_motion(int motion)
{
    const auto at = std::find_if(std::begin(kMotions), std::end(kMotions),
                                 [motion](const MotionWords &words) { return words.motion == motion; });
    return at == std::end(kMotions) ? nullptr : &*at;
}

} // namespace

void describe_listed_controls(QWidget *window, std::span<const ControlWords> words, const char *context)
{
    for (const ControlWords &words_of : words) {
        const QString plain = QString::fromUtf8(words_of.control);
        const QString name = layout::control_name(
            std::u16string_view(reinterpret_cast<const char16_t *>(plain.utf16()), size_t(plain.size())), words_of.index);
        QWidget *control = window->objectName() == name ? window : window->findChild<QWidget *>(name);
        if (!control) {
            qWarning("no control %s to describe", qPrintable(name));
            continue;
        }
        QString accessible_name;
        if (words_of.name)
            accessible_name = QCoreApplication::translate(context, words_of.name);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            accessible_name = button->text();
        else if (control->isWindow())
            accessible_name = control->windowTitle();
        accessibility::describe(control, accessible_name, QCoreApplication::translate(context, words_of.description));
    }
}

std::span<const ControlWords> form1_words()
{
    return kForm1Words;
}

std::span<const ControlWords> form2_words()
{
    return kForm2Words;
}

QString motion_name(int motion)
{
    const MotionWords *words = find_motion(motion);
    if (!words)
        return {};
    return translated(kNameFormat)
        .arg(translated(kFamilyName[size_t(words->family)]), QString::number(motion), translated(words->shows));
}

QString motion_description(int motion)
{
    const MotionWords *words = find_motion(motion);
    if (!words)
        return {};
    const char *description = words->description ? words->description : kFamilyDescription[size_t(words->family)];
    return translated(description) + u' ' + translated(kChooseKeys);
}

QString motion_picture_description(int motion)
{
    return find_motion(motion) ? translated(kPictureFormat).arg(motion) : QString();
}

} // namespace ui
