/*
 * Turns the show into JSON for the remotes and carries out the commands they send. A command first
 * passes through show_command, which only matches the shape of the split path, and then through
 * perform_show, which checks it and hands it to the runner. The runner's calls return the reason
 * for a refusal, empty on success, and that string decides the status of the answer. A ShowAccess
 * that lacks its cues or its runner gets an answer of its own on each path, so neither pointer is
 * followed while null.
 */
#include "remote/show_routes.hpp"

#include "motion/catalogue.hpp"
#include "remote/controls.hpp"
#include "show/cue_list.hpp"
#include "show/show_runner.hpp"

#include <QCoreApplication>
#include <QJsonArray>

namespace remote {
namespace {

// The runner's own words, for a program that has no runner to say them.
QString runner_words(const char *text) { return QCoreApplication::translate("show::ShowRunner", text); }

bool has_show(const ShowAccess &show) { return show.cues && show.runner; }

QJsonValue index_or_null(int row) { return row >= 0 ? QJsonValue(row) : QJsonValue(QJsonValue::Null); }

// Null stands for no show as well as for a row outside the list, so add_show_state can pass -1
// where there is no runner to ask.
QJsonValue cue_brief(const ShowAccess &show, int row)
{
    if (!has_show(show) || row < 0 || row >= show.cues->size())
        return QJsonValue(QJsonValue::Null);
    const show::Cue &cue = show.cues->cue(row);
    return QJsonObject {
        {QStringLiteral("number"), cue.number},
        {QStringLiteral("name"), cue.name},
        {QStringLiteral("expected_s"), show.cues->checkOf(row).timing.expected_s()},
    };
}

QJsonObject cue_json(const show::CueList &cues, int row)
{
    const show::Cue &cue = cues.cue(row);
    const show::CueCheck &check = cues.checkOf(row);
    QJsonObject scroll;
    // The keys come from kScrollParameters, so a parameter added to that table appears here
    // without a change.
    for (const motion::ScrollParameter &bar : motion::kScrollParameters)
        scroll.insert(QLatin1String(bar.key), session::scroll_value(cue.scroll, bar.which));
    QJsonArray warnings;
    for (const show::Warning &warning : check.warnings)
        warnings.append(warning.text);
    return {
        {QStringLiteral("number"), cue.number},
        {QStringLiteral("name"), cue.name},
        {QStringLiteral("line_a"), cue.line_a},
        {QStringLiteral("line_b"), cue.line_b},
        {QStringLiteral("motion"), cue.motion},
        {QStringLiteral("scroll"), scroll},
        {QStringLiteral("prewait_s"), cue.prewait_s},
        {QStringLiteral("continue"), show::continue_name(cue.continue_mode)},
        {QStringLiteral("notes"), cue.notes},
        {QStringLiteral("expected_s"), check.timing.expected_s()},
        {QStringLiteral("warnings"), warnings},
    };
}

} // namespace

QJsonObject show_json(const ShowAccess &show)
{
    QJsonArray cues;
    if (has_show(show))
        for (int row = 0; row < show.cues->size(); ++row)
            cues.append(cue_json(*show.cues, row));
    // `file` may be unset, and calling an empty std::function throws, hence the test before the
    // call. The other fields fall back to an empty array, 0.0 and null, so the object has the same
    // four keys with or without a show.
    return {
        {QStringLiteral("file"), show.file ? show.file() : QString()},
        {QStringLiteral("cues"), cues},
        {QStringLiteral("total_s"), has_show(show) ? show.cues->showCheck().total_s : 0.0},
        {QStringLiteral("standing_by"), index_or_null(has_show(show) ? show.runner->standingBy() : -1)},
    };
}

void add_show_state(QJsonObject &state, const ShowAccess &show)
{
    state.insert(QStringLiteral("standing_by"), cue_brief(show, has_show(show) ? show.runner->standingBy() : -1));
    state.insert(QStringLiteral("running_cue"), cue_brief(show, has_show(show) ? show.runner->running() : -1));
}

std::optional<Command> show_command(const QStringList &parts)
{
    if (parts.size() == 1 && parts[0] == QLatin1String("go"))
        return Command {.action = Action::go};
    if (parts.size() == 1 && parts[0] == QLatin1String("back"))
        return Command {.action = Action::back};
    // The cue's number travels on as the text it came as: cue/12/go gives "12". Whether that text
    // can be a number at all is left to perform_show.
    if (parts.size() == 3 && parts[0] == QLatin1String("cue") && parts[2] == QLatin1String("go"))
        return Command {.action = Action::cue_go, .cue = parts[1]};
    return std::nullopt;
}

Outcome perform_show(const ShowAccess &show, const Command &command)
{
    if (command.action == Action::cue_go) {
        // The number's form is judged before the show is looked at, so a malformed one gets 400
        // even where there is no show.
        if (const QString why = show::number_problem(command.cue); !why.isEmpty())
            return {400, why};
        if (!has_show(show))
            return {404, runner_words("no cue has the number \"%1\"").arg(command.cue)};
        // goNumber returns only text, from which a missing cue and a refused GO cannot be told
        // apart. The lookup does that: 404 when the list lacks the number, 409 when it has it but
        // the runner declined. It comes before the call, so nothing the call changes can alter the
        // answer.
        const bool known = show.cues->rowOfNumber(command.cue) >= 0;
        const QString why = show.runner->goNumber(command.cue);
        return why.isEmpty() ? Outcome {202, {}} : Outcome {known ? 409 : 404, why};
    }
    if (!has_show(show))
        return {409, runner_words("the show has no cue")};
    if (command.action == Action::back) {
        const QString why = show.runner->back();
        return why.isEmpty() ? Outcome {} : Outcome {409, why};
    }
    // cue_go and back have returned by now, and whatever other action arrives is taken as GO.
    const QString why = show.runner->go();
    return why.isEmpty() ? Outcome {202, {}} : Outcome {409, why};
}

} // namespace remote
