/*
 * Holds the manual as four tables of literals and joins one of them into a single string on
 * request. kSections pairs a title with its table, and its order gives the index its meaning.
 * manual_text walks the chosen table, passes each entry through translated_line and puts the
 * breaks between them, while manual_title translates the title alone. Both test the index with
 * valid first. Nothing is cached, so each call gives the text in the language installed at that
 * moment.
 */
#include "ui/manual/manual_text.hpp"

#include <QCoreApplication>

#include <array>
#include <span>

namespace ui {
namespace {

// Must equal the context written in the QT_TRANSLATE_NOOP marks: the macro leaves the literal as
// it is and only marks it for extraction, and the lookup is made later under this name. With
// another name here nothing would be found and the Japanese source would be shown.
constexpr char kContext[] = "ui::Manual";

// One line per entry; "" is an empty line. Lines made of several pieces are
// written as adjacent literals.

constexpr const char *kForeword[] = {
    QT_TRANSLATE_NOOP("ui::Manual", "はじめまして。このプログラムを作った、ビデオ編集が趣味の者です。"),
    QT_TRANSLATE_NOOP("ui::Manual", "まず、このプログラムの開発の動機についてここで説明したいと思います。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●私がビデオ編集の時に愛用しているＤ１０００ですが、"
        "最近のエフェクターと比較すると２７種類のワイプは"
        "ちょっと少ないなと感じていました。"),
    QT_TRANSLATE_NOOP("ui::Manual", "実は他社のエフェクターも購入したのですが、Ｄ１０００のほうが映像が安定していて、"
        "斜めのワイプやハート、ダイヤ、星形のワイプなど、他社の機種では出せないパターンがたくさんあります。"
        "（他社の機種には、斜めのワイプすらありません）"),
    QT_TRANSLATE_NOOP("ui::Manual", "一方、他社の機種はズームワイプと動くワイプを組み合わせられるのが強みで、"
        "Ｄ１０００のワイプも動かせたらいいのに、とずっと思っていました。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●そこで、ＶＩＳＣＡ"
        "を利用して、強制的にワイプをコントロールできないだろうかと実験を開始しました。"),
    QT_TRANSLATE_NOOP("ui::Manual", "以前にも、Windows 以外のパソコンで自作したプログラムからＤ１０００を操作したことがありました。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "最初は映像がひどくカクカクしてしまいましたが、調整を何度も重ねた結果、実用になるところまでこぎつけました。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "完成したプログラムは、フリーソフトウェアとして公開することにしました。"),
    QT_TRANSLATE_NOOP("ui::Manual", "パソコンをお使いのＤ１０００ユーザーの方に喜んでいただければ幸いです。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "　■■　このプログラムの特長　■■"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "★Ｄ１０００のワイプのレパートリーが倍以上になります！"),
    QT_TRANSLATE_NOOP("ui::Manual", "本体の持つ隠れたワイプパターン２つと、ソフトウェア操作による奇抜なワイプができます。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "★このプログラムは無料です！（ただし、接続ケーブルは高価です…）"),
    "",
    "",
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●このプログラムは、Windows 95 DOS/V Pentium 90Mz と Windows 3.1 DOS/V I486 66Mzで動作を確認しています。"),
    QT_TRANSLATE_NOOP("ui::Manual", "接続ケーブルは、「メーカー純正 VISCAケーブル」を使用しました。"),
    QT_TRANSLATE_NOOP("ui::Manual", "では、接続についての説明に移ります。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "下にある「接続」のボタンを押して下さい。"),
    "",
    "[END]",
};

// "[END]" carries no mark, so it is not extracted for translation and comes through the lookup as
// it is written here.
constexpr const char *kConnection[] = {
    QT_TRANSLATE_NOOP("ui::Manual", "●通信ケーブルを用意します。"),
    QT_TRANSLATE_NOOP("ui::Manual", "（機種ごとに異なるので、本体のメーカーにお問い合わせ下さい）"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●パソコン側はＲＳ－２３２Ｃ（ＣＯＭ１←モデムなどを接続する所）にケーブルを接続します。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●Ｄ１０００側は、裏の「EDIT I/F (VISCA)」の「INPUT」へ接続します。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●これで接続は完了です。LINE A と LINE B の映像を用意しておきましょう。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "それでは、操作の説明に移ります。"),
    QT_TRANSLATE_NOOP("ui::Manual", "下の「操作」ボタンを押して下さい。"),
    "",
    "[END]",
};

// A marked literal is also the key of its translation. Changing one character detaches the line
// from the translations made for it, and it is shown in Japanese until they are updated.
constexpr const char *kOperation[] = {
    QT_TRANSLATE_NOOP("ui::Manual", "●操作はとてもシンプルなのでご安心下さい。（プログラムもシンプルなもので…）"),
    QT_TRANSLATE_NOOP("ui::Manual", "まず、ワイプを滑らかにするために、他のプログラムは終了させましょう。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●このプログラムのワイプは、必ず LINE A から LINE B に行なわれます。"),
    QT_TRANSLATE_NOOP("ui::Manual", "ワイプを始める前に、右下の「スタンバイ」を押しましょう。Ｄ１０００が初期化され、LINE Aに自動的に切り替わります。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●左の枠から、ワイプの種類を選びボタンを押しましょう。（設定項目がある所はお好みで）"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●左下の「スタート」ボタンを押すと、ワイプが開始されます。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●ワイプが完了したら、次のワイプに備えて、「スタンバイ」ボタンを押しましょう。LINE Aに戻ります。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●もし、「スタート」ボタンを押しても何も反応が無く、さらにプログラムからの反応も無くなった場合、「ＳＴＯＰ」を押して下さい。"),
    QT_TRANSLATE_NOOP("ui::Manual", "この場合、Windowsの通信設定が誤っているか、ケーブルの接続が誤っている可能性があります。（プログラムが誤っているかも知れないですが…）"),
    QT_TRANSLATE_NOOP("ui::Manual", "マニュアルを確認するか、パソコンに詳しい人に助けを求めましょう。"),
    "",
    "[END]",
};

// Mind the commas: without one, two neighbouring literals join without any error into one line of
// the manual, under a key that no translation has.
constexpr const char *kAfterword[] = {
    QT_TRANSLATE_NOOP("ui::Manual", "●いかがだったでしょうか。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "プログラムが正常に動けば、ビデオ編集に役立つと思います。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●出来たてなので、しばらくバグ退治があると思います。バージョンに気を付けましょう。"
        "LINE A から LINE B にしかワイプしないのは、操作上の混乱を減らすための仕様です。"),
    QT_TRANSLATE_NOOP("ui::Manual", "映像のアクセントとして使う分には問題ないと思います。（ワイプの使い過ぎも考えものですから）"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●ご感想やご意見、不具合のご報告などをお待ちしています。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●最新版は、インターネットで公開しています。"),
    QT_TRANSLATE_NOOP("ui::Manual", "配布元のホームページから、いつでも無料でダウンロードできます。"),
    QT_TRANSLATE_NOOP("ui::Manual", "新しいバージョンが出ていないか、ときどき確かめてみて下さい。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●このプログラムはフリーソフトウェアで、無保証です。使用によって生じたいかなる損害についても、作者は責任を負いかねますのでご了承下さい。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "●今後は、ワイプとエフェクトを組み合わせた、さらに多くのワイプを持つバージョンを予定しています。"),
    QT_TRANSLATE_NOOP("ui::Manual", "こちらは、製品として販売する予定です。"),
    QT_TRANSLATE_NOOP("ui::Manual", "もっと変化に富んだワイプを使いたい方は、どうぞお楽しみに。"),
    "",
    "",
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "■ 作者への連絡 ■"),
    QT_TRANSLATE_NOOP("ui::Manual", "配布元のホームページにある連絡先までお寄せ下さい。"),
    "",
    QT_TRANSLATE_NOOP("ui::Manual", "不具合のご報告には、お使いのパソコンと Windows の種類、選んだワイプを書き添えていただけると助かります。"),
    QT_TRANSLATE_NOOP("ui::Manual", "どうぞよろしくお願いいたします。"),
    "",
    "[END]",
};

// Only points at literals and tables that last as long as the program, so copying a Section copies
// none of the text.
struct Section {
    // The source text, translated when it is asked for: this table is a compile-time constant,
    // made before any language is installed.
    const char *title;
    // The length comes from the array itself, so a table can gain or lose lines with no count to
    // update.
    std::span<const char *const> lines;
};

// Index 1, for example, is the connection section. A fifth entry would not compile, but a missing
// one would: its title would be null and its lines empty, so keep this in step with
// kManualSectionCount.
constexpr std::array<Section, kManualSectionCount> kSections = {{
    {QT_TRANSLATE_NOOP("ui::Manual", "前書きです"), kForeword},
    {QT_TRANSLATE_NOOP("ui::Manual", "接続方法です"), kConnection},
    {QT_TRANSLATE_NOOP("ui::Manual", "操作説明です"), kOperation},
    {QT_TRANSLATE_NOOP("ui::Manual", "後書きです"), kAfterword},
}};

// Tested as a signed number, before the conversion to size_t would turn -1 into a huge index.
bool valid(int index) { return index >= 0 && index < kManualSectionCount; }

// A line in the language installed. A translation may say more than its
// line: its own line breaks become the manual's CR LF.
QString translated_line(const char *line)
{
    // An empty entry needs no lookup. Its blank line comes from the breaks that manual_text puts
    // on both sides of it.
    if (*line == '\0')
        return {};
    // Gives back the source line itself where there is no translation for it.
    QString text = QCoreApplication::translate(kContext, line);
    // CR LF is reduced to LF first, otherwise the next step would make CR CR LF of it. "a\r\nb\nc"
    // becomes "a\nb\nc" here and "a\r\nb\r\nc" after it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

QString manual_title(int index)
{
    return valid(index) ? QCoreApplication::translate(kContext, kSections[size_t(index)].title) : QString();
}

QString manual_text(int index)
{
    if (!valid(index))
        return {};
    QString text;
    const auto lines = kSections[size_t(index)].lines;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        // The break goes before every line but the first, so none follows the last: "a", "",
        // "[END]" gives "a\r\n\r\n[END]".
        if (line != lines.begin())
            text += QStringLiteral("\r\n");
        text += translated_line(*line);
    }
    return text;
}

} // namespace ui
