// The manual window and its text, offscreen.
#include "ui/manual/form2.hpp"
#include "ui/manual/manual_text.hpp"
#include "ui/geometry.hpp"
#include "ui/widgets.hpp"
#include "platform/screen.hpp"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <set>

namespace {

// Opens the real manual window and compares its title, text, frame, focus and lifetime with the
// text functions and with literal expected values. Tests that need a window mostly go through
// open_manual, which waits until it is active; verify_section then checks the three things that
// change with the section. show_form2 returns a window that is already open, so cleanup closes it
// and flushes pending deletions after every test, or the next test would start on the section left
// by the last one. Section indexes count from 0, while line numbers in the data rows count from 1.
const QString kCrLf = QStringLiteral("\r\n");

// The split gives one entry more than there are breaks, so the last line counts although no break
// follows it.
QStringList lines_of(int section) { return ui::manual_text(section).split(kCrLf); }

// The text as the text box holds it: one paragraph per line.
QString as_shown(int section) { return ui::manual_text(section).replace(kCrLf, QStringLiteral("\n")); }

// Left edges in twips, one per section button. The gaps are 1056, 984 and 984, so the positions
// can't be worked out from one fixed step.
constexpr int kButtonLeft[] = {168, 1224, 2208, 3192};
constexpr int kButtonTop = 4824;
// 48 twips above the buttons. With the frame height of 468 it ends at 5244, again 48 below the
// button bottom at 4824 + 372 = 5196.
constexpr int kShapeTop = 4776;

// Where the frame belongs when section `index` is shown.
QRect frame_behind(int index)
{
    // The left margin is four whole pixels turned into twips, so it follows the screen's
    // resolution. At 15 twips per pixel, frame 0 runs from 168 - 60 = 108 to 936 and its button
    // from 168 to 876, which leaves 60 on both sides.
    return ui::twips_rect(kButtonLeft[index] - 4 * platform::twips_per_pixel_x(), kShapeTop, 828, 468);
}

// Delivers the deletions that deleteLater has queued, for all objects. Without this they wait for
// the event loop, and a QPointer to a closed window would still be set when a test looks at it.
void flush_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Returns null both when no window is made and when it does not become active in time. Callers
// check the result with QVERIFY before using it, because the focus and key tests need an active
// window.
ui::Form2 *open_manual()
{
    ui::Form2 *form = ui::show_form2();
    if (form && !QTest::qWaitForWindowActive(form))
        return nullptr;
    return form;
}

// A failing QCOMPARE records the failure and returns from this helper only; the calling test
// carries on with its next line.
void verify_section(ui::Form2 *form, int index)
{
    QCOMPARE(form->Label1()->text(), ui::manual_title(index));
    QCOMPARE(form->Text1()->toPlainText(), as_shown(index));
    QCOMPARE(form->Shape1()->geometry(), frame_behind(index));
}

// Compares the window with its title bar and borders against the full screen area, not the area
// left free by panels. One pixel of difference is allowed because the centre of a rectangle is
// rounded to whole pixels.
void verify_centred(const QWidget *form)
{
    const QPoint screen = form->screen()->geometry().center();
    const QPoint centre = form->frameGeometry().center();
    QVERIFY2(qAbs(centre.x() - screen.x()) <= 1 && qAbs(centre.y() - screen.y()) <= 1,
             qPrintable(QStringLiteral("window centre %1,%2, screen centre %3,%4")
                            .arg(centre.x()).arg(centre.y()).arg(screen.x()).arg(screen.y())));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. cleanup runs after every row, so each row starts without a window.
class TestManual : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        ui::close_form2();
        // Windows closed through close() are still waiting for their deferred deletion at this
        // point; this keeps them from reaching into the next test.
        flush_deletions();
    }

    void sections_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("lineCount");
        // The line count includes empty lines and the closing [END]: 31 lines stand for 30 breaks.
        QTest::newRow("foreword") << 0 << QStringLiteral("前書きです") << 31;
        QTest::newRow("connection") << 1 << QStringLiteral("接続方法です") << 13;
        QTest::newRow("operation") << 2 << QStringLiteral("操作説明です") << 17;
        QTest::newRow("afterword") << 3 << QStringLiteral("後書きです") << 28;
    }
    void sections()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(int, lineCount);
        QCOMPARE(ui::manual_title(index), title);
        const QString text = ui::manual_text(index);
        const QStringList lines = text.split(kCrLf);
        QCOMPARE(lines.size(), lineCount);
        QCOMPARE(lines.last(), QStringLiteral("[END]"));
        // Checked apart from the last line, because a break after [END] must not be there at all.
        QVERIFY(!text.endsWith(QLatin1Char('\n')));
        // Every break is a CR LF pair.
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), qPrintable(line));
    }

    void outOfRange()
    {
        // The two nearest indexes outside the range, one below the first section and one past the
        // last, give empty strings.
        QVERIFY(ui::manual_title(-1).isEmpty());
        QVERIFY(ui::manual_text(ui::kManualSectionCount).isEmpty());
    }

    // The quoted lines, word for word.
    void quotedLines_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        // The row name is section:line, with the line counted from 1.
        QTest::newRow("0:2") << 0 << 2 << QStringLiteral("まず、このプログラムの開発の動機についてここで説明したいと思います。");
        QTest::newRow("0:4") << 0 << 4 << QStringLiteral("●私がビデオ編集の時に愛用しているＤ１０００ですが、最近のエフェクターと比較すると２７種類のワイプはちょっと少ないなと感じていました。");
        QTest::newRow("0:8") << 0 << 8 << QStringLiteral("●そこで、ＶＩＳＣＡを利用して、強制的にワイプをコントロールできないだろうかと実験を開始しました。");
        QTest::newRow("0:16") << 0 << 16 << QStringLiteral("　■■　このプログラムの特長　■■");
        QTest::newRow("0:18") << 0 << 18 << QStringLiteral("★Ｄ１０００のワイプのレパートリーが倍以上になります！");
        QTest::newRow("0:19") << 0 << 19 << QStringLiteral("本体の持つ隠れたワイプパターン２つと、ソフトウェア操作による奇抜なワイプができます。");
        QTest::newRow("0:25") << 0 << 25 << QStringLiteral("●このプログラムは、Windows 95 DOS/V Pentium 90Mz と Windows 3.1 DOS/V I486 66Mzで動作を確認しています。");
        QTest::newRow("0:26") << 0 << 26 << QStringLiteral("接続ケーブルは、「メーカー純正 VISCAケーブル」を使用しました。");
        QTest::newRow("0:27") << 0 << 27 << QStringLiteral("では、接続についての説明に移ります。");
        QTest::newRow("0:29") << 0 << 29 << QStringLiteral("下にある「接続」のボタンを押して下さい。");
        QTest::newRow("0:31") << 0 << 31 << QStringLiteral("[END]");
        QTest::newRow("1:1") << 1 << 1 << QStringLiteral("●通信ケーブルを用意します。");
        QTest::newRow("1:2") << 1 << 2 << QStringLiteral("（機種ごとに異なるので、本体のメーカーにお問い合わせ下さい）");
        QTest::newRow("1:4") << 1 << 4 << QStringLiteral("●パソコン側はＲＳ－２３２Ｃ（ＣＯＭ１←モデムなどを接続する所）にケーブルを接続します。");
        QTest::newRow("1:6") << 1 << 6 << QStringLiteral("●Ｄ１０００側は、裏の「EDIT I/F (VISCA)」の「INPUT」へ接続します。");
        QTest::newRow("1:8") << 1 << 8 << QStringLiteral("●これで接続は完了です。LINE A と LINE B の映像を用意しておきましょう。");
        QTest::newRow("1:10") << 1 << 10 << QStringLiteral("それでは、操作の説明に移ります。");
        QTest::newRow("1:11") << 1 << 11 << QStringLiteral("下の「操作」ボタンを押して下さい。");
        QTest::newRow("1:13") << 1 << 13 << QStringLiteral("[END]");
        QTest::newRow("2:1") << 2 << 1 << QStringLiteral("●操作はとてもシンプルなのでご安心下さい。（プログラムもシンプルなもので…）");
        QTest::newRow("2:2") << 2 << 2 << QStringLiteral("まず、ワイプを滑らかにするために、他のプログラムは終了させましょう。");
        QTest::newRow("2:4") << 2 << 4 << QStringLiteral("●このプログラムのワイプは、必ず LINE A から LINE B に行なわれます。");
        QTest::newRow("2:5") << 2 << 5 << QStringLiteral("ワイプを始める前に、右下の「スタンバイ」を押しましょう。Ｄ１０００が初期化され、LINE Aに自動的に切り替わります。");
        QTest::newRow("2:7") << 2 << 7 << QStringLiteral("●左の枠から、ワイプの種類を選びボタンを押しましょう。（設定項目がある所はお好みで）");
        QTest::newRow("2:9") << 2 << 9 << QStringLiteral("●左下の「スタート」ボタンを押すと、ワイプが開始されます。");
        QTest::newRow("2:11") << 2 << 11 << QStringLiteral("●ワイプが完了したら、次のワイプに備えて、「スタンバイ」ボタンを押しましょう。LINE Aに戻ります。");
        QTest::newRow("2:13") << 2 << 13 << QStringLiteral("●もし、「スタート」ボタンを押しても何も反応が無く、さらにプログラムからの反応も無くなった場合、「ＳＴＯＰ」を押して下さい。");
        QTest::newRow("2:14") << 2 << 14 << QStringLiteral("この場合、Windowsの通信設定が誤っているか、ケーブルの接続が誤っている可能性があります。（プログラムが誤っているかも知れないですが…）");
        QTest::newRow("2:15") << 2 << 15 << QStringLiteral("マニュアルを確認するか、パソコンに詳しい人に助けを求めましょう。");
        QTest::newRow("2:17") << 2 << 17 << QStringLiteral("[END]");
        QTest::newRow("3:1") << 3 << 1 << QStringLiteral("●いかがだったでしょうか。");
        QTest::newRow("3:3") << 3 << 3 << QStringLiteral("プログラムが正常に動けば、ビデオ編集に役立つと思います。");
        QTest::newRow("3:5") << 3 << 5 << QStringLiteral("●出来たてなので、しばらくバグ退治があると思います。バージョンに気を付けましょう。LINE A から LINE B にしかワイプしないのは、操作上の混乱を減らすための仕様です。");
        QTest::newRow("3:6") << 3 << 6 << QStringLiteral("映像のアクセントとして使う分には問題ないと思います。（ワイプの使い過ぎも考えものですから）");
        QTest::newRow("3:28") << 3 << 28 << QStringLiteral("[END]");
    }
    void quotedLines()
    {
        QFETCH(int, index);
        QFETCH(int, line);
        QFETCH(QString, expected);
        const QStringList lines = lines_of(index);
        // Keeps the lookup below inside the list, since QStringList::at must not be given an index
        // past the end.
        QVERIFY(line <= lines.size());
        QCOMPARE(lines.at(line - 1), expected);
    }

    // Empty lines stand exactly where the section has them; every other line
    // carries text.
    void emptyLines_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("empty");
        QTest::newRow("foreword") << 0 << QList<int>{3, 7, 10, 12, 15, 17, 20, 22, 23, 24, 28, 30};
        QTest::newRow("connection") << 1 << QList<int>{3, 5, 7, 9, 12};
        QTest::newRow("operation") << 2 << QList<int>{3, 6, 8, 10, 12, 16};
        QTest::newRow("afterword") << 3 << QList<int>{2, 4, 7, 9, 13, 15, 19, 20, 21, 24, 27};
    }
    void emptyLines()
    {
        QFETCH(int, index);
        QFETCH(QList<int>, empty);
        // A set makes the test for one line number a plain lookup, and the order of the row's list
        // does not matter.
        const std::set<int> expected(empty.begin(), empty.end());
        const QStringList lines = lines_of(index);
        // Checks both directions: an empty line that is not listed fails just as a listed line
        // with text does.
        for (int n = 1; n <= lines.size(); ++n)
            QVERIFY2(lines.at(n - 1).isEmpty() == expected.contains(n), qPrintable(QString::number(n)));
    }

    void window()
    {
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Kinewipe 説明書"));
        // The expected size goes through the same twips conversion as the controls, so it holds at
        // other resolutions too.
        const QSize client = ui::twips_rect(0, 0, 3996, 5388).size();
        QCOMPARE(form->size(), client);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form->minimumSize(), client);
        QCOMPARE(form->maximumSize(), client);
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // The reopening and key tests rely on this attribute: it is why close() ends in the
        // window's destruction and not just in hiding it.
        QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!form->isModal());

        // Maroon wherever no control lies.
        const QImage image = form->grab().toImage();
        // Two opposite corners, a pixel or so in from the edge, where none of the controls
        // reaches.
        QCOMPARE(image.pixelColor(1, 1), QColor(128, 0, 0));
        QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), QColor(128, 0, 0));
    }

    void icon()
    {
        const QString resource = QStringLiteral(":/icons/kinewipe.svg");
        // A build without the resource skips this test instead of failing it.
        if (!QFile::exists(resource))
            QSKIP("the program icon is not built in");
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QVERIFY(!form->windowIcon().pixmap(32, 32).isNull());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        // The rectangle is only a carrier for four numbers in twips; layout() converts them to
        // pixels before comparing.
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Command1(3)") << QStringLiteral("Command1(3)") << QRect(3192, 4824, 708, 372) << QStringLiteral("後書き");
        QTest::newRow("Command1(2)") << QStringLiteral("Command1(2)") << QRect(2208, 4824, 708, 372) << QStringLiteral("操作");
        QTest::newRow("Command1(1)") << QStringLiteral("Command1(1)") << QRect(1224, 4824, 708, 372) << QStringLiteral("接続");
        QTest::newRow("Command1(0)") << QStringLiteral("Command1(0)") << QRect(168, 4824, 708, 372) << QStringLiteral("前書き");
        // The caption stays empty for controls that are not buttons, and layout() does not compare
        // it for them.
        QTest::newRow("Text1") << QStringLiteral("Text1") << QRect(120, 456, 3780, 4236) << QString();
        QTest::newRow("Label1") << QStringLiteral("Label1") << QRect(120, 72, 3612, 420) << QString();
        // Shape1 is checked where the foreword puts it.
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        // Looks the control up by its object name, so the names, with the index in brackets, are
        // part of what is tested.
        auto *widget = form->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), ui::twips_rect(twips.x(), twips.y(), twips.width(), twips.height()));
        if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), caption);
    }

    void appearance()
    {
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QLabel *title = form->Label1();
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pointSizeF(), 12.0);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QVERIFY(title->alignment().testFlag(Qt::AlignHCenter));
        // Without a filled background the window's maroon shows behind the white title.
        QVERIFY(!title->autoFillBackground());
        QCOMPARE(form->Text1()->font().pointSizeF(), 9.0);
        QCOMPARE(form->Command1(0)->font().pointSizeF(), 9.0);

        QPlainTextEdit *text = form->Text1();
        // The box accepts typing, which sameSectionTwice needs in order to change the text.
        QVERIFY(!text->isReadOnly());
        QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(text->verticalScrollBar()->isVisible());
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Long lines wrap instead of widening the box.
        QVERIFY(text->document()->lineCount() > text->document()->blockCount());

        // The frame lies behind every button.
        const QObjectList stack = form->children();
        // Qt paints sibling widgets in the order of the child list, later ones on top. A smaller
        // index for the frame therefore puts it behind the button; raising it would move it to the
        // end of the list and cover them.
        for (int i = 0; i < ui::kManualSectionCount; ++i)
            QVERIFY(stack.indexOf(form->Shape1()) < stack.indexOf(form->Command1(i)));
    }

    void opensOnForeword()
    {
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        // Compared with a literal as well, because verify_section takes its expected title from
        // the same function the window may use.
        QCOMPARE(form->Label1()->text(), QStringLiteral("前書きです"));
        verify_section(form, 0);
        QVERIFY(form->Shape1()->geometry().contains(form->Command1(0)->geometry()));
        // Focus arrives through events after the window is shown, so this retries instead of
        // checking once.
        QTRY_VERIFY(form->Text1()->hasFocus());
        QCOMPARE(form->Text1()->textCursor().position(), 0);
        verify_centred(form);
    }

    void tabOrder()
    {
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QTRY_VERIFY(form->Text1()->hasFocus());
        // A QPlainTextEdit takes Tab as text by default; here the key has to leave the box and
        // move on to the first button.
        QTest::keyClick(form->Text1(), Qt::Key_Tab);
        for (int i = 0; i < ui::kManualSectionCount; ++i) {
            QTRY_VERIFY2(form->Command1(i)->hasFocus(), qPrintable(QString::number(i)));
            QTest::keyClick(form->Command1(i), Qt::Key_Tab);
        }
        // After the fourth button the order wraps round to the text box, so no other control takes
        // focus in between.
        QTRY_VERIFY(form->Text1()->hasFocus());
    }

    void chooseSection_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("before");
        // Going through another section first matters here: the window already opens on the
        // foreword, so a click on its button alone would show no change.
        QTest::newRow("foreword after afterword") << 0 << 3;
        QTest::newRow("connection") << 1 << 0;
        QTest::newRow("operation") << 2 << 1;
        QTest::newRow("afterword") << 3 << 2;
    }
    void chooseSection()
    {
        QFETCH(int, index);
        QFETCH(int, before);
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QTest::mouseClick(form->Command1(before), Qt::LeftButton);
        verify_section(form, before);
        QTest::mouseClick(form->Command1(index), Qt::LeftButton);
        verify_section(form, index);

        // On screen: yellow shows just left of the chosen button only.
        const QImage image = form->grab().toImage();
        for (int i = 0; i < ui::kManualSectionCount; ++i) {
            const QRect button = form->Command1(i)->geometry();
            // Two pixels left of the button falls inside the frame's four-pixel margin, so the
            // colour there tells whether the frame is behind this button.
            const QColor beside = image.pixelColor(button.left() - 2, button.center().y());
            QCOMPARE(beside, i == index ? QColor(255, 255, 0) : QColor(128, 0, 0));
        }
    }

    // What the user typed or where they scrolled is gone when a section is chosen.
    void sameSectionTwice_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < ui::kManualSectionCount; ++i)
            QTest::newRow(qPrintable(ui::manual_title(i))) << i;
    }
    void sameSectionTwice()
    {
        QFETCH(int, index);
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QPlainTextEdit *text = form->Text1();
        // Calls the handler directly to set the starting section; the real click follows only
        // after the text has been changed.
        form->Command1_Click(index);
        QTRY_VERIFY(text->hasFocus());
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral("typed"));
        QTest::keyClick(text, Qt::Key_Return);
        // Makes sure the typing took effect, otherwise the reset checked below would prove
        // nothing.
        QVERIFY(text->toPlainText() != as_shown(index));
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());

        // The same section is chosen again, so a handler that returned early on an unchanged index
        // would leave the typed text and fail here.
        QTest::mouseClick(form->Command1(index), Qt::LeftButton);
        verify_section(form, index);
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        QCOMPARE(text->textCursor().position(), 0);
    }

    void longSectionScrolls()
    {
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QScrollBar *bar = form->Text1()->verticalScrollBar();
        // The foreword must overflow the box, or a scroll value of 0 at the end would say nothing
        // about a reset.
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTest::mouseClick(form->Command1(3), Qt::LeftButton);
        QCOMPARE(bar->value(), 0);
    }

    void reopenShowsForeword_data()
    {
        QTest::addColumn<int>("shown");
        for (int i = 0; i < ui::kManualSectionCount; ++i)
            QTest::newRow(qPrintable(ui::manual_title(i))) << i;
    }
    void reopenShowsForeword()
    {
        QFETCH(int, shown);
        QPointer<ui::Form2> first = open_manual();
        QVERIFY(first);
        QTest::mouseClick(first->Command1(shown), Qt::LeftButton);
        // Moves the window off centre, so that the centring check on the second window can't pass
        // on a remembered position.
        first->move(first->pos() + QPoint(40, 30));
        QVERIFY(first->close());
        // The global pointer is already cleared by the close itself, before the object is deleted.
        QCOMPARE(ui::form2(), nullptr);
        flush_deletions();
        QVERIFY(!first); // closing destroys it

        ui::Form2 *second = open_manual();
        QVERIFY(second);
        verify_section(second, 0);
        QTRY_VERIFY(second->Text1()->hasFocus());
        verify_centred(second);
    }

    // A close inside a nested event loop leaves the window undeleted for a
    // while; a show in the meantime still loads a new one.
    void showBeforeTheClosedOneIsDeleted()
    {
        QPointer<ui::Form2> first = open_manual();
        QVERIFY(first);
        QTest::mouseClick(first->Command1(2), Qt::LeftButton);
        QVERIFY(first->close());
        // No flush here on purpose: the closed window has to be still alive when the next one is
        // shown.
        QVERIFY(first);

        // Calls show_form2 directly because open_manual waits for activation, and that wait
        // processes events and can delete the first window too early.
        ui::Form2 *second = ui::show_form2();
        QVERIFY(first); // not deleted yet
        QVERIFY(second != first.data());
        QVERIFY(!first->isVisible());
        verify_section(second, 0);
        QVERIFY(QTest::qWaitForWindowActive(second));
        QCOMPARE(ui::form2(), second);
    }

    void showWhileOpenKeepsSection()
    {
        ui::Form2 *form = open_manual();
        QVERIFY(form);
        QTest::mouseClick(form->Command1(2), Qt::LeftButton);

        // Another window takes the activation away, so that the return of the manual to the front
        // can be seen.
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        // The same pointer comes back, and section 2 stays shown; only a window loaded anew starts
        // at the foreword.
        QCOMPARE(ui::show_form2(), form);
        QTRY_COMPARE(QApplication::activeWindow(), form);
        verify_section(form, 2);
    }

    // Closed from the keyboard as a dialog is, also from inside its text box.
    void closedByEscOrCtrlW_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void closedByEscOrCtrlW()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QPointer<ui::Form2> form = open_manual();
        QVERIFY(form);
        QTRY_VERIFY(form->Text1()->hasFocus());
        // The key goes to the text box, which has the focus, so the window must react even though
        // the box could take the key for itself.
        QTest::keyClick(form->Text1(), Qt::Key(key), modifiers);
        flush_deletions();
        QVERIFY(!form);
        QCOMPARE(ui::form2(), nullptr);
    }

    void closeForm2()
    {
        QPointer<ui::Form2> form = open_manual();
        QVERIFY(form);
        ui::close_form2();
        // No flush is needed before this check: unlike close(), close_form2 has destroyed the
        // window by the time it returns.
        QVERIFY(!form);
        QCOMPARE(ui::form2(), nullptr);
        ui::close_form2(); // nothing open: nothing to do
    }
};

// Creates the QApplication that widgets need before the tests run.
QTEST_MAIN(TestManual)
#include "test_manual.moc"
