/*
 * Builds the remote's page in a given language by filling a template with translated words. A
 * fixed table ties each key to a translation context and a source text; page_words looks them all
 * up, and fill_page uses the result twice, as JSON for the page's script and as escaped text in
 * the markup. The language is passed along with every lookup, and apart from one compiled pattern
 * nothing is kept between calls. The order of the replacements in fill_page matters, because its
 * last pass takes any lower-case placeholder still left for a word's key.
 */
#include "remote/web_page.hpp"

#include <QJsonDocument>
#include <QRegularExpression>

namespace remote {
namespace {

// Translation contexts, used as half of each lookup. kPage has to spell the same context as the
// literals in QT_TRANSLATE_NOOP below: the macro only marks a text for Qt's extraction tool and
// yields the bare source, so the context used at run time is this one.
constexpr char kPanel[] = "ui::Form1";
constexpr char kPage[] = "remote::Page";

// One row of the table. Keys have to be unique, since a later row would replace an earlier one in
// the JSON object, and must keep to a-z, 0-9 and underscore to be found as a placeholder. A %1 in
// the source stays in the word as it is; nothing here fills it.
struct Word {
    const char *key;
    const char *context;
    const char *source; // untranslated
};

// The panel's words where the page shows the same thing; the page's own
// where the panel has none.
constexpr Word kWords[] = {
    {"title", kPage, QT_TRANSLATE_NOOP("remote::Page", "Kinewipe リモート")},
    {"standby", kPanel, "スタンバイ"},
    {"start", kPanel, "スタート"},
    {"stop", kPanel, "STOP!"},
    {"line_a", kPanel, "LINE Ａ"},
    {"line_b", kPanel, "LINE Ｂ"},
    {"line_a_1", kPanel, "LINE A 入力 1"},
    {"line_a_2", kPanel, "LINE A 入力 2"},
    {"line_a_3", kPanel, "LINE A 入力 3"},
    {"line_b_1", kPanel, "LINE B 入力 1"},
    {"line_b_2", kPanel, "LINE B 入力 2"},
    {"line_b_3", kPanel, "LINE B 入力 3"},
    {"inputs", kPanel, "入力の選択"},
    {"main_buttons", kPanel, "スタンバイとスタート"},
    {"connecting", kPage, QT_TRANSLATE_NOOP("remote::Page", "接続しています…")},
    {"reconnecting", kPage, QT_TRANSLATE_NOOP("remote::Page", "つなぎ直しています…")},
    {"no_answer", kPage, QT_TRANSLATE_NOOP("remote::Page", "Kinewipe から応答がありません")},
    {"no_catalogue", kPage, QT_TRANSLATE_NOOP("remote::Page", "Kinewipe から動きの一覧が届きません: %1")},
    {"refused", kPage, QT_TRANSLATE_NOOP("remote::Page", "今は押せません（パネルでも押せない時です）")},
    {"token", kPage, QT_TRANSLATE_NOOP("remote::Page", "トークンがないか違います。?token=… を付けてページを開いて下さい")},
    {"chosen", kPage, QT_TRANSLATE_NOOP("remote::Page", "選択中: %1")},
    {"running", kPage, QT_TRANSLATE_NOOP("remote::Page", "ワイプ中: %1")},
    {"port_open", kPage, QT_TRANSLATE_NOOP("remote::Page", "%1: 開いています")},
    {"port_closed", kPage, QT_TRANSLATE_NOOP("remote::Page", "%1: 閉じています")},
    {"port_missing", kPage, QT_TRANSLATE_NOOP("remote::Page", "%1: 開けません")},
    {"port_denied", kPage, QT_TRANSLATE_NOOP("remote::Page", "%1: 開けません")},
    {"port_busy", kPage, QT_TRANSLATE_NOOP("remote::Page", "%1: 開けません")},
    {"port_lost", kPage, QT_TRANSLATE_NOOP("remote::Page", "%1: 接続が切れました")},
    {"because", kPage, QT_TRANSLATE_NOOP("remote::Page", "（%1）")},
    {"output_unknown", kPage, QT_TRANSLATE_NOOP("remote::Page", "出力が分かりません: スタンバイを押して下さい")},
    // The show: GO, back and the cue list.
    {"cues", kPage, QT_TRANSLATE_NOOP("remote::Page", "キュー")},
    {"go_label", kPage, QT_TRANSLATE_NOOP("remote::Page", "GO: 待機中のキュー")},
    {"back", kPage, QT_TRANSLATE_NOOP("remote::Page", "戻る")},
    {"back_label", kPage, QT_TRANSLATE_NOOP("remote::Page", "前のキューを待機に")},
    {"standing", kPage, QT_TRANSLATE_NOOP("remote::Page", "待機中: キュー %1 %2（%3 秒）")},
    {"at_end", kPage, QT_TRANSLATE_NOOP("remote::Page", "待機中のキューはありません（最後まで進みました）")},
    {"no_cues", kPage, QT_TRANSLATE_NOOP("remote::Page", "キューはありません")},
    {"running_cue", kPage, QT_TRANSLATE_NOOP("remote::Page", "実行中: キュー %1")},
    {"cue_go", kPage, QT_TRANSLATE_NOOP("remote::Page", "キュー %1 %2 を GO")},
    {"seconds", kPage, QT_TRANSLATE_NOOP("remote::Page", "%1 秒")},
    {"standing_mark", kPage, QT_TRANSLATE_NOOP("remote::Page", "待機中")},
    {"running_mark", kPage, QT_TRANSLATE_NOOP("remote::Page", "実行中")},
    // Why the port is not open, by the API's port_cause.
    {"cause_no_such_device", kPage, QT_TRANSLATE_NOOP("remote::Page", "そのデバイスはありません")},
    {"cause_not_a_terminal", kPage, QT_TRANSLATE_NOOP("remote::Page", "シリアルポートではありません")},
    {"cause_folder", kPage, QT_TRANSLATE_NOOP("remote::Page", "フォルダーです")},
    {"cause_regular_file", kPage, QT_TRANSLATE_NOOP("remote::Page", "普通のファイルです")},
    {"cause_own_terminal", kPage, QT_TRANSLATE_NOOP("remote::Page", "このコンピューター自身の端末です")},
    {"cause_busy", kPage, QT_TRANSLATE_NOOP("remote::Page", "ほかのプログラムが使っています")},
    {"cause_permission_denied", kPage, QT_TRANSLATE_NOOP("remote::Page", "開く許可がありません")},
    {"cause_host_not_found", kPage, QT_TRANSLATE_NOOP("remote::Page", "そのホストはありません")},
    {"cause_connection_refused", kPage, QT_TRANSLATE_NOOP("remote::Page", "接続を断られました")},
    {"cause_timed_out", kPage, QT_TRANSLATE_NOOP("remote::Page", "応答がありません")},
    {"cause_unplugged", kPage, QT_TRANSLATE_NOOP("remote::Page", "抜かれたか、切れました")},
    {"cause_closed_by_far_end", kPage, QT_TRANSLATE_NOOP("remote::Page", "相手が閉じました")},
    {"cause_protocol_failure", kPage, QT_TRANSLATE_NOOP("remote::Page", "相手のプロトコルが合いません")},
    // Rehearsal: the banner, and the switch in its two states.
    {"rehearsal_banner", kPanel, "リハーサル中"},
    {"rehearsal_banner_detail", kPage, QT_TRANSLATE_NOOP("remote::Page", "本番の機器には何も送りません")},
    {"rehearsal_on", kPage, QT_TRANSLATE_NOOP("remote::Page", "仮想ユニットでリハーサル: 入")},
    {"rehearsal_off", kPage, QT_TRANSLATE_NOOP("remote::Page", "仮想ユニットでリハーサル: 切")},
};

QString html_text(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// The language is captured by value, so the returned function stays usable after this call has
// ended.
motion::Translate translate_in(ui::Language language)
{
    return [language](const char *context, const char *source) { return ui::translate_in(language, context, source); };
}

QJsonObject page_words(ui::Language language)
{
    QJsonObject words;
    for (const Word &word : kWords)
        words.insert(QLatin1String(word.key), ui::translate_in(language, word.context, word.source));
    return words;
}

QByteArray fill_page(const QByteArray &page_template, ui::Language language)
{
    const QJsonObject words = page_words(language);
    QString page = QString::fromUtf8(page_template);
    // {{lang}} and {{words}} also fit the pattern used below but are no keys of the table, so they
    // have to be replaced before that pass, which would turn them into nothing.
    page.replace(QLatin1String("{{lang}}"), ui::language_code(language));
    // Inside <script>: nothing may end the element early.
    QString json = QString::fromUtf8(QJsonDocument(words).toJson(QJsonDocument::Compact));
    // In a JSON string \/ means the same as /, so the script still reads the same word: "</b>" is
    // sent as "<\/b>" and parsed back to "</b>".
    json.replace(QLatin1String("</"), QLatin1String("<\\/"));
    page.replace(QLatin1String("{{words}}"), json);
    // Static, so the pattern is compiled once. Braces around anything else, such as {{Title}}, do
    // not match and stay in the page.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{([a-z_0-9]+)\\}\\}"));
    QString filled;
    qsizetype from = 0;
    // The result grows in a string of its own, which keeps the match positions in `page` valid and
    // keeps inserted words from being scanned again. In "<b>{{stop}}</b>" the match runs from 3 to
    // 11: "<b>" is copied, the word follows, and `from` becomes 11.
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(page)) {
        filled += QStringView(page).mid(from, match.capturedStart() - from);
        // An unknown key gives an undefined value, whose string is empty, so its placeholder
        // vanishes from the page.
        filled += html_text(words.value(match.captured(1)).toString());
        from = match.capturedEnd();
    }
    // The rest after the last match, or the whole page if there was none.
    filled += QStringView(page).mid(from);
    return filled.toUtf8();
}

} // namespace remote
