// GET /api/catalogue over HTTP against a real server: every motion with its
// family, its name in the panel's language and a picture the server gives,
// the scroll bars' ranges and initial values, the inputs; what the state and
// the refusals say agrees with it.

#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "session/session.hpp"
#include "tests/remote/remote_client.hpp"
#include "ui/translations/language.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <vector>

using namespace test_remote;

namespace {

// A body that is not JSON, or is JSON but not an object, gives an empty object here, so a bad
// answer shows up as missing values in the caller's comparisons.
QJsonObject json(const HttpAnswer &answer)
{
    return QJsonDocument::fromJson(answer.body).object();
}

} // namespace

// init() makes a fresh session and controls for each test, but no server: each test starts one
// with serve() once it has settled the token or the language it wants. catalogue() sends no token,
// so it fits servers started without one; onlyGetWithTheToken() makes its own requests instead.
class TestRemoteCatalogue : public QObject {
    Q_OBJECT

    std::unique_ptr<session::Session> m_session;
    // Built on *m_session, as the server is on *m_controls. Declared in this order, the members
    // are also destroyed from the server back to the session.
    std::unique_ptr<remote::Controls> m_controls;
    std::unique_ptr<remote::HttpRemote> m_http;

    // Port 0 lets the system choose a free port, so the requests must go to the port returned
    // here. A failure to listen is printed, not verified: QVERIFY leaves the function without a
    // value, which a function returning a port cannot do.
    quint16 serve(const QByteArray &token = {})
    {
        m_http = std::make_unique<remote::HttpRemote>(*m_controls, token);
        QString error;
        if (!m_http->listenOn(QHostAddress::LocalHost, 0, error))
            qWarning("%s", qPrintable(error));
        return m_http->port();
    }

    // Needs serve() first, since it asks the server in m_http. A wrong status or type is only
    // printed; the checks the caller makes on the parsed object decide the test.
    QJsonObject catalogue()
    {
        const HttpAnswer answer = http(m_http->port(), "GET", "/api/catalogue");
        if (answer.status != 200 || answer.header("Content-Type") != "application/json")
            qWarning("GET /api/catalogue: %d %s", answer.status, answer.head.constData());
        return json(answer);
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<session::Session>(QString());
        m_session->stop(); // no unit here: no reply wait may block
        m_controls = std::make_unique<remote::Controls>(*m_session);
    }
    void cleanup()
    {
        // Taken down from the server back to the session, because each was given a reference to
        // the next.
        m_http.reset();
        m_controls.reset();
        m_session.reset();
        // The language is set by a free function and outlives this test's objects. Without putting
        // Japanese back, a test run after an English row would start in English.
        QVERIFY(ui::use_language(ui::Language::ja));
    }

    // The families of the motion table, numbered 1 to 22.
    void everyMotionInItsFamily()
    {
        serve();
        // Entry i is the family of motion i + 1. The last three do not go on from "special": 20 is
        // random again, 21 is rotation and 22 stands alone as "pinp".
        const std::vector<QLatin1String> families {
            QLatin1String("random"), QLatin1String("random"), QLatin1String("random"), QLatin1String("random"), QLatin1String("random"),                        // 1-5
            QLatin1String("system"), QLatin1String("system"), QLatin1String("system"), QLatin1String("system"),                                  // 6-9
            QLatin1String("rotation"), QLatin1String("rotation"), QLatin1String("rotation"), QLatin1String("rotation"), QLatin1String("rotation"),              // 10-14
            QLatin1String("special"), QLatin1String("special"), QLatin1String("special"), QLatin1String("special"), QLatin1String("special"),                   // 15-19
            QLatin1String("random"), QLatin1String("rotation"), QLatin1String("pinp"),                                            // 20-22
        };
        const QJsonArray motions = catalogue().value(QLatin1String("motions")).toArray();
        // Compared before the loop, which runs over the answer's motions and indexes this table:
        // one motion too many would otherwise read past the vector's end.
        QCOMPARE(std::size_t(motions.size()), families.size());
        for (int i = 0; i < motions.size(); ++i) {
            const QJsonObject motion = motions[i].toObject();
            QCOMPARE(motion.value(QLatin1String("number")).toInt(), i + 1);
            QCOMPARE(motion.value(QLatin1String("family")).toString(), families[std::size_t(i)]);
        }
    }

    // Each picture is one the server gives, as an SVG; "P in P" has none.
    void picturesAreServed()
    {
        const quint16 port = serve();
        const QJsonArray motions = catalogue().value(QLatin1String("motions")).toArray();
        QCOMPARE(motions.size(), 22);
        // The SVG texts themselves are gathered, not their paths, so that two paths giving the
        // same drawing are found out below.
        QStringList pictures;
        for (const QJsonValue value : motions) {
            const QJsonObject motion = value.toObject();
            const int number = motion.value(QLatin1String("number")).toInt();
            const QJsonValue picture = motion.value(QLatin1String("picture"));
            if (number == 22) {
                // A missing key would read as undefined, for which isNull() is false, so the
                // catalogue has to carry the key with an explicit null.
                QVERIFY2(picture.isNull(), "P in P has no picture");
                continue;
            }
            // The number is padded to two digits: motion 7 is "/pictures/motion-07.svg", motion 12
            // "/pictures/motion-12.svg".
            QCOMPARE(picture.toString(), QStringLiteral("/pictures/motion-%1.svg").arg(number, 2, 10, QLatin1Char('0')));
            const HttpAnswer file = http(port, "GET", picture.toString().toLatin1());
            QCOMPARE(file.status, 200);
            QCOMPARE(file.header("Content-Type"), QByteArray("image/svg+xml"));
            QVERIFY(file.body.contains("<svg"));
            pictures << QString::fromLatin1(file.body);
        }
        // 22 motions less the one without a picture. Counted before the duplicates go, so that a
        // picture skipped and a picture repeated fail at different lines.
        QCOMPARE(pictures.size(), 21);
        pictures.removeDuplicates();
        QCOMPARE(pictures.size(), 21); // no motion shows another's picture
    }

    // The names are the panel's accessible names, in the panel's language.
    void namesInThePanelsLanguage_data()
    {
        QTest::addColumn<ui::Language>("language");
        QTest::addColumn<int>("motion");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        // Each row gives a motion's number, its full name and its family's name as shown. The same
        // motion 12 in both languages shows that both texts follow the language.
        QTest::newRow("ja, rotation") << ui::Language::ja << 12 << QStringLiteral("回転 12: ダイヤ") << QStringLiteral("回転");
        QTest::newRow("ja, P in P") << ui::Language::ja << 22 << QStringLiteral("P in P 22: ピクチャー・イン・ピクチャー")
                                    << QStringLiteral("P in P");
        QTest::newRow("en, rotation") << ui::Language::en << 12 << QStringLiteral("Rotation 12: diamond")
                                      << QStringLiteral("Rotation");
        QTest::newRow("en, system") << ui::Language::en << 9 << QStringLiteral("System 9: grid of squares, reversed")
                                    << QStringLiteral("System");
    }
    void namesInThePanelsLanguage()
    {
        QFETCH(ui::Language, language);
        QFETCH(int, motion);
        QFETCH(QString, name);
        QFETCH(QString, family);
        // Chosen before the server starts and the catalogue is asked for; cleanup() sets the
        // language back.
        QVERIFY(ui::use_language(language));
        serve();
        const QJsonObject answer = catalogue();
        // Motions count from 1 and the array from 0, so motion 12 is at index 11.
        // everyMotionInItsFamily() checks that order.
        const QJsonObject row = answer.value(QLatin1String("motions")).toArray()[motion - 1].toObject();
        QCOMPARE(row.value(QLatin1String("name")).toString(), name);
        // The row holds a key that stays the same in each language, such as "rotation"; the
        // "families" object turns it into the words, "回転" or "Rotation".
        const QString key = row.value(QLatin1String("family")).toString();
        QCOMPARE(answer.value(QLatin1String("families")).toObject().value(key).toString(), family);
    }

    // The ranges are those the API takes: each end is taken, one beyond is
    // refused; the initial values are what the state shows at first.
    void scrollBarsAsTheApiTakesThem()
    {
        const quint16 port = serve();
        const QJsonObject answer = catalogue();
        const QJsonObject scroll = answer.value(QLatin1String("scroll")).toObject();
        // Read before the requests below move the bars, so these are still the initial values.
        const QJsonObject state = json(http(port, "GET", "/api/state")).value(QLatin1String("scroll")).toObject();
        // keys() comes sorted, so this compares the names in both objects whatever order they were
        // sent in.
        QCOMPARE(scroll.keys(), state.keys());
        QCOMPARE(scroll.size(), 5);
        const QJsonObject expected {
            {QStringLiteral("random_size"), QJsonObject {{QStringLiteral("min"), 5}, {QStringLiteral("max"), 100}, {QStringLiteral("default"), 20}}},
            {QStringLiteral("system_duration"), QJsonObject {{QStringLiteral("min"), 1}, {QStringLiteral("max"), 8}, {QStringLiteral("default"), 1}}},
            {QStringLiteral("random_hold"), QJsonObject {{QStringLiteral("min"), 1}, {QStringLiteral("max"), 6}, {QStringLiteral("default"), 2}}},
            {QStringLiteral("rotation_size"), QJsonObject {{QStringLiteral("min"), 5}, {QStringLiteral("max"), 100}, {QStringLiteral("default"), 20}}},
            {QStringLiteral("rotation_shape"), QJsonObject {{QStringLiteral("min"), 1}, {QStringLiteral("max"), 20}, {QStringLiteral("default"), 10}}},
        };
        QJsonObject ranges; // what is compared here; the words are the catalogue words' own test
        for (auto bar = scroll.begin(); bar != scroll.end(); ++bar) {
            const QJsonObject given = bar.value().toObject();
            ranges.insert(bar.key(), QJsonObject {{QStringLiteral("min"), given.value(QLatin1String("min"))},
                                                  {QStringLiteral("max"), given.value(QLatin1String("max"))},
                                                  {QStringLiteral("default"), given.value(QLatin1String("default"))}});
        }
        QCOMPARE(ranges, expected);
        for (auto bar = scroll.begin(); bar != scroll.end(); ++bar) {
            const QJsonObject range = bar.value().toObject();
            QCOMPARE(state.value(bar.key()).toInt(), range.value(QLatin1String("default")).toInt());
            // For rotation_shape and 21 this gives "/api/scroll/rotation_shape/21".
            const auto path = [&](int value) { return "/api/scroll/" + bar.key().toLatin1() + '/' + QByteArray::number(value); };
            const int lowest = range.value(QLatin1String("min")).toInt(), highest = range.value(QLatin1String("max")).toInt();
            QCOMPARE(http(port, "POST", path(lowest)).status, 200);
            QCOMPARE(http(port, "POST", path(highest)).status, 200);
            // With lowest values of 1 and 5 this asks for 0 or 4. Neither has a minus sign, so it
            // is the range that refuses them and not the form of the number.
            QCOMPARE(http(port, "POST", path(lowest - 1)).status, 400);
            QCOMPARE(http(port, "POST", path(highest + 1)).status, 400);
        }
        // The count is tied to what the API takes: input 3 is accepted and 4 refused, just as
        // motion 22 is the last one below.
        QCOMPARE(answer.value(QLatin1String("inputs")).toInt(), 3);
        QCOMPARE(http(port, "POST", "/api/line/a/3").status, 200);
        QCOMPARE(http(port, "POST", "/api/line/a/4").status, 400);
        QCOMPARE(http(port, "POST", "/api/motion/22").status, 200);
        QCOMPARE(http(port, "POST", "/api/motion/23").status, 400);
    }

    void onlyGetWithTheToken()
    {
        const quint16 port = serve("catalogue-token");
        QCOMPARE(http(port, "GET", "/api/catalogue").status, 401);
        const QByteArray bearer = "Authorization: Bearer catalogue-token\r\n";
        // The empty argument is the body; the extra header line follows it and brings its own line
        // end.
        const HttpAnswer answer = http(port, "GET", "/api/catalogue", {}, bearer);
        QCOMPARE(answer.status, 200);
        QCOMPARE(json(answer).value(QLatin1String("motions")).toArray().size(), 22);
        const HttpAnswer posted = http(port, "POST", "/api/catalogue", {}, bearer);
        QCOMPARE(posted.status, 405);
        QCOMPARE(posted.header("Allow"), QByteArray("GET"));
        // With the right token, so that the 404 is about the longer path and not about a missing
        // token.
        QCOMPARE(http(port, "GET", "/api/catalogue/1", {}, bearer).status, 404);
    }
};

QTEST_MAIN(TestRemoteCatalogue)
#include "test_remote_catalogue.moc"
