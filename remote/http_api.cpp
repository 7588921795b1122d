/*
 * Answers the HTTP requests for the web remote's page, its pictures and the API. answer() settles
 * the language, then sends paths under /api/ through the token check to the routes, and looks up
 * other paths among the built-in resources. Replies go through the Replied callback instead of a
 * return value, because a command passed to Controls::request() may be answered much later, once a
 * run has begun or ended; queries are answered on the spot. The routes judge the form of a path
 * and its number, while Controls judges the range.
 */
#include "remote/http_api.hpp"

#include "assets/pictures.hpp"
#include "motion/catalogue.hpp"
#include "remote/web_page.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace remote {
namespace {

const QByteArray kJson = QByteArrayLiteral("application/json");

// A decimal number of at most three digits, nothing else.
std::optional<int> small_number(const QString &text)
{
    // The limit of three digits keeps toInt() below from overflowing: the largest value is 999.
    // "1000" and an empty segment give nullopt.
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    // Compared with '0' and '9' directly, because QChar::isDigit() also accepts the digits of
    // other scripts. Signs and spaces fail as well, so "-1" is no number, while "007" is 7.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toInt();
}

// Where the page finds a motion's picture: "/pictures/motion-08.svg"; empty
// for a motion without one.
QString picture_path(const motion::MotionRow &row)
{
    return assets::motion_picture(row.number).mid(1); // the resource ":/pictures/..." without its colon
}

// The files of the web remote: the page and the motion pictures, nothing else.
QString resource_for(const QString &path)
{
    // The requested path is compared with known names and is not used to build a resource name, so
    // "/index.html" finds nothing although the page's resource bears that name.
    if (path == QLatin1String("/"))
        return QStringLiteral(":/remote/index.html");
    for (const motion::MotionRow &row : motion::motions()) {
        const QString picture = picture_path(row);
        // A motion without a picture has to be skipped: its empty path would equal an empty
        // request path and yield the bare name ":".
        if (!picture.isEmpty() && path == picture)
            return QLatin1Char(':') + picture;
    }
    return {};
}

Reply file_reply(const QString &resource, ui::Language language)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return error_reply(404, QStringLiteral("not found"));
    // Pictures go out as stored and name no language. What is not a picture is the page, whose
    // text is filled in for the language, and the reply names that language.
    if (resource.endsWith(QLatin1String(".svg")))
        return {200, file.readAll(), "image/svg+xml", {}, {}};
    return {200, fill_page(file.readAll(), language), "text/html; charset=utf-8", {}, ui::language_code(language).toLatin1()};
}

Reply wrong_method(const char *allow)
{
    // HTTP requires a 405 to name the methods the address does take, hence the allow field besides
    // the message.
    Reply reply = error_reply(405, QStringLiteral("use %1 here").arg(QLatin1String(allow)));
    reply.allow = allow;
    return reply;
}

// The API: which request does what. `parts` is the path after "/api/",
// split at '/'. No route here reads a body: whatever body and Content-Type a
// request carries (Companion's generic HTTP module sends one with every
// POST) play no part. POST /api/rehearsal, which does, is answered below.
void api_reply(Controls &controls, const QString &method, const QStringList &parts, ui::Language language,
               const Replied &replied)
{
    const QString first = parts.value(0);
    if (first == QLatin1String("state") && parts.size() == 1)
        return replied(method == QLatin1String("GET") ? json_reply(200, controls.state()) : wrong_method("GET"));
    if (first == QLatin1String("catalogue") && parts.size() == 1) {
        // The method is checked before the catalogue is built, since building it translates every
        // motion, family and scroll value.
        if (method != QLatin1String("GET"))
            return replied(wrong_method("GET"));
        Reply reply = json_reply(200, catalogue_json(translate_in(language)));
        reply.language = ui::language_code(language).toLatin1();
        return replied(reply);
    }
    if (first == QLatin1String("show") && parts.size() == 1)
        return replied(method == QLatin1String("GET") ? json_reply(200, show_json(controls.show())) : wrong_method("GET"));
    // A plain GET that arrives here has not asked for a WebSocket, so it gets 426, upgrade
    // required.
    if (first == QLatin1String("events") && parts.size() == 1)
        return replied(method == QLatin1String("GET")
                           ? error_reply(426, QStringLiteral("/api/events is a WebSocket; send an upgrade"))
                           : wrong_method("GET"));

    // Matching the path comes first, then the method, then the number. So /api/motion is 404 with
    // any method, GET /api/motion/abc is 405 and POST /api/motion/abc is 400.
    std::optional<Command> command;
    bool bad_value = false;
    // The show's routes are tried first; a path that show_command() recognises does not reach the
    // comparisons below.
    if (auto cue_command = show_command(parts))
        command = cue_command;
    else if (parts.size() == 1 && first == QLatin1String("standby"))
        command = Command {.action = Action::standby};
    else if (parts.size() == 1 && first == QLatin1String("start"))
        command = Command {.action = Action::start};
    else if (parts.size() == 1 && first == QLatin1String("stop"))
        command = Command {.action = Action::stop};
    else if (parts.size() == 2 && first == QLatin1String("motion")) {
        const auto n = small_number(parts[1]);
        // The command is set even for a bad number, with 0 in its place, so that the path still
        // counts as known; bad_value stops it before it reaches Controls. A well-formed 999 passes
        // here and is refused by the range check in perform().
        bad_value = !n;
        command = Command {.action = Action::motion, .number = n.value_or(0)};
    } else if (parts.size() == 3 && first == QLatin1String("line")
               && (parts[1] == QLatin1String("a") || parts[1] == QLatin1String("b"))) {
        const auto n = small_number(parts[2]);
        bad_value = !n;
        command = Command {.action = Action::line,
                           .row = parts[1] == QLatin1String("a") ? session::Row::a : session::Row::b,
                           .number = n.value_or(0)};
    } else if (parts.size() == 3 && first == QLatin1String("scroll") && scroll_named(parts[1])) {
        const auto n = small_number(parts[2]);
        bad_value = !n;
        // The condition above has already found the name, so the optional holds a value here.
        command = Command {.action = Action::scroll, .number = n.value_or(0), .scroll = *scroll_named(parts[1])};
    }
    if (!command)
        return replied(error_reply(404, QStringLiteral("no such request; see GET /api/state and the README")));
    if (method != QLatin1String("POST"))
        return replied(wrong_method("POST"));
    // In the routes that set bad_value the number is the last segment. The message repeats at most
    // 16 characters of it, however long the request was.
    if (bad_value)
        return replied(error_reply(400, QStringLiteral("'%1' is not a number").arg(parts.last().left(16))));
    // The callback may run long after this function has returned, so it captures replied by value
    // and refers to no local. The status is passed on, which is how a start's 202 reaches the
    // client; an error is sent without the state.
    controls.request(*command, [replied](const Outcome &outcome, const QJsonObject &state) {
        replied(outcome.error.isEmpty() ? json_reply(outcome.status, state) : error_reply(outcome.status, outcome.error));
    });
}

// POST /api/rehearsal {"on": true|false}: the body is the request, and a
// JSON object whose "on" is true or false is the only one taken.
void rehearsal_reply(Controls &controls, const Request &request, const Replied &replied)
{
    if (request.method != QLatin1String("POST"))
        return replied(wrong_method("POST"));
    QJsonParseError error {};
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
    // A body that does not parse, an array and an object without "on" all end as a value that is
    // no bool, so the one test below covers them. The numbers 1 and 0 and the string "true" are
    // refused too.
    const QJsonValue on = body.isObject() ? body.object().value(QStringLiteral("on")) : QJsonValue();
    if (!on.isBool())
        return replied(error_reply(400, QStringLiteral("send the JSON object {\"on\": true} or {\"on\": false}")));
    const Command command {.action = Action::rehearsal, .number = on.toBool() ? 1 : 0};
    controls.request(command, [replied](const Outcome &outcome, const QJsonObject &state) {
        replied(outcome.error.isEmpty() ? json_reply(outcome.status, state) : error_reply(outcome.status, outcome.error));
    });
}

} // namespace

Reply json_reply(int status, const QJsonObject &object)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), kJson, {}, {}};
}

Reply error_reply(int status, const QString &message)
{
    // Errors are JSON objects with the single key "error", also for addresses outside the API.
    return json_reply(status, {{QStringLiteral("error"), message}});
}

void answer(Controls &controls, const Request &request, const QByteArray &token, const Replied &replied)
{
    const ui::Language language = ui::language_asked(request.lang, request.accept_language, ui::current_language());
    if (request.path.startsWith(QLatin1String("/api/"))) {
        // The token is asked for before any route is looked at, so without it an unknown API
        // address gives 401, not 404. The page and the pictures are served without one.
        if (const QString why = token_refusal(token, request.authorization, {}); !why.isEmpty())
            return replied(error_reply(401, why));
        // Handled before the path is split because this route needs the body, which api_reply() is
        // not given.
        if (request.path == QLatin1String("/api/rehearsal"))
            return rehearsal_reply(controls, request, replied);
        // Split before decoding: an encoded '/' is part of its segment (a cue number).
        QStringList parts = request.path.mid(5).split(QLatin1Char('/'));
        for (QString &part : parts)
            part = QUrl::fromPercentEncoding(part.toUtf8());
        // "/api/line/a/3" arrives as line, a, 3. A slash at the end adds an empty segment, so
        // "/api/state/" has two parts and does not match the state route.
        return api_reply(controls, request.method, parts, language, replied);
    }
    if (const QString resource = resource_for(request.path); !resource.isEmpty())
        return replied(request.method == QLatin1String("GET") ? file_reply(resource, language) : wrong_method("GET"));
    replied(error_reply(404, QStringLiteral("not found")));
}

// The texts come from the translator passed in, so two clients can be given the catalogue in
// different languages at the same time.
QJsonObject catalogue_json(const motion::Translate &translate)
{
    const auto words = [&translate](const char *text) { return translate(motion::kCatalogueContext, text); };
    QJsonArray motions;
    QJsonObject families; // the families' names, as the motions name them
    for (const motion::MotionRow &row : motion::motions()) {
        const motion::Family family = motion::family_of(row.routine);
        // Motions of the same family insert the same key again, which replaces the entry, so each
        // family appears once.
        families.insert(QLatin1String(motion::family_key(family)), words(motion::family_name(family)));
        const QString picture = picture_path(row);
        // The family is given by its key, which leads to the translated name in families. A
        // missing picture is sent as null, not as an empty string.
        motions.append(QJsonObject {
            {QStringLiteral("number"), row.number},
            {QStringLiteral("family"), QLatin1String(motion::family_key(family))},
            {QStringLiteral("name"), motion::motion_name(row.number, translate)},
            {QStringLiteral("picture"), picture.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(picture)},
        });
    }
    QJsonObject scroll;
    for (const motion::ScrollParameter &bar : motion::kScrollParameters) {
        // The array is indexed from zero, so the words for a value stand at value - min: with a
        // range of 1 to 5, value 3 is at index 2.
        QJsonArray values; // the words of each value, from min to max
        for (int value = bar.lowest; value <= bar.highest; ++value)
            values.append(motion::scroll_value_words(bar.which, value, translate));
        scroll.insert(QLatin1String(bar.key), QJsonObject {{QStringLiteral("min"), bar.lowest},
                                                           {QStringLiteral("max"), bar.highest},
                                                           {QStringLiteral("default"), bar.initial},
                                                           {QStringLiteral("family"), QLatin1String(motion::family_key(bar.family))},
                                                           {QStringLiteral("order"), int(bar.which)}, // top to bottom in its section
                                                           {QStringLiteral("name"), words(bar.name)},
                                                           {QStringLiteral("range"), words(bar.range)},
                                                           {QStringLiteral("values"), values}});
    }
    return {
        {QStringLiteral("motions"), motions},
        {QStringLiteral("families"), families},
        {QStringLiteral("scroll"), scroll},
        {QStringLiteral("inputs"), motion::kInputCount},
    };
}

} // namespace remote
