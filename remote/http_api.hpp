#pragma once
// The HTTP API's routes: which request does what, and the files of the web
// remote. A request reaches these only once the guard has let its head
// through and its body has come; the server writes the answer.

#include "motion/catalogue.hpp"
#include "remote/controls.hpp"
#include "remote/request_guard.hpp"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace remote {

struct Request {
    QString method;          // "GET", "POST", ...
    QString path;            // without the query
    QByteArray authorization;
    QByteArray body;         // read by POST /api/rehearsal alone
    QString lang;            // the query's lang=, where a browser asks for a language
    QByteArray accept_language;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray type = QByteArrayLiteral("application/json");
    QByteArray allow;    // for 405
    QByteArray language; // Content-Language of a page or catalogue in words
};

Reply json_reply(int status, const QJsonObject &object);
Reply error_reply(int status, const QString &message);

// The answer to a request: an API route under /api/, the page or a picture.
// `replied` is called once, at once or when the request has taken effect
// (a STOP during a run: once the run is over).
using Replied = std::function<void(const Reply &reply)>;
void answer(Controls &controls, const Request &request, const QByteArray &token, const Replied &replied);

// GET /api/catalogue: the motions with their family, name and picture, the
// scroll bars' ranges, initial values, names, places (family and order) and
// values in the unit's terms, and the number of inputs; its words in the
// panel's language unless another is given.
QJsonObject catalogue_json(const motion::Translate &translate = motion::in_panel_language);

} // namespace remote
