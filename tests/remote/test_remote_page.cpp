// The web remote's page in words and to a screen reader: it comes in the
// panel's language unless the browser asks for another (?lang=, then the
// better of ja and en in Accept-Language), with the panel's own words, and
// the catalogue with it; in a real browser the page's accessibility tree
// names every control once with its state (the chosen ones pressed, the
// scroll bars with their values in the unit's terms, start disabled while
// the port is not open), and a Japanese page shows no English, an English
// one no Japanese but the unit's own names.

#include "motion/catalogue.hpp"
#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/web_page.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/remote/served_session.hpp"
#include "tests/remote/web_driver.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/script_check.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/translations/language.hpp"
#include "ui/widgets.hpp"

#include <QPushButton>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using test_remote::http;
using namespace test_support;

Q_DECLARE_METATYPE(ui::Language)

namespace {

QString lang_of(const QByteArray &page)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("<html lang=\"([a-z]+)\">")).match(QString::fromUtf8(page));
    return match.captured(1);
}

// Latin words in a Japanese text that are not the unit's or the program's
// own names, device paths or numbers.
QStringList english_words(const QString &text)
{
    static const QSet<QString> own {QStringLiteral("Kinewipe"), QStringLiteral("LINE"), QStringLiteral("STOP"), QStringLiteral("GO"),
                                    QStringLiteral("P"), QStringLiteral("in"), QStringLiteral("A"), QStringLiteral("B"),
                                    QStringLiteral("dev"), QStringLiteral("pts")};
    return latin_words(text, own);
}

// The nodes of the page's accessibility tree that a screen reader reads out.
QJsonArray ax_nodes(WebDriver &browser)
{
    QJsonArray shown;
    const QJsonArray nodes = browser.devTools(QStringLiteral("Accessibility.getFullAXTree"))[QLatin1String("nodes")].toArray();
    for (const QJsonValue value : nodes) {
        const QJsonObject node = value.toObject();
        if (!node.value(QLatin1String("ignored")).toBool())
            shown.append(node);
    }
    return shown;
}

QString ax_property(const QJsonObject &node, const QString &name)
{
    for (const QJsonValue value : node.value(QLatin1String("properties")).toArray())
        if (value[QLatin1String("name")].toString() == name)
            return value[QLatin1String("value")][QLatin1String("value")].toVariant().toString();
    return {};
}

QString ax(const QJsonObject &node, const char *field)
{
    return node.value(QLatin1String(field))[QLatin1String("value")].toVariant().toString();
}

} // namespace

class TestRemotePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(ui::use_language(ui::Language::ja)); }

    void languageAsked_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QByteArray>("acceptLanguage");
        QTest::addColumn<ui::Language>("panel");
        QTest::addColumn<ui::Language>("page");
        using ui::Language;
        QTest::newRow("nothing asked: the panel's, ja") << "" << QByteArray() << Language::ja << Language::ja;
        QTest::newRow("nothing asked: the panel's, en") << "" << QByteArray() << Language::en << Language::en;
        QTest::newRow("neither ja nor en") << "" << QByteArray("fr-FR,fr;q=0.9,de;q=0.8") << Language::en << Language::en;
        QTest::newRow("an English browser") << "" << QByteArray("en-US,en;q=0.9") << Language::ja << Language::en;
        QTest::newRow("a Japanese browser") << "" << QByteArray("ja-JP,ja;q=0.9,en;q=0.8") << Language::en << Language::ja;
        QTest::newRow("English rated higher") << "" << QByteArray("de,ja;q=0.3,en;q=0.7") << Language::ja << Language::en;
        QTest::newRow("English refused (q=0)") << "" << QByteArray("en;q=0") << Language::ja << Language::ja;
        QTest::newRow("a wildcard only") << "" << QByteArray("*") << Language::en << Language::en;
        QTest::newRow("?lang= wins") << "ja" << QByteArray("en-US,en") << Language::en << Language::ja;
        QTest::newRow("?lang= in capitals") << "EN" << QByteArray() << Language::ja << Language::en;
        QTest::newRow("?lang= naming neither") << "fr" << QByteArray("en") << Language::ja << Language::en;
        QTest::newRow("a weight that is no number") << "" << QByteArray("en;q=x,ja") << Language::en << Language::ja;
    }
    void languageAsked()
    {
        QFETCH(QString, lang);
        QFETCH(QByteArray, acceptLanguage);
        QFETCH(ui::Language, panel);
        QFETCH(ui::Language, page);
        QCOMPARE(ui::language_asked(lang, acceptLanguage, panel), page);
    }

    // Over HTTP: the page and the catalogue, in the language the request gets.
    void pageAndCatalogueInTheLanguage_data()
    {
        QTest::addColumn<ui::Language>("panel");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("lang");
        QTest::newRow("ja panel") << ui::Language::ja << QByteArray() << QByteArray() << "ja";
        QTest::newRow("en panel (--lang en)") << ui::Language::en << QByteArray() << QByteArray() << "en";
        QTest::newRow("ja panel, English browser") << ui::Language::ja << QByteArray()
                                                   << QByteArray("Accept-Language: en-GB,en;q=0.8\r\n") << "en";
        QTest::newRow("en panel, ?lang=ja") << ui::Language::en << QByteArray("?lang=ja")
                                            << QByteArray("Accept-Language: en\r\n") << "ja";
    }
    void pageAndCatalogueInTheLanguage()
    {
        QFETCH(ui::Language, panel);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, headers);
        QFETCH(QString, lang);
        QVERIFY(ui::use_language(panel));
        session::Session session(QString {}); // no port is opened here
        session.stop();
        test_remote::ServedSession server(session);
        QVERIFY2(server.problem().isEmpty(), qPrintable(server.problem()));

        const test_remote::HttpAnswer page = http(server.port(), "GET", "/" + query, {}, headers);
        QCOMPARE(page.status, 200);
        QCOMPARE(lang_of(page.body), lang);
        QCOMPARE(page.header("Content-Language"), lang.toLatin1());
        const bool japanese = lang == QLatin1String("ja");
        // The panel's own words on the buttons.
        QVERIFY(page.body.contains(japanese ? QStringLiteral(">スタンバイ</button>").toUtf8() : QByteArray(">Standby</button>")));
        QVERIFY(page.body.contains(japanese ? QStringLiteral("aria-label=\"LINE B 入力 3\"").toUtf8()
                                            : QByteArray("aria-label=\"LINE B input 3\"")));
        QVERIFY(!page.body.contains("{{"));

        const QByteArray catalogue_query = query.isEmpty() ? QByteArray() : query;
        const test_remote::HttpAnswer catalogue = http(server.port(), "GET", "/api/catalogue" + catalogue_query, {}, headers);
        const QJsonObject body = QJsonDocument::fromJson(catalogue.body).object();
        const QString motion12 = body[QLatin1String("motions")].toArray()[11][QLatin1String("name")].toString();
        QCOMPARE(motion12, japanese ? QStringLiteral("回転 12: ダイヤ") : QStringLiteral("Rotation 12: diamond"));
        const QJsonObject speed = body[QLatin1String("scroll")][QLatin1String("system_duration")].toObject();
        QCOMPARE(speed[QLatin1String("name")].toString(), japanese ? QStringLiteral("システムの速度") : QStringLiteral("System speed"));
        QCOMPARE(speed[QLatin1String("family")].toString(), QStringLiteral("system"));
        const QJsonArray values = speed[QLatin1String("values")].toArray();
        QCOMPARE(values.size(), 8);
        QCOMPARE(values[7].toString(), japanese ? QStringLiteral("8: 約 2 秒") : QStringLiteral("8: about 2 s"));
    }

    // In chromium: the page follows the panel unless the browser asks;
    // every control named once with its state; no English in Japanese.
    void screenReaderView_data()
    {
        QTest::addColumn<ui::Language>("panel");
        QTest::addColumn<QString>("browserLanguages");
        QTest::addColumn<QString>("lang");
        QTest::newRow("ja panel, French browser") << ui::Language::ja << "fr" << "ja";
        QTest::newRow("en panel, French browser") << ui::Language::en << "fr" << "en";
        QTest::newRow("ja panel, English browser") << ui::Language::ja << "en-US,en" << "en";
    }
    void screenReaderView()
    {
        QFETCH(ui::Language, panel);
        QFETCH(QString, browserLanguages);
        QFETCH(QString, lang);
        QVERIFY(ui::use_language(panel));
        UnitOnPty fixture;
        std::unique_ptr<ui::Form1> form = load_panel(fixture.port());
        QVERIFY(fixture.unit().waitForQuiet(std::chrono::milliseconds(30), std::chrono::seconds(10)));
        test_remote::ServedSession server(form->session());
        QVERIFY2(server.problem().isEmpty(), qPrintable(server.problem()));
        click(form->Command2[12]);
        click(form->cmd_lin_b_3);

        Chromium chromium({{QStringLiteral("intl.accept_languages"), browserLanguages}});
        QVERIFY2(chromium.start(), qPrintable(chromium.problem()));
        WebDriver &browser = chromium.browser();
        browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
        QVERIFY(!browser.waitFor(QStringLiteral("[data-scroll=\"rotation_shape\"]")).isEmpty());
        QTRY_COMPARE(browser.attribute(QStringLiteral("[data-motion=\"12\"]"), QStringLiteral("aria-pressed")), QStringLiteral("true"));
        QCOMPARE(browser.execute(QStringLiteral("return document.documentElement.lang;")).toString(), lang);
        const ui::Language page_language = lang == QLatin1String("ja") ? ui::Language::ja : ui::Language::en;
        const motion::Translate words = remote::translate_in(page_language);

        // The controls a screen reader meets: each name once.
        QHash<QString, QJsonObject> by_name;
        QStringList faults;
        for (const QJsonValue value : ax_nodes(browser)) {
            const QJsonObject node = value.toObject();
            const QString role = ax(node, "role");
            if (role != QLatin1String("button") && role != QLatin1String("slider"))
                continue;
            const QString name = ax(node, "name");
            if (name.isEmpty())
                faults << QStringLiteral("a %1 without a name").arg(role);
            if (by_name.contains(name))
                faults << QStringLiteral("\"%1\" names two controls").arg(name);
            by_name.insert(name, node);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // standby, start, STOP!; the show's GO and back (no cue here); the inputs; the motions; the scroll bars; rehearsal
        QCOMPARE(by_name.size(), 3 + 2 + 6 + 22 + 5 + 1);

        const QJsonObject motion12 = by_name.value(motion::motion_name(12, words));
        QCOMPARE(ax_property(motion12, QStringLiteral("pressed")), QStringLiteral("true"));
        QCOMPARE(ax_property(by_name.value(motion::motion_name(8, words)), QStringLiteral("pressed")), QStringLiteral("false"));
        const QString line_b_3 = ui::translate_in(page_language, "ui::Form1", "LINE B 入力 3");
        QCOMPARE(ax_property(by_name.value(line_b_3), QStringLiteral("pressed")), QStringLiteral("true"));
        for (const motion::ScrollParameter &bar : motion::kScrollParameters) {
            const QJsonObject slider = by_name.value(words(motion::kCatalogueContext, bar.name));
            QCOMPARE(ax(slider, "role"), QStringLiteral("slider"));
            // The value, and in its description the value in the unit's terms.
            QCOMPARE(ax_property(slider, QStringLiteral("valuetext")), QString::number(bar.initial));
            QCOMPARE(ax(slider, "description"), motion::scroll_value_words(bar.which, bar.initial, words));
        }

        // Every word the page shows, and every name it gives.
        QString text = browser.execute(QStringLiteral("return document.body.innerText;")).toString();
        for (auto node = by_name.begin(); node != by_name.end(); ++node)
            text += u'\n' + node.key();
        if (lang == QLatin1String("ja")) {
            // The path of the port is the system's, not a word.
            text.remove(QRegularExpression(QStringLiteral("/dev/\\S*")));
            QVERIFY2(english_words(text).isEmpty(), qPrintable(english_words(text).join(u' ')));
        } else {
            QVERIFY2(!has_japanese(text), qPrintable(text));
        }

        // A scroll bar moved on the page moves the panel's.
        browser.execute(QStringLiteral("const i = document.querySelector('[data-scroll=\"rotation_shape\"]');"
                                       "i.value = 14; i.dispatchEvent(new Event('change'));"));
        QTRY_COMPARE(form->HScroll5->value(), 14);
        form->close();
    }

    // Start on the page follows the panel: disabled while the port is not
    // open, and the API refuses it with 409.
    void startDisabledWhileThePortIsNotOpen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<ui::Form1> form = load_panel(dir.filePath(QStringLiteral("ttyNone")));
        test_remote::ServedSession server(form->session());
        QVERIFY2(server.problem().isEmpty(), qPrintable(server.problem()));

        Chromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.problem()));
        WebDriver &browser = chromium.browser();
        browser.open(QStringLiteral("http://127.0.0.1:%1/?lang=en").arg(server.port()));
        QVERIFY(!browser.waitFor(QStringLiteral("[data-motion=\"22\"]")).isEmpty());
        QTRY_COMPARE(browser.execute(QStringLiteral("return document.querySelector('[data-action=\"start\"]').disabled;")).toBool(), true);
        QCOMPARE(browser.attribute(QStringLiteral("[data-action=\"standby\"]"), QStringLiteral("aria-current")), QStringLiteral("step"));
        QCOMPARE(http(server.port(), "POST", "/api/start").status, 409);
        QVERIFY(!form->session().state().running);
        form->close();
    }
};

QTEST_MAIN(TestRemotePage)
#include "test_remote_page.moc"
