// Which language a run gets and where the choice is kept: Japanese unless
// --lang or the remembered choice says otherwise, whatever the locale (this
// test runs with LANG and LC_ALL set to English); the choice in
// $XDG_CONFIG_HOME/kinewipe/kinewipe.conf, group [ui], key language, beside
// the other settings there.

#include "ui/port_settings.hpp"
#include "ui/translations/language.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<ui::Language>)
Q_DECLARE_METATYPE(ui::Language)

class TestUiLanguageChoice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    QString configFile() const { return m_config.filePath(QStringLiteral("kinewipe/kinewipe.conf")); }

    // The file holds exactly these keys ("group/key" = value).
    void writeConfig(const QVariantMap &entries)
    {
        QSettings file(configFile(), QSettings::IniFormat);
        file.clear();
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            file.setValue(entry.key(), entry.value());
        file.sync();
        QCOMPARE(file.status(), QSettings::NoError);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Before the first QSettings works out where the user's files are.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void init() { writeConfig({}); }

    void languageForRun_data();
    void languageForRun();
    void rememberedInTheConfig();
    void codes_data();
    void codes();
};

void TestUiLanguageChoice::languageForRun_data()
{
    QTest::addColumn<QVariantMap>("config");
    QTest::addColumn<std::optional<ui::Language>>("commandLine");
    QTest::addColumn<ui::Language>("language");

    const std::optional<ui::Language> none;
    const QVariantMap nothing, english {{QStringLiteral("ui/language"), QStringLiteral("en")}};
    QTest::newRow("nothing said: Japanese") << nothing << none << ui::Language::ja;
    QTest::newRow("remembered English") << english << none << ui::Language::en;
    QTest::newRow("--lang ja over remembered English") << english << std::optional(ui::Language::ja)
                                                       << ui::Language::ja;
    QTest::newRow("--lang en, nothing remembered") << nothing << std::optional(ui::Language::en) << ui::Language::en;
    QTest::newRow("a language the panel has not")
        << QVariantMap {{QStringLiteral("ui/language"), QStringLiteral("fr")}} << none << ui::Language::ja;
    QTest::newRow("the key in another group")
        << QVariantMap {{QStringLiteral("serial/language"), QStringLiteral("en")}} << none << ui::Language::ja;
}

void TestUiLanguageChoice::languageForRun()
{
    QFETCH(QVariantMap, config);
    QFETCH(std::optional<ui::Language>, commandLine);
    QFETCH(ui::Language, language);
    writeConfig(config);
    QCOMPARE(ui::language_for_run(commandLine), language);
}

// The choice is written where it is read, and the port kept beside it stays.
void TestUiLanguageChoice::rememberedInTheConfig()
{
    writeConfig({{QStringLiteral("serial/port"), QStringLiteral("/dev/ttyUSB0")}});
    ui::remember_language(ui::Language::en);
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("[ui]\nlanguage=en\n"), text.constData());
    QVERIFY2(text.contains("[serial]\nport=/dev/ttyUSB0\n"), text.constData());
    QCOMPARE(ui::remembered_language(), ui::Language::en);
    QCOMPARE(ui::language_for_run(std::nullopt), ui::Language::en);

    ui::remember_language(ui::Language::ja);
    QCOMPARE(ui::remembered_language(), ui::Language::ja);
}

void TestUiLanguageChoice::codes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<std::optional<ui::Language>>("language");
    QTest::newRow("ja") << QStringLiteral("ja") << std::optional(ui::Language::ja);
    QTest::newRow("EN") << QStringLiteral("EN") << std::optional(ui::Language::en);
    QTest::newRow("en_US is no code of ours") << QStringLiteral("en_US") << std::optional<ui::Language>();
    QTest::newRow("empty") << QString() << std::optional<ui::Language>();
}

void TestUiLanguageChoice::codes()
{
    QFETCH(QString, code);
    QFETCH(std::optional<ui::Language>, language);
    QCOMPARE(ui::language_from_code(code), language);
}

QTEST_GUILESS_MAIN(TestUiLanguageChoice)
#include "test_ui_language_choice.moc"
