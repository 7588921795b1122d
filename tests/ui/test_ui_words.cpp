// Every window and dialog in the panel's language, with Qt's own texts in it
// too (the buttons and menus of Qt's dialogs and text boxes, from Debian's
// qt6-translations-l10n): no English in the Japanese windows beyond the
// unit's and the program's own names, keys and device paths, and no Japanese
// in the English ones beyond the language menu's 日本語. The panel, the
// manual's window, the panel's menu, the port dialog, the About box and the
// virtual unit's preview window, after a standby has given it words to show.

#include "sim/preview_window.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/script_check.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/manual/form2.hpp"
#include "ui/panel_menu.hpp"
#include "ui/translations/language.hpp"

#include <QAbstractButton>
#include <QPushButton>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace test_support;

Q_DECLARE_METATYPE(ui::Language)

namespace {

// What a window says: its title, and each widget's caption, tooltip and
// accessible words; the manual's body is the manual's own text and is left to
// its tests.
QStringList texts_of(const QWidget *window)
{
    QStringList texts {window->windowTitle(), window->toolTip(), window->accessibleName(), window->accessibleDescription()};
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        else if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        else if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget); text && text->isReadOnly())
            texts << text->toPlainText();
    }
    return texts;
}

QStringList texts_of(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        texts << action->text();
        if (action->menu())
            texts << texts_of(action->menu());
    }
    return texts;
}

// The words of a Japanese text that are English: Latin words other than the
// names, keys and paths that stay as they are in Japanese.
QStringList english_in(QString text)
{
    static const QSet<QString> kept {
        // the unit's and the program's own names
        QStringLiteral("Kinewipe"), QStringLiteral("kinewipe"), QStringLiteral("unit"), QStringLiteral("LINE"),
        QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("developers"), // the credit, as drawn
        QStringLiteral("STOP"), QStringLiteral("P"), QStringLiteral("in"), QStringLiteral("MOTION"), QStringLiteral("WIPE"),
        QStringLiteral("XV"), QStringLiteral("D"), QStringLiteral("VISCA"), QStringLiteral("Qt"), QStringLiteral("GPL"),
        QStringLiteral("or"), QStringLiteral("later"), QStringLiteral("GNU"), QStringLiteral("V"),
        // the language menu names each language in its own words
        QStringLiteral("Language"), QStringLiteral("English"),
        // keys
        QStringLiteral("Esc"), QStringLiteral("Shift"), QStringLiteral("Page"), QStringLiteral("Down"), QStringLiteral("Up"),
        QStringLiteral("F"), QStringLiteral("Ctrl"), QStringLiteral("W"),
        // ports, line settings and options as they are typed
        QStringLiteral("dev"), QStringLiteral("ttyUSB"), QStringLiteral("pts"), QStringLiteral("COM"), QStringLiteral("tcp"),
        QStringLiteral("rfc"), QStringLiteral("N"), QStringLiteral("strict"), QStringLiteral("buffer")};
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));                 // rich text's tags
    text.remove(QRegularExpression(QStringLiteral("\\(&[A-Z]\\)|&")));          // accelerators: 閉じる(&C)
    text.remove(QRegularExpression(QStringLiteral("\\b[0-9A-F]{2}\\b")));       // bytes in hex
    text.remove(QRegularExpression(QStringLiteral("/(dev|tmp)/[^\\s、）)]*")));  // device paths
    return latin_words(text, kept);
}

} // namespace

class TestUiWords : public PanelSuite
{
    Q_OBJECT

private Q_SLOTS:
    void everyWindowInItsLanguage_data();
    void everyWindowInItsLanguage();
    void qtsOwnTextsInJapanese();
};

void TestUiWords::everyWindowInItsLanguage_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::newRow("ja") << ui::Language::ja;
    QTest::newRow("en") << ui::Language::en;
}

void TestUiWords::everyWindowInItsLanguage()
{
    QFETCH(ui::Language, language);
    QVERIFY(ui::use_language(language));
    loadPanel();
    sim::PreviewWindow preview(unit());
    preview.setBuiltIn(true);
    preview.show();
    click(m_form->Command1); // the unit has a state and a log to tell

    QHash<QString, QStringList> said; // window -> its texts
    said.insert(QStringLiteral("panel"), texts_of(m_form.get()));
    said.insert(QStringLiteral("manual"), texts_of(ui::show_form2(m_form.get())));
    m_form->panelMenu().popup(m_form->mapToGlobal(QPoint(3, 200)));
    said.insert(QStringLiteral("menu"), texts_of(m_form->panelMenu().menu()));
    m_form->panelMenu().menu()->close();
    m_form->panelMenu().askForOtherPort();
    QInputDialog *other = m_form->panelMenu().otherPortDialog();
    other->setTextValue(QStringLiteral("foo bar")); // the dialog says why it is no port
    said.insert(QStringLiteral("port dialog"), texts_of(other));
    m_form->panelMenu().showAbout();
    said.insert(QStringLiteral("About"), texts_of(m_form->panelMenu().aboutBox()));
    QTRY_VERIFY(preview.logText().contains(QLatin1String("81 01")));
    said.insert(QStringLiteral("preview"), texts_of(&preview) << preview.stateText() << preview.logText());

    QStringList faults;
    for (auto window = said.begin(); window != said.end(); ++window) {
        for (const QString &text : window.value()) {
            if (language == ui::Language::ja) {
                if (const QStringList english = english_in(text); !english.isEmpty())
                    faults << QStringLiteral("%1: %2 in \"%3\"").arg(window.key(), english.join(u','), text.left(120));
            } else if (has_japanese(QString(text).remove(QStringLiteral("日本語")).remove(QStringLiteral("言語")))) {
                faults << QStringLiteral("%1: \"%2\"").arg(window.key(), text.left(120));
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    other->close();
    m_form->panelMenu().aboutBox()->close();
}

// Qt's own buttons and menus: from Qt's Japanese translation in the
// Japanese panel, Qt's English in the English one.
void TestUiWords::qtsOwnTextsInJapanese()
{
    QVERIFY2(ui::missing_qt_translation(ui::Language::ja).isEmpty() || ui::use_language(ui::Language::ja),
             "Qt's Japanese texts are missing: tools/install-deps installs qt6-translations-l10n");
    QVERIFY(ui::use_language(ui::Language::ja));
    QCOMPARE(ui::missing_qt_translation(ui::Language::ja), QString());
    loadPanel();
    m_form->panelMenu().showAbout();
    QDialog *about = m_form->panelMenu().aboutBox();
    QStringList buttons;
    for (const QAbstractButton *button : about->findChildren<QAbstractButton *>())
        buttons << button->text();
    QVERIFY2(buttons.contains(QStringLiteral("閉じる")), qPrintable(buttons.join(u'|')));
    std::unique_ptr<QMenu> edit(ui::show_form2(m_form.get())->Text1()->createStandardContextMenu());
    QVERIFY2(texts_of(edit.get()).join(u'|').contains(QStringLiteral("コピー")), qPrintable(texts_of(edit.get()).join(u'|')));
    about->close();

    QVERIFY(ui::use_language(ui::Language::en));
    m_form->panelMenu().showAbout();
    buttons.clear();
    for (const QAbstractButton *button : m_form->panelMenu().aboutBox()->findChildren<QAbstractButton *>())
        buttons << button->text();
    QVERIFY2(buttons.contains(QStringLiteral("&Close")) || buttons.contains(QStringLiteral("Close")), qPrintable(buttons.join(u'|')));
    m_form->panelMenu().aboutBox()->close();
}

QTEST_MAIN(TestUiWords)
#include "test_ui_words.moc"
