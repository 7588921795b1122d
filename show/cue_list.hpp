#pragma once
// The show as a table model: one row a cue, one column a field, as the cue
// window shows and edits it; below the fields, what the pre-show check finds
// (each cue's expected duration and its warnings). Qt Core only: the view and
// the undo stack are the window's.
//
// Every change goes through apply() as an Edit, which can be turned round for
// undo. Edits made through the view (setData, a drop) are handed to the edit
// handler when one is set (the window pushes them on its undo stack, which
// applies them), else applied at once.

#include "show/checks.hpp"
#include "show/cue.hpp"
#include "show/show_file.hpp"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace session { struct State; }

namespace show {


class CueList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        number, name, line_a, line_b, motion,
        random_size, random_hold, system_duration, rotation_shape, rotation_size,
        prewait, continue_mode, notes,
        expected, check,
        column_count
    };
    static constexpr int kWarningRole = Qt::UserRole + 1;   // bool: the row has a warning
    static constexpr int kUnusedRole = Qt::UserRole + 2;    // bool: the motion does not read this scroll value

    // `timing` works out each cue's duration for the check (cue_timing unless a test hands in its own).
    explicit CueList(TimingSource timing = cue_timing, QObject *parent = nullptr);

    // The model.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The cues.
    const QList<Cue> &cues() const { return m_show.cues; }
    const Cue &cue(int row) const { return m_show.cues[row]; }
    int size() const { return int(m_show.cues.size()); }
    // Each cue keeps an id while it is in the list, whatever row it moves to.
    quint64 idAt(int row) const { return m_ids[row]; }
    int rowOf(quint64 id) const;
    int rowOfNumber(const QString &number) const;

    // Why an edit cannot be made (a number already taken, a value out of
    // range), or empty when it can.
    QString problem(const Edit &edit) const;
    // Makes the change, whoever asked for it; false (nothing changed) when it
    // has a problem.
    bool apply(const Edit &edit);
    // An edit through the view: to the edit handler, or applied.
    bool submit(const Edit &edit);
    void setEditHandler(std::function<void(const Edit &)> handler) { m_editHandler = std::move(handler); }
    // The last problem an edit through the view ran into.
    const QString &lastProblem() const { return m_lastProblem; }

    // A number no cue has yet, after the highest whole number in the show.
    QString freeNumber() const;

    // The whole show, as read or to be written.
    const ShowData &show() const { return m_show; }
    void setShow(ShowData show);

    // The pre-show check: expected durations and warnings, worked out again
    // on every change.
    const CueCheck &checkOf(int row) const { return m_check.cues[row]; }
    const ShowCheck &showCheck() const { return m_check; }

Q_SIGNALS:
    void edited();        // after every change of the cues
    void checked();       // after the check has been worked out again

private:
    void recheck();
    std::optional<Cue> withValue(const Cue &cue, int column, const QVariant &value) const;

    ShowData m_show;
    QList<quint64> m_ids;
    quint64 m_nextId = 1;
    ShowCheck m_check;
    TimingSource m_timing;
    std::function<void(const Edit &)> m_editHandler;
    QString m_lastProblem;
};

// How the next cue follows, in the panel's language, as the list shows it.
QString continue_text(ContinueMode mode);

// A cue from the panel as it stands: its inputs, motion and scroll values.
Cue cue_from_panel(const session::State &state, const QString &number);

} // namespace show
