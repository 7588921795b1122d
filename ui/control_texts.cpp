/*
 * Supplies the descriptions of the windows' controls, from fixed tables and from the motion
 * catalogue, in the language in use. The tables hold source texts, which are translated only when
 * a function here is called, so after a change of language the controls have to be described
 * again. describe_listed_controls() finds each row's control by object name and passes its words
 * to accessibility::describe(). The functions for motions and scroll bars return sentences put
 * together from catalogue texts and leave it to the caller to apply them.
 */
#include "ui/control_texts.hpp"

#include "motion/catalogue.hpp"
#include "ui/accessibility.hpp"
#include "ui/layout.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

namespace ui {
namespace {

// Words shared by several controls.
constexpr char kStandbyOnClick[] = QT_TRANSLATE_NOOP("ui::Form1", "スタンバイ: LINE A に戻します");

// Label1 elements all run standby on a click; their names are their captions.
#define LABEL1(index) {"Label1", index, nullptr, kStandbyOnClick}

// An index of -1 stands for a control that is no array element, and a null name for one named by
// its own text. QT_TRANSLATE_NOOP only marks a string for translation, so the context given there
// has to equal the one passed on lookup, or the Japanese source comes back.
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
    LABEL1(0), LABEL1(1), LABEL1(2), LABEL1(3), LABEL1(4), LABEL1(5), LABEL1(6),
    LABEL1(7), LABEL1(8), LABEL1(9), LABEL1(10), LABEL1(11), LABEL1(12), LABEL1(13),
    LABEL1(14), LABEL1(15), LABEL1(16), LABEL1(17), LABEL1(18), LABEL1(19), LABEL1(20),
};

#undef LABEL1

// The four Command1 rows differ only by index, so listed_description() does not find them;
// describe_listed_controls() does.
constexpr ControlWords kForm2Words[] = {
    {"Form2", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "Kinewipe の説明書です。下のボタンで章を選びます。")},
    {"Command1", 0, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "前書きを表示します。")},
    {"Command1", 1, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "ユニットのつなぎ方を表示します。")},
    {"Command1", 2, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "パネルの操作を表示します。")},
    {"Command1", 3, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "後書きを表示します。")},
    {"Text1", -1, QT_TRANSLATE_NOOP("ui::Form2", "説明書の本文"), QT_TRANSLATE_NOOP("ui::Form2", "選んだ章の本文です。")},
    {"Label1", -1, nullptr, QT_TRANSLATE_NOOP("ui::Form2", "表示している章の題です。")},
};

// Words of every motion, beside those of the catalogue.
constexpr char kChooseKeys[] = QT_TRANSLATE_NOOP("ui::Motions", "Page Down / Page Up で次 / 前の動きを選べます。");
constexpr char kPictureFormat[] = QT_TRANSLATE_NOOP("ui::Motions", "動き %1 の絵です。クリックするとこの動きを選びます。");
// %1 is the parameter's range text and %2 its present value in words.
constexpr char kScrollNow[] = QT_TRANSLATE_NOOP("ui::Form1", "%1 いまは %2。クリックするか F6 で選ぶと、矢印キーで動かせます。");

} // namespace

// Captions and the window title have to be in the wanted language before this runs, since rows
// without a name copy them. It may be repeated: each run replaces the earlier words.
void describe_listed_controls(QWidget *window, std::span<const ControlWords> words, const char *context)
{
    for (const ControlWords &words_of : words) {
        const QString plain = QString::fromUtf8(words_of.control);
        // The view points into `plain`, which therefore has to stay alive during the call. The
        // cast is needed because utf16() returns unsigned short, not char16_t.
        const QString name = layout::control_name(
            std::u16string_view(reinterpret_cast<const char16_t *>(plain.utf16()), size_t(plain.size())), words_of.index);
        // findChild() searches only below the window, so the window's own row is matched by name
        // first.
        QWidget *control = window->objectName() == name ? window : window->findChild<QWidget *>(name);
        // A row without its control is logged and skipped, and the rows after it are still
        // applied.
        if (!control) {
            qWarning("no control %s to describe", qPrintable(name));
            continue;
        }
        // The name in the table comes first, then a button's caption, then a window's title.
        // Anything else, such as a label, is left with an empty name, and its tooltip is then the
        // description alone.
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

// Finds only rows that are no array element, and the comparison minds case: "cmd_lin_A_1" is
// listed with a capital A, "cmd_lin_a_2" without. An unlisted name gives an empty string.
QString listed_description(std::span<const ControlWords> words, const char *control, const char *context)
{
    for (const ControlWords &row : words) {
        if (row.index < 0 && qstrcmp(row.control, control) == 0)
            return QCoreApplication::translate(context, row.description);
    }
    return {};
}

// The span refers to a constant table that lives as long as the program, so callers may keep it.
std::span<const ControlWords> form1_words()
{
    return kForm1Words;
}

std::span<const ControlWords> form2_words()
{
    return kForm2Words;
}

QString motion_description(int motion)
{
    const motion::MotionRow *row = motion::motion_numbered(motion);
    if (!row)
        return {};
    // A motion's own description goes before the one it shares with its family. The hint about the
    // keys is added to either.
    const char *description = row->description ? row->description
                                               : motion::family_description(motion::family_of(row->routine));
    return QCoreApplication::translate(motion::kCatalogueContext, description) + u' '
           + QCoreApplication::translate("ui::Motions", kChooseKeys);
}

// The value is written into the sentence, so the text has to be asked for again whenever the bar
// moves.
QString scroll_description(motion::Scroll which, int value)
{
    const auto catalogue = [](const char *text) { return QCoreApplication::translate(motion::kCatalogueContext, text); };
    // Both texts go in with a single arg() call, which replaces the two places in one pass. With
    // chained calls, a %2 inside the range text would be taken for a place to fill.
    return QCoreApplication::translate(kForm1Context, kScrollNow)
        .arg(catalogue(motion::scroll_parameter(which).range), motion::scroll_value_words(which, value));
}

// The number is looked up first, so one that is not in the catalogue gives an empty string and not
// a sentence about a motion that does not exist. For a listed motion 5 the source text begins "動き
// 5 の絵です".
QString motion_picture_description(int motion)
{
    return motion::motion_numbered(motion) ? QCoreApplication::translate("ui::Motions", kPictureFormat).arg(motion) : QString();
}

} // namespace ui
