/*
 * Presents a show's cues as an editable, reorderable Qt table and keeps their checks up to date.
 * Cell edits and drops are turned into an Edit and passed to submit, which validates it and then
 * gives it to the edit handler if one is set, or else to apply. An accepted edit changes the list
 * only in apply, which also serves undo with the Edit that inverse builds. The cues, their ids and
 * their check results are parallel lists indexed by row, so each change must keep all three in
 * step before views read them.
 */
#include "show/cue_list.hpp"

#include "session/session.hpp"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace show {
namespace {

const QString kRowsMime = QStringLiteral("application/x-kinewipe-cue-rows");

// Ties a table column to its range in the session and its member in ScrollValues, so that data,
// withValue and problem handle all scroll values through one table.
struct ScrollColumn {
    int column;
    session::Scroll which;
    std::int16_t motion::ScrollValues::*member;
};
constexpr ScrollColumn kScrollColumns[] = {
    {CueList::random_size, session::Scroll::random_size, &motion::ScrollValues::random_size},
    {CueList::random_hold, session::Scroll::random_hold, &motion::ScrollValues::random_hold},
    {CueList::system_duration, session::Scroll::system_duration, &motion::ScrollValues::system_duration},
    {CueList::rotation_shape, session::Scroll::rotation_shape, &motion::ScrollValues::rotation_shape},
    {CueList::rotation_size, session::Scroll::rotation_size, &motion::ScrollValues::rotation_size},
};

// Null means the column holds no scroll value, and callers then go on to their own switch.
const ScrollColumn *scroll_column(int column)
{
    for (const ScrollColumn &c : kScrollColumns) {
        if (c.column == column)
            return &c;
    }
    return nullptr;
}

} // namespace

QString continue_text(ContinueMode mode)
{
    switch (mode) {
    case ContinueMode::none: return CueList::tr("none");
    case ContinueMode::auto_continue: return CueList::tr("auto-continue");
    case ContinueMode::auto_follow: break;
    }
    return CueList::tr("auto-follow");
}

// Applying an edit and then its inverse restores the cues: a move from 1 to 4 becomes one from 4
// to 1, as `to` is the final row. An insert keeps its cue in `before`, so that the removal can be
// inverted again.
Edit inverse(const Edit &edit)
{
    switch (edit.kind) {
    case Edit::Kind::replace: return {Edit::Kind::replace, edit.row, 0, edit.after, edit.before};
    case Edit::Kind::insert: return {Edit::Kind::remove, edit.row, 0, edit.after, {}};
    case Edit::Kind::remove: return {Edit::Kind::insert, edit.row, 0, {}, edit.before};
    case Edit::Kind::move: break;
    }
    return {Edit::Kind::move, edit.to, edit.row, {}, {}};
}

CueList::CueList(TimingSource timing, QObject *parent) : QAbstractTableModel(parent), m_timing(std::move(timing))
{
    // Gives the empty list a valid check result from the start.
    recheck();
}

int CueList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : size(); }
int CueList::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : column_count; }

QVariant CueList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headings count positions from 1 and are independent of the cue's own number.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case number: return CueList::tr("No.");
    case name: return CueList::tr("Name");
    case line_a: return CueList::tr("LINE A");
    case line_b: return CueList::tr("LINE B");
    case motion: return CueList::tr("Motion");
    case random_size: return CueList::tr("Size");
    case random_hold: return CueList::tr("Hold");
    case system_duration: return CueList::tr("Speed");
    case rotation_shape: return CueList::tr("Shape");
    case rotation_size: return CueList::tr("Size");
    case prewait: return CueList::tr("Pre-wait");
    case continue_mode: return CueList::tr("Continue");
    case notes: return CueList::tr("Notes");
    case expected: return CueList::tr("Expected");
    case check: return CueList::tr("Check");
    default: return {};
    }
}

QVariant CueList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    const Cue &c = m_show.cues[index.row()];
    // Relies on recheck having run since the last change; otherwise this row could be missing or
    // belong to another cue.
    const CueCheck &found = m_check.cues[index.row()];
    if (role == kWarningRole)
        return !found.warnings.isEmpty();
    // True for a scroll value that the cue's motion does not read. The cell stays editable all the
    // same, as flags does not ask for this.
    if (role == kUnusedRole) {
        const ScrollColumn *s = scroll_column(index.column());
        return s && !uses_scroll(c.motion, s->which);
    }
    if (role == Qt::ToolTipRole && index.column() == check) {
        QStringList lines;
        for (const Warning &w : found.warnings)
            lines.append(w.text);
        return lines.join(u'\n');
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const bool edit = role == Qt::EditRole;
    if (const ScrollColumn *s = scroll_column(index.column()))
        return int(c.scroll.*s->member);
    switch (index.column()) {
    case number: return c.number;
    case name: return c.name;
    case line_a: return c.line_a;
    case line_b: return c.line_b;
    case motion: return c.motion;
    // The editor gets the full value, because the one decimal shown would otherwise round a
    // pre-wait such as 1.25 as soon as it was edited.
    case prewait: return edit ? QVariant(c.prewait_s) : QVariant(tr("%1 s").arg(QString::number(c.prewait_s, 'f', 1)));
    // The editor works with the untranslated name, which is the form withValue can read back.
    case continue_mode: return edit ? continue_name(c.continue_mode) : continue_text(c.continue_mode);
    case notes: return c.notes;
    case expected: return tr("%1 s").arg(QString::number(found.timing.expected_s(), 'f', 3));
    case check: {
        QStringList texts;
        for (const Warning &w : found.warnings)
            texts.append(w.text);
        return texts.join(QStringLiteral("; "));
    }
    default: return {};
    }
}

Qt::ItemFlags CueList::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself, which accepts drops between the rows and below
    // them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    // Depends on the column order: computed columns must stand at or after `expected`, typed ones
    // before it.
    if (index.column() < expected)
        f |= Qt::ItemIsEditable;
    return f;
}

// Works on a copy and leaves the list alone; nullopt means the value cannot be read for that
// column. Apart from the scroll values, ranges are left to problem(), so input 9 passes here and
// is refused in submit with its own reason.
std::optional<Cue> CueList::withValue(const Cue &cue, int column, const QVariant &value) const
{
    Cue changed = cue;
    // Shared by all the branches; plain text columns never touch it and so always succeed.
    bool ok = true;
    const auto whole = [&] {
        const int n = value.toString().trimmed().toInt(&ok);
        return n;
    };
    if (const ScrollColumn *s = scroll_column(column)) {
        const int n = whole();
        const auto [lowest, highest] = session::scroll_range(s->which);
        // The range is tested before the narrowing below, where 65537 would turn into 1.
        if (!ok || n < lowest || n > highest)
            return std::nullopt;
        changed.scroll.*s->member = std::int16_t(n);
        return changed;
    }
    switch (column) {
    case number: changed.number = value.toString().trimmed(); break;
    case name: changed.name = value.toString(); break;
    case line_a: changed.line_a = whole(); break;
    case line_b: changed.line_b = whole(); break;
    case motion: changed.motion = whole(); break;
    case prewait: {
        QString text = value.toString().trimmed();
        if (text.endsWith(u's'))
            text.chop(1);
        changed.prewait_s = text.trimmed().toDouble(&ok);
        break;
    }
    case continue_mode: {
        const std::optional<ContinueMode> mode = continue_from_name(value.toString());
        ok = mode.has_value();
        if (mode)
            changed.continue_mode = *mode;
        break;
    }
    case notes: changed.notes = value.toString(); break;
    default: return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return changed;
}

bool CueList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= size())
        return false;
    const Cue &before = m_show.cues[index.row()];
    const std::optional<Cue> after = withValue(before, index.column(), value);
    if (!after) {
        // submit is not reached on this path, so the reason has to be set here.
        m_lastProblem = CueList::tr("\"%1\" does not fit the %2 column").arg(value.toString(), headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
        return false;
    }
    // Leaving a cell unchanged counts as success but makes no edit, so the handler receives no
    // empty change.
    if (*after == before)
        return true;
    // `before` refers into the list itself; the Edit takes copies of both cues, so they survive
    // the change that follows.
    return submit({Edit::Kind::replace, index.row(), 0, before, *after});
}

Qt::DropActions CueList::supportedDropActions() const { return Qt::MoveAction; }

QStringList CueList::mimeTypes() const { return {kRowsMime}; }

QMimeData *CueList::mimeData(const QModelIndexList &indexes) const
{
    // One cue is dragged at a time: the row of the first index.
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // The payload is just the row in decimal text, which dropMimeData parses again.
    data->setData(kRowsMime, QByteArray::number(indexes.first().row()));
    return data;
}

bool CueList::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) const
{
    return data && action == Qt::MoveAction && data->hasFormat(kRowsMime);
}

bool CueList::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, 0, parent))
        return false;
    bool ok = false;
    const int from = data->data(kRowsMime).toInt(&ok);
    if (!ok || from < 0 || from >= size())
        return false;
    // Dropped on a cue: in its place; between cues: before `row`; below the last: at the end.
    int before = parent.isValid() ? parent.row() : (row < 0 ? size() : row);
    // Taking out the dragged row moves the later ones up by one. Row 1 dropped before row 4 ends
    // at 3, while row 4 dropped before row 1 ends at 1. Row 2 dropped before row 2 or row 3 stays
    // where it is.
    const int to = before > from ? before - 1 : before;
    if (to == from)
        return false;
    submit({Edit::Kind::move, from, to, {}, {}});
    // The move is done (or is the undo stack's now): the view must not remove the dragged row.
    return false;
}

// Ids follow their cue through moves, so a holder can find it again; -1 means it is no longer in
// the list.
int CueList::rowOf(quint64 id) const { return int(m_ids.indexOf(id)); }

int CueList::rowOfNumber(const QString &number) const
{
    const auto at = std::find_if(m_show.cues.begin(), m_show.cues.end(), [&](const Cue &c) { return c.number == number; });
    return at == m_show.cues.end() ? -1 : int(at - m_show.cues.begin());
}

// Tests an edit against the list as it is now and changes nothing; the first reason found is
// returned, and empty means it can be applied.
QString CueList::problem(const Edit &edit) const
{
    // An insert may also name the row just past the end: with three cues it takes rows 0 to 3, the
    // other kinds 0 to 2.
    const auto in_range = [&](int row, bool end_allowed) { return row >= 0 && (row < size() || (end_allowed && row == size())); };
    const auto cue_problem = [&](const Cue &c, int own_row) -> QString {
        if (QString why = number_problem(c.number); !why.isEmpty())
            return why;
        for (int i = 0; i < size(); ++i) {
            // A replaced cue may keep its own number, so its row is skipped; an insert passes -1
            // and is compared with every cue.
            if (i != own_row && m_show.cues[i].number == c.number)
                return CueList::tr("cue number \"%1\" is taken by the %2 cue in the list").arg(c.number).arg(i + 1);
        }
        for (const QString &why : {input_problem(c.line_a), input_problem(c.line_b), motion_problem(c.motion), prewait_problem(c.prewait_s)}) {
            if (!why.isEmpty())
                return why;
        }
        // All scroll values must be in range, including those the cue's motion does not read.
        for (const ScrollColumn &s : kScrollColumns) {
            const auto [lowest, highest] = session::scroll_range(s.which);
            const int v = c.scroll.*s.member;
            if (v < lowest || v > highest)
                return CueList::tr("%1 is out of range (%2 to %3)").arg(v).arg(lowest).arg(highest);
        }
        return {};
    };
    switch (edit.kind) {
    case Edit::Kind::replace:
        return in_range(edit.row, false) ? cue_problem(edit.after, edit.row) : CueList::tr("no such cue");
    case Edit::Kind::insert:
        return in_range(edit.row, true) ? cue_problem(edit.after, -1) : CueList::tr("no such place in the list");
    case Edit::Kind::remove:
        return in_range(edit.row, false) ? QString() : CueList::tr("no such cue");
    case Edit::Kind::move:
        return in_range(edit.row, false) && in_range(edit.to, false) ? QString() : CueList::tr("no such cue");
    }
    return {};
}

// Success also clears the last problem. With a handler set, true means only that the edit was
// handed over: the list changes when apply is called.
bool CueList::submit(const Edit &edit)
{
    m_lastProblem = problem(edit);
    if (!m_lastProblem.isEmpty())
        return false;
    if (m_editHandler) {
        m_editHandler(edit);
        return true;
    }
    return apply(edit);
}

bool CueList::apply(const Edit &edit)
{
    // Tested again because apply can be called without submit, and the list may have changed since
    // the edit was made.
    if (!problem(edit).isEmpty())
        return false;
    switch (edit.kind) {
    case Edit::Kind::replace:
        m_show.cues[edit.row] = edit.after;
        // Must come before dataChanged, as views answer that signal by reading data, which uses
        // the check results.
        recheck();
        Q_EMIT dataChanged(index(edit.row, 0), index(edit.row, column_count - 1));
        break;
    case Edit::Kind::insert:
        beginInsertRows({}, edit.row, edit.row);
        m_show.cues.insert(edit.row, edit.after);
        // A cue brought back by undoing its removal gets a new id here, so rowOf no longer finds
        // it by the old one.
        m_ids.insert(edit.row, m_nextId++);
        recheck();
        endInsertRows();
        break;
    case Edit::Kind::remove:
        beginRemoveRows({}, edit.row, edit.row);
        m_show.cues.removeAt(edit.row);
        m_ids.removeAt(edit.row);
        recheck();
        endRemoveRows();
        break;
    case Edit::Kind::move:
        // Qt's beginMoveRows refuses a move onto the same place, so this returns before any
        // signal.
        if (edit.to == edit.row)
            return true;
        // Qt wants the row to insert before, counted while the moved row is still in place: 1 to 3
        // passes 4, but 3 to 1 passes 1.
        beginMoveRows({}, edit.row, edit.row, {}, edit.to > edit.row ? edit.to + 1 : edit.to);
        m_show.cues.move(edit.row, edit.to);
        m_ids.move(edit.row, edit.to);
        recheck();
        endMoveRows();
        break;
    }
    // The neighbours' checks change with a cue: every row's check column may have moved.
    if (size() > 0)
        Q_EMIT dataChanged(index(0, expected), index(size() - 1, check));
    Q_EMIT edited();
    return true;
}

// Goes one past the highest leading number and does not fill gaps: "1", "2.5" and "12a" give 13,
// and an empty list gives 1. A number without leading digits, or with too many for an int, counts
// as 0.
QString CueList::freeNumber() const
{
    int highest = 0;
    for (const Cue &c : m_show.cues) {
        qsizetype digits = 0;
        while (digits < c.number.size() && c.number[digits].isDigit())
            ++digits;
        highest = std::max(highest, c.number.left(digits).toInt());
    }
    // Tests each candidate against the list, because a number counted as 0 above has not raised
    // `highest`.
    for (int n = highest + 1;; ++n) {
        if (rowOfNumber(QString::number(n)) < 0)
            return QString::number(n);
    }
}

void CueList::setShow(ShowData show)
{
    beginResetModel();
    m_show = std::move(show);
    m_ids.clear();
    // Numbering goes on from the old show, so an id kept from before the reset matches no new cue.
    for (qsizetype i = 0; i < m_show.cues.size(); ++i)
        m_ids.append(m_nextId++);
    recheck();
    endResetModel();
    Q_EMIT edited();
}

// Recomputes the whole list, since one cue's duration shifts the start of all later ones. During
// an insert, remove, move or reset, checked() is emitted before the matching end call.
void CueList::recheck()
{
    m_check = check_show(m_show.cues, m_timing);
    Q_EMIT checked();
}

// Only the panel's inputs, motion and scroll values are taken over; name, pre-wait, continue mode
// and notes keep their defaults. The number is not tested until the cue is submitted as an edit.
Cue cue_from_panel(const session::State &state, const QString &number)
{
    Cue cue;
    cue.number = number;
    cue.line_a = state.line_a_no;
    cue.line_b = state.line_b_no;
    cue.motion = state.motion_no;
    cue.scroll = state.scroll;
    return cue;
}

} // namespace show
