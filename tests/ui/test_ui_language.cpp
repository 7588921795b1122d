// Both windows in each language: every caption fits its control at the
// control's own font (and stays clear of the controls in front of it), the
// English set leaves no Japanese behind, and Japanese draws both windows
// pixel for pixel as the pictures in reference/ show them, also after a
// switch to English and back. The cue window speaks the panel's language:
// its captions, its refusals, its check warnings and its file errors.

#include "session/session.hpp"
#include "show/cue_list.hpp"
#include "show/show_runner.hpp"
#include "ui/cue_window.hpp"
#include "tests/support/script_check.hpp"
#include "ui/fonts.hpp"
#include "ui/language_menu.hpp"
#include "ui/panel_menu.hpp"
#include "ui/form1.hpp"
#include "ui/manual/form2.hpp"
#include "ui/port_settings.hpp"
#include "ui/translations/language.hpp"
#include "ui/widgets.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(ui::Language)

using test_support::has_japanese;

namespace {

// The windows are shown, never started up: their session opens no port.
const QString kNoPort;

QString caption_of(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

// Where a control can show its caption, in its own pixels.
QRect caption_room(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    const auto *label = static_cast<const QLabel *>(widget);
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int indent = label->indent() > 0 ? label->indent() : 0;
    return room.adjusted(indent, 0, -indent, 0);
}

// The caption's box as drawn: its width at the control's font, placed by the
// control's alignment within the room it has.
QRect caption_box(const QWidget *widget, const QRect &room)
{
    const QFontMetrics metrics(widget->font());
    const QString text = caption_of(widget);
    const QSize size(metrics.horizontalAdvance(text), metrics.height());
    Qt::Alignment align = Qt::AlignCenter;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        align = label->alignment();
    return QStyle::alignedRect(Qt::LeftToRight, align, size, room);
}

// Controls that hide whatever lies behind them.
bool covers(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QScrollBar *>(widget)
        || qobject_cast<const ui::Picture *>(widget) || qobject_cast<const ui::Panel *>(widget))
        return true;
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && label->autoFillBackground();
}

// What is wrong with each caption of `window`, one line each.
QStringList caption_faults(const QWidget *window)
{
    QStringList faults;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        const QString text = caption_of(widget);
        if (text.isEmpty() || !widget->isVisibleTo(window) || qobject_cast<const QPlainTextEdit *>(widget->parent()))
            continue;
        const QObjectList siblings = widget->parent()->children();
        const auto hidden_behind = [&](const QObject *object) {
            const auto *front = qobject_cast<const QWidget *>(object);
            return front && !front->isWindow() && front->isVisibleTo(window)
                   && siblings.indexOf(front) > siblings.indexOf(widget) && front->geometry().contains(widget->geometry());
        };
        if (std::any_of(siblings.begin(), siblings.end(), hidden_behind))
            continue; // nobody sees it (Command2(0) behind the pattern panel)
        const QRect room = caption_room(widget);
        const QRect box = caption_box(widget, room);
        if (box.width() > room.width())
            faults << QStringLiteral("%1 \"%2\": %3 px wide in %4 px").arg(widget->objectName(), text)
                          .arg(box.width()).arg(room.width());
        // The siblings in front of it (made later, stacked higher) must leave the text clear.
        for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
            const auto *front = qobject_cast<const QWidget *>(siblings.at(i));
            if (!front || front->isWindow() || !front->isVisibleTo(window) || !covers(front))
                continue;
            const QRect text_on_parent = box.translated(widget->pos());
            if (text_on_parent.intersects(front->geometry()))
                faults << QStringLiteral("%1 \"%2\" runs under %3").arg(widget->objectName(), text, front->objectName());
        }
    }
    return faults;
}

// A cue window over a show of one cue whose LINE A and LINE B are both
// input 2, which the check warns about.
struct CueWindowRig {
    explicit CueWindowRig(session::Session &session) : runner(session, cues), window(cues, runner, session)
    {
        show::Cue same;
        same.number = QStringLiteral("1");
        same.line_a = same.line_b = 2;
        cues.setShow({{same}, {}});
    }
    show::CueList cues;
    show::ShowRunner runner;
    ui::CueWindow window;
};

QString reference(const QString &name)
{
    return QStringLiteral(REFERENCE_DIR "/%1.png").arg(name);
}

// The pixels that differ from the reference picture; -1 when the sizes differ.
int differing_pixels(const QImage &actual, const QString &reference_file)
{
    const QImage expected = QImage(reference_file).convertToFormat(QImage::Format_RGB32);
    const QImage got = actual.convertToFormat(QImage::Format_RGB32);
    if (expected.isNull() || expected.size() != got.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            differ += got.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    return differ;
}

} // namespace

class TestUiLanguage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config; // the user's configuration, for the remembered choice

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        ui::install_font_substitutes();
    }
    void cleanup()
    {
        ui::close_form2();
        QVERIFY(ui::use_language(ui::Language::ja));
    }

    void captionsFit_data();
    void captionsFit();
    void englishLeavesNoJapanese();
    void japaneseDrawsAsBefore_data();
    void japaneseDrawsAsBefore();
    void switchingLanguageKeepsWhatTheWindowShows();
    void languageMenuSwitchesAndRemembers();
    void panelMenuInEachLanguage_data();
    void panelMenuInEachLanguage();
    void cueWindowInEachLanguage_data();
    void cueWindowInEachLanguage();
    void rehearsalRefusalInEachLanguage_data();
    void rehearsalRefusalInEachLanguage();
};

void TestUiLanguage::captionsFit_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::newRow("ja") << ui::Language::ja;
    QTest::newRow("en") << ui::Language::en;
}

void TestUiLanguage::captionsFit()
{
    QFETCH(ui::Language, language);
    QVERIFY(ui::use_language(language));
    session::Session session(kNoPort);
    ui::Form1 form(session);
    form.show();
    QStringList faults = caption_faults(&form);
    // The manual window, with each section's title in turn.
    ui::Form2 *manual = ui::show_form2();
    for (int section = 0; section < 4; ++section) {
        manual->Command1_Click(section);
        faults += caption_faults(manual);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Every word the two windows show or tell assistive technology, and every
// line of the manual, is English.
void TestUiLanguage::englishLeavesNoJapanese()
{
    QVERIFY(ui::use_language(ui::Language::en));
    session::Session session(kNoPort);
    ui::Form1 form(session);
    ui::Form2 *manual = ui::show_form2();
    CueWindowRig cue_window(session);
    cue_window.window.show();
    QStringList japanese;
    const auto check = [&japanese](const QWidget *widget) {
        for (const QString &text : {caption_of(widget), widget->accessibleName(), widget->accessibleDescription(),
                                    widget->toolTip(), widget->isWindow() ? widget->windowTitle() : QString()}) {
            if (has_japanese(text))
                japanese << QStringLiteral("%1: %2").arg(widget->objectName(), text);
        }
    };
    for (const QWidget *window : {static_cast<const QWidget *>(&form), static_cast<const QWidget *>(manual),
                                  static_cast<const QWidget *>(&cue_window.window)}) {
        check(window);
        for (const QWidget *widget : window->findChildren<QWidget *>())
            check(widget);
    }
    for (int section = 0; section < 4; ++section) {
        manual->Command1_Click(section);
        for (const QString &line : manual->Text1()->toPlainText().split(u'\n')) {
            if (has_japanese(line))
                japanese << QStringLiteral("manual section %1: %2").arg(section).arg(line);
        }
        QVERIFY(manual->Text1()->toPlainText().endsWith(QLatin1String("[END]")));
    }
    QVERIFY2(japanese.isEmpty(), qPrintable(japanese.join(u'\n')));
    QCOMPARE(form.Command1->text(), QStringLiteral("Standby"));
}

void TestUiLanguage::japaneseDrawsAsBefore_data()
{
    QTest::addColumn<bool>("afterEnglish"); // English installed and taken away first
    QTest::newRow("from the start") << false;
    QTest::newRow("after English") << true;
}

void TestUiLanguage::japaneseDrawsAsBefore()
{
    QFETCH(bool, afterEnglish);
    session::Session session(kNoPort);
    ui::Form1 form(session);
    ui::Form2 *manual = ui::show_form2();
    if (afterEnglish) {
        QVERIFY(ui::use_language(ui::Language::en));
        QCOMPARE(form.Command1->text(), QStringLiteral("Standby"));
    }
    QVERIFY(ui::use_language(ui::Language::ja)); // what --lang ja gives
    form.show();

    const int panel = differing_pixels(form.grab().toImage(), reference(QStringLiteral("panel-ja")));
    QVERIFY2(panel == 0, qPrintable(QStringLiteral("the panel differs in %1 pixels").arg(panel)));
    for (int section = 0; section < 4; ++section) {
        manual->Command1_Click(section);
        const int differ = differing_pixels(manual->grab().toImage(),
                                            reference(QStringLiteral("manual-ja-%1").arg(section)));
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("manual section %1 differs in %2 pixels").arg(section).arg(differ)));
    }
}

// A language change mid-session leaves what the window shows of its state:
// the value in Label3, the section of the manual.
void TestUiLanguage::switchingLanguageKeepsWhatTheWindowShows()
{
    session::Session session(kNoPort);
    ui::Form1 form(session);
    ui::Form2 *manual = ui::show_form2();
    form.HScroll5->setValue(17);
    manual->Command1_Click(2);
    QCOMPARE(form.Label3->text(), QStringLiteral("17"));

    QVERIFY(ui::use_language(ui::Language::en));
    QCOMPARE(form.Label3->text(), QStringLiteral("17"));
    QCOMPARE(manual->Label1()->text(), QStringLiteral("How to operate"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Kinewipe  V1.3"));
    QCOMPARE(manual->windowTitle(), QStringLiteral("Kinewipe manual"));
    QCOMPARE(form.Label1[0]->text(), QStringLiteral("LINE A"));

    QVERIFY(ui::use_language(ui::Language::ja));
    QCOMPARE(form.Label3->text(), QStringLiteral("17"));
    QCOMPARE(manual->Label1()->text(), QStringLiteral("操作説明です"));
    QCOMPARE(form.Label1[0]->text(), QStringLiteral("LINE Ａ"));
    QCOMPARE(form.Command2[12]->accessibleName(), QStringLiteral("回転 12: ダイヤ"));
}

// The menu's entries: the language in use ticked, a choice switches the open
// windows and is remembered for the next start.
void TestUiLanguage::languageMenuSwitchesAndRemembers()
{
    session::Session session(kNoPort);
    ui::Form1 form(session);
    QMenu menu;
    ui::add_language_entries(&menu);
    auto *japanese = menu.findChild<QAction *>(QStringLiteral("language_ja"));
    auto *english = menu.findChild<QAction *>(QStringLiteral("language_en"));
    QVERIFY(japanese && english);
    QVERIFY(japanese->isChecked());
    QVERIFY(!english->isChecked());
    QCOMPARE(english->text(), QStringLiteral("English"));
    QCOMPARE(japanese->text(), QStringLiteral("日本語"));

    english->trigger();
    QCOMPARE(form.Command1->text(), QStringLiteral("Standby"));
    QCOMPARE(ui::current_language(), ui::Language::en);
    QCOMPARE(ui::remembered_language(), ui::Language::en);
    QVERIFY(english->isChecked() && !japanese->isChecked());

    japanese->trigger();
    QCOMPARE(form.Command1->text(), QStringLiteral("スタンバイ"));
    QCOMPARE(ui::remembered_language(), ui::Language::ja);

    // The panel's own context menu carries them, the language in use ticked.
    form.panelMenu().popup(form.mapToGlobal(QPoint(10, 10)));
    QMenu *panel = form.panelMenu().menu();
    QVERIFY(panel);
    auto *panel_english = panel->findChild<QAction *>(QStringLiteral("language_en"));
    QVERIFY(panel_english);
    QVERIFY(panel->findChild<QAction *>(QStringLiteral("language_ja"))->isChecked());
    panel->close();
    panel_english->trigger();
    QCOMPARE(form.cmd_start->text(), QStringLiteral("Start"));
    QCOMPARE(ui::remembered_language(), ui::Language::en);
}

void TestUiLanguage::panelMenuInEachLanguage_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("ja") << ui::Language::ja
                        << QStringList {QStringLiteral("シリアルポート"), QStringLiteral("その他…"),
                                        QStringLiteral("言語 / Language"), QStringLiteral("Kinewipe について…")};
    QTest::newRow("en") << ui::Language::en
                        << QStringList {QStringLiteral("Serial port"), QStringLiteral("Other…"),
                                        QStringLiteral("Language / 言語"), QStringLiteral("About Kinewipe…")};
}

// The menu's texts written in English are Japanese in the Japanese panel.
void TestUiLanguage::panelMenuInEachLanguage()
{
    QFETCH(ui::Language, language);
    QFETCH(QStringList, entries);
    QVERIFY(ui::use_language(language));
    session::Session session(kNoPort);
    ui::Form1 form(session);
    form.panelMenu().popup(form.mapToGlobal(QPoint(10, 10)));
    QMenu *menu = form.panelMenu().menu();
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->menu() ? action->menu()->title() : action->text());
    menu->close();
    for (const QString &entry : entries)
        QVERIFY2(texts.contains(entry), qPrintable(texts.join(u'|')));
}

void TestUiLanguage::cueWindowInEachLanguage_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::addColumn<QStringList>("texts"); // the title, Back, a header, a continue mode, a warning, a refusal, a file error
    QTest::newRow("ja") << ui::Language::ja
                        << QStringList {QStringLiteral("Kinewipe: キューリスト · 無題"), QStringLiteral("戻る"),
                                        QStringLiteral("番号"), QStringLiteral("なし"),
                                        QStringLiteral("⚠ キュー 1: LINE A と LINE B がどちらも入力 2 です: ワイプしても画は変わりません"),
                                        QStringLiteral("GO は受け付けられません: ショーにキューがありません"),
                                        QStringLiteral("1:1: ファイルが空です")};
    QTest::newRow("en") << ui::Language::en
                        << QStringList {QStringLiteral("Kinewipe: cue list · untitled"), QStringLiteral("Back"),
                                        QStringLiteral("No."), QStringLiteral("none"),
                                        QStringLiteral("⚠ cue 1: LINE A and LINE B are both input 2: the wipe shows no change"),
                                        QStringLiteral("GO refused: the show has no cue"),
                                        QStringLiteral("1:1: the file is empty")};
}

// The cue window's texts written in English are Japanese in the Japanese
// panel, and so are the show's own words it shows.
void TestUiLanguage::cueWindowInEachLanguage()
{
    QFETCH(ui::Language, language);
    QFETCH(QStringList, texts);
    QVERIFY(ui::use_language(language));
    session::Session session(kNoPort);
    CueWindowRig rig(session);
    rig.window.show();
    QStringList shown {rig.window.windowTitle(), rig.window.backButton()->text(),
                       rig.window.table()->model()->headerData(show::CueList::number, Qt::Horizontal).toString(),
                       rig.window.table()->model()->index(0, show::CueList::continue_mode).data().toString()};
    QStringList warnings;
    for (const QLabel *label : rig.window.findChildren<QLabel *>())
        if (label->text().startsWith(u'⚠'))
            warnings << label->text();
    shown << warnings.value(0);
    rig.cues.setShow({}); // nothing left to GO
    rig.window.goButton()->click();
    shown << rig.window.message();
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.json"));
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!rig.window.openShow(empty, false).isEmpty());
    shown << rig.window.message().mid(empty.size() + 1);
    QCOMPARE(shown, texts);
}

void TestUiLanguage::rehearsalRefusalInEachLanguage_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::addColumn<QString>("said");
    QTest::newRow("ja") << ui::Language::ja << QStringLiteral("リハーサル用ユニットがありません");
    QTest::newRow("en") << ui::Language::en << QStringLiteral("there is no rehearsal unit");
}

// The session's reason for refusing rehearsal, shown beside the panel's sign,
// is in the panel's language.
void TestUiLanguage::rehearsalRefusalInEachLanguage()
{
    QFETCH(ui::Language, language);
    QFETCH(QString, said);
    QVERIFY(ui::use_language(language));
    session::Session session(kNoPort); // no rehearsal unit beside it
    QCOMPARE(session.setRehearsal(true), said);
}

QTEST_MAIN(TestUiLanguage)
#include "test_ui_language.moc"
