/*
 * Shows the cue list as an editable table and passes buttons, keys and menu entries on to the show
 * runner. An edit that the list hands to its edit handler becomes an undo command, and that
 * command applies it, so first-time changes, undo and redo share one path. The runner's change
 * signal leads to one deferred redraw of the marked rows, and the list's check signal rebuilds the
 * warning rows and the status line. Opening a show clears the undo stack and saving marks it
 * clean; the title's star and the question about unsaved changes both read that mark.
 */
#include "ui/cue_window.hpp"

#include "platform/config.hpp"
#include "motion/catalogue.hpp"
#include "session/session.hpp"
#include "ui/colours.hpp"
#include "ui/control_texts.hpp"
#include "ui/keys.hpp"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <array>
#include <set>
#include <utility>
#include <QUndoStack>
#include <QVBoxLayout>

namespace ui {
namespace {

const QString kRecentKey = QStringLiteral("show/recent");
constexpr int kRecentFiles = 8;
const QString kFileFilter = QStringLiteral("Kinewipe shows (*.json);;All files (*)");

using show::CueList;

// What an undo step does: one edit of the list, and its inverse.
class EditCommand : public QUndoCommand {
public:
    // The edit is kept by value but the list by reference, so the list must outlive the undo stack
    // that owns these commands.
    EditCommand(CueList &cues, show::Edit edit, const QString &text) : m_cues(cues), m_edit(std::move(edit))
    {
        setText(text);
    }
    // QUndoStack::push calls this at once, so pushing the command is also what makes the edit the
    // first time.
    void redo() override { m_cues.apply(m_edit); }
    // The inverse is worked out from the stored edit, which must therefore carry what was there
    // before: a removal holds the whole cue it takes out.
    void undo() override { m_cues.apply(show::inverse(m_edit)); }

private:
    CueList &m_cues;
    show::Edit m_edit;
};

// The words that the undo and redo entries show. The number is read from the side of the edit that
// holds a cue: `after` for an insert or a replacement, `before` for a removal, whose other side
// deleteSelectedCue leaves empty.
QString edit_text(const show::Edit &edit)
{
    switch (edit.kind) {
    case show::Edit::Kind::replace: return CueWindow::tr("change cue %1").arg(edit.after.number);
    case show::Edit::Kind::insert: return CueWindow::tr("add cue %1").arg(edit.after.number);
    case show::Edit::Kind::remove: return CueWindow::tr("delete cue %1").arg(edit.before.number);
    case show::Edit::Kind::move: break;
    }
    return CueWindow::tr("move a cue");
}

} // namespace

// The list as the window shows it: the motion by its name, the standing-by
// cue on the panel's yellow, the running one marked, what the motion does not
// read greyed, warnings in red.
class CueTable : public QIdentityProxyModel {
public:
    // An identity proxy keeps rows and columns equal to the list's, so a row number from the
    // runner or from the selection means the same cue in both models.
    CueTable(CueList &cues, show::ShowRunner &runner, QObject *parent) : QIdentityProxyModel(parent), m_runner(runner)
    {
        setSourceModel(&cues);
    }

    // Only the rows whose mark changed: a change of every row has the view
    // measure every cell again, milliseconds that GO would spend before スタート.
    void refresh()
    {
        // Rows marked last time are joined with those marked now, because a row that lost its mark
        // needs repainting too. When the standing-by cue goes from row 2 to row 3 and nothing
        // runs, the set is -1, 2 and 3, and rows 2 and 3 are announced.
        const std::array<int, 3> marked {m_runner.standingBy(), m_runner.running(), m_runner.waiting()};
        std::set<int> rows(m_marked.begin(), m_marked.end());
        rows.insert(marked.begin(), marked.end());
        m_marked = marked;
        // -1 stands for no cue, and a remembered row can lie past the end once the list has become
        // shorter; the check drops both.
        for (const int row : rows)
            if (row >= 0 && row < rowCount())
                Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    // Changes only how cells look. Whatever a case does not settle breaks out to the list's own
    // value at the end, and the edit role passes through untouched, so editors get the motion's
    // number and not its name.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        const bool standing_by = row == m_runner.standingBy();
        const bool running = row == m_runner.running() || row == m_runner.waiting();
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == CueList::motion)
                return motion::motion_name(QIdentityProxyModel::data(index, Qt::EditRole).toInt());
            if (index.column() == CueList::number && running)
                return QStringLiteral("▶ ") + QIdentityProxyModel::data(index, role).toString();
            break;
        case Qt::BackgroundRole:
            if (standing_by)
                return QBrush(colour::yellow);
            break;
        // The order of the tests is the precedence: a running row is red in every column, then
        // unused cells are grey, and only then does the check column get its maroon.
        case Qt::ForegroundRole:
            if (running)
                return QBrush(colour::red);
            if (QIdentityProxyModel::data(index, CueList::kUnusedRole).toBool())
                return QBrush(colour::light_grey);
            if (index.column() == CueList::check)
                return QBrush(colour::maroon);
            break;
        case Qt::FontRole:
            if (standing_by || running) {
                // Only the weight is set on this font, so the delegate still takes the family and
                // size from the view.
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            break;
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    show::ShowRunner &m_runner;
    std::array<int, 3> m_marked {-1, -1, -1}; // as last shown
};

namespace {

// Editors that offer only what a cue may hold.
class CueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The column decides the editor, so a value out of range cannot be entered in the first place.
    // The parent passed in by the view owns the editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto spin = [parent](int lowest, int highest) {
            auto *box = new QSpinBox(parent);
            box->setRange(lowest, highest);
            return box;
        };
        // The limits are asked of the session, so no second copy of them has to be kept in step
        // here.
        const auto scroll = [&](session::Scroll which) {
            const auto [lowest, highest] = session::scroll_range(which);
            return spin(lowest, highest);
        };
        switch (index.column()) {
        case CueList::line_a:
        case CueList::line_b: return spin(1, show::kInputs);
        case CueList::random_size: return scroll(session::Scroll::random_size);
        case CueList::random_hold: return scroll(session::Scroll::random_hold);
        case CueList::system_duration: return scroll(session::Scroll::system_duration);
        case CueList::rotation_shape: return scroll(session::Scroll::rotation_shape);
        case CueList::rotation_size: return scroll(session::Scroll::rotation_size);
        // Each entry carries the motion's number as its data. setEditorData finds the entry by
        // that number and setModelData writes it back, so the entries can stand in any order.
        case CueList::motion: {
            auto *box = new QComboBox(parent);
            for (const int motion : kMotionReadingOrder)
                box->addItem(motion::motion_name(motion), motion);
            return box;
        }
        // With two decimals the box rounds to hundredths of a second: 1.234 becomes 1.23. The
        // arrows step by a tenth.
        case CueList::prewait: {
            auto *box = new QDoubleSpinBox(parent);
            box->setRange(0, show::kLongestPrewait);
            box->setDecimals(2);
            box->setSingleStep(0.1);
            box->setSuffix(QStringLiteral(" s"));
            return box;
        }
        // The words shown are translated, but the data beside them is what continue_name gives,
        // and only that data goes to the list. It must equal the list's edit value, or
        // setEditorData finds no entry.
        case CueList::continue_mode: {
            auto *box = new QComboBox(parent);
            for (const auto mode : {show::ContinueMode::none, show::ContinueMode::auto_continue, show::ContinueMode::auto_follow})
                box->addItem(CueWindow::tr(mode == show::ContinueMode::none           ? "none"
                                           : mode == show::ContinueMode::auto_continue ? "auto-continue"
                                                                                       : "auto-follow"),
                             show::continue_name(mode));
            return box;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QVariant value = index.data(Qt::EditRole);
        // A value that no entry carries makes findData return -1, which leaves the box with no
        // choice shown instead of a wrong one.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentIndex(box->findData(value));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The entry's data is written, not its text: left to the base class, a combo box would
        // hand over the words it shows.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentData(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

// The list, the runner and the session are only referred to and must outlive the window. The order
// of the steps matters: the undo stack comes before the menus, which make their actions from it,
// and the table and labels come before the signals and first drawing that use them.
CueWindow::CueWindow(CueList &cues, show::ShowRunner &runner, session::Session &session, QWidget *parent)
    : QWidget(parent), m_cues(cues), m_runner(runner), m_session(session)
{
    setObjectName(QStringLiteral("CueWindow"));
    m_undo = new QUndoStack(this);
    // The push runs the command's redo immediately, so the list has changed by the time the
    // handler returns. The handler captures this window, which is why the destructor takes it away
    // again.
    m_cues.setEditHandler([this](const show::Edit &edit) { m_undo->push(new EditCommand(m_cues, edit, edit_text(edit))); });

    auto *layout = new QVBoxLayout(this);
    buildMenus(layout);

    // The operator's row: GO, STOP!, back. They take no focus, so that the
    // table keeps the keys.
    auto *buttons = new QHBoxLayout;
    m_go = new QPushButton(tr("GO"), this);
    m_stop = new QPushButton(tr("STOP!"), this);
    m_back = new QPushButton(tr("Back"), this);
    QFont big = m_go->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    for (QPushButton *button : {m_go, m_stop, m_back}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(big);
        button->setMinimumHeight(44);
        buttons->addWidget(button);
    }
    m_go->setStyleSheet(QStringLiteral("background: #2e8b3a; color: white;"));
    m_stop->setStyleSheet(QStringLiteral("background: #c01818; color: white;"));
    m_go->setToolTip(tr("GO: the standing-by cue (Space in the list, G in the panel)"));
    m_stop->setToolTip(tr("STOP! (Esc)"));
    m_back->setToolTip(tr("The cue before the standing-by one stands by (Backspace)"));
    connect(m_go, &QPushButton::clicked, this, [this] { m_runner.go(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_runner.stop(); });
    connect(m_back, &QPushButton::clicked, this, [this] {
        // A non-empty answer is the reason why going back was refused, and it goes to the message
        // line.
        if (const QString why = m_runner.back(); !why.isEmpty())
            say(why, true);
    });
    layout->addLayout(buttons);

    m_view = new CueTable(m_cues, m_runner, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("cueTable"));
    m_table->setModel(m_view);
    // A view does not own its delegate, so the table is made its parent to have it deleted in
    // time.
    m_table->setItemDelegate(new CueDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at most can be selected; selectedRow relies on this when it takes the first.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setDragEnabled(true);
    m_table->setAcceptDrops(true);
    m_table->setDropIndicatorShown(true);
    m_table->setDragDropMode(QAbstractItemView::InternalMove);
    m_table->setDefaultDropAction(Qt::MoveAction);
    // Without overwriting, a drop lands between rows and not on a cell, so that dragging reorders
    // the cues.
    m_table->setDragDropOverwriteMode(false);
    // Any ordinary key may start an editor here, so the event filter has to take Space, Backspace
    // and the other operator keys before the table sees them.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This must follow the call for the whole header, which sets the mode of every column and
    // would undo it.
    m_table->horizontalHeader()->setSectionResizeMode(CueList::name, QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->installEventFilter(this);
    layout->addWidget(m_table, 1);

    m_checks = new QWidget(this);
    m_checkRows = new QVBoxLayout(m_checks);
    m_checkRows->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_checks);

    m_status = new QLabel(this);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    layout->addWidget(m_message);

    // Several changes within one turn cost one redraw: the first sets m_refreshDue and starts the
    // timer, and the next ones find it already true and start none.
    connect(&m_runner, &show::ShowRunner::changed, this, [this] {
        // At the next turn of the event loop: a GO's change comes just
        // before スタート, and the list can be redrawn while the run waits
        // for the unit's first reply.
        if (!std::exchange(m_refreshDue, true))
            QTimer::singleShot(0, this, [this] {
                // Cleared before the redraw, so that a change signalled during it arms a new one.
                m_refreshDue = false;
                m_view->refresh();
                showStatus();
                // Keeps the standing-by cue in sight. With nothing standing by, the table stays
                // scrolled where it is.
                if (const int row = m_runner.standingBy(); row >= 0)
                    m_table->scrollTo(m_view->index(row, 0));
            });
    });
    connect(&m_runner, &show::ShowRunner::refused, this, [this](const QString &why) { say(why, true); });
    connect(&m_runner, &show::ShowRunner::cueEnded, this,
            [this](int, const QString &number, double expected, double measured, bool ran) {
                // A cue that ends without having run leaves the earlier message in place.
                if (ran)
                    say(tr("cue %1: expected %2 s, measured %3 s")
                            .arg(number, QString::number(expected, 'f', 3), QString::number(measured, 'f', 3)),
                        false);
            });
    connect(&m_cues, &CueList::checked, this, [this] {
        showChecks();
        showStatus();
    });
    // The signal comes when the clean state flips in either direction, so undoing back to the
    // saved state also takes the star off the title.
    connect(m_undo, &QUndoStack::cleanChanged, this, &CueWindow::updateTitle);
    // The connections tell only of later changes, so the present state is drawn once by hand.
    showChecks();
    showStatus();
    updateTitle();
    resize(980, 520);
}

CueWindow::~CueWindow()
{
    // The table first: an editor still open must not hand its value to an
    // undo stack that is going.
    delete m_table;
    // The list lives on after the window, and its handler would otherwise push onto the stack that
    // is deleted next.
    m_cues.setEditHandler({});
    // The undo stack tells of its cleanness as it goes: to a window that is no more.
    delete m_undo;
}

// Needs m_undo to exist. The bar is handed to the layout as its menu bar, which keeps it above the
// rows the constructor adds later.
void CueWindow::buildMenus(QVBoxLayout *layout)
{
    auto *bar = new QMenuBar(this);
    QMenu *file = bar->addMenu(tr("&File"));
    file->addAction(tr("&Open…"), QKeySequence::Open, this, &CueWindow::chooseAndOpen);
    m_recent = file->addMenu(tr("Open &recent"));
    // Filled anew at each opening from the settings file, so remember does not have to update the
    // menu.
    connect(m_recent, &QMenu::aboutToShow, this, &CueWindow::fillRecentMenu);
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { saveShow(); });
    file->addAction(tr("Save &as…"), QKeySequence::SaveAs, this, &CueWindow::chooseAndSave);

    QMenu *edit = bar->addMenu(tr("&Edit"));
    // The stack enables and disables this action itself and adds the command's text to the prefix,
    // as in "Undo change cue 3".
    QAction *undo = m_undo->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undo->createRedoAction(this, tr("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(tr("&Add a cue from the panel"), QKeySequence(Qt::CTRL | Qt::Key_N), this, &CueWindow::addCueFromPanel);
    // No shortcut is set here because eventFilter takes the Delete key, and only while the table
    // itself has the focus; in a cell editor the key still deletes text.
    edit->addAction(tr("&Delete the cue"), this, &CueWindow::deleteSelectedCue);

    QMenu *cue = bar->addMenu(tr("&Cue"));
    cue->addAction(tr("GO"), this, [this] { m_runner.go(); });
    cue->addAction(tr("GO on the selected cue"), this, [this] { m_runner.goCue(selectedRow()); });
    cue->addAction(tr("Stand by the selected cue"), this, [this] { m_runner.standBy(selectedRow()); });
    cue->addAction(tr("Back"), this, [this] { m_runner.back(); });
    cue->addAction(tr("STOP!"), this, [this] { m_runner.stop(); });
    layout->setMenuBar(bar);
}

// The row in the list as well as in the table, or -1 when nothing is selected.
int CueWindow::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CueWindow::addCueFromPanel()
{
    const int selected = selectedRow();
    // With row 2 of five cues selected the new cue goes to row 3; with no selection it goes to row
    // 5, the end.
    const int row = selected < 0 ? m_cues.size() : selected + 1;
    show::Edit edit {show::Edit::Kind::insert, row, 0, {}, show::cue_from_panel(m_session.state(), m_cues.freeNumber())};
    // A refused edit changes nothing here, and the list keeps the reason in lastProblem.
    if (!m_cues.submit(edit)) {
        say(m_cues.lastProblem(), true);
        return;
    }
    // Selecting the new cue makes the next one follow it, so cues added one after another keep
    // their order.
    m_table->selectRow(row);
}

void CueWindow::deleteSelectedCue()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The whole cue travels in the edit, since undo has to put it back.
    m_cues.submit({show::Edit::Kind::remove, row, 0, m_cues.cue(row), {}});
}

// Sees the table's events before the table does. Returning true uses the key up, and the rest goes
// on to the table. While a cell editor has the focus the table has none, so a space typed into a
// name is no GO.
bool CueWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress && m_table->hasFocus()) { // not an editor's
        const auto *key = static_cast<QKeyEvent *>(event);
        // Combinations with these keys are left to the menus' shortcuts and the table. Shift is
        // not among them, so Shift+Space still counts as Space.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Space:
            if (!key->isAutoRepeat()) // a held Space is one GO
                m_runner.go();
            // A repeat is used up as well; passed on, it would reach the table and could open an
            // editor.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!key->isAutoRepeat())
                m_runner.goCue(selectedRow());
            return true;
        case Qt::Key_Backspace:
            if (const QString why = m_runner.back(); !why.isEmpty())
                say(why, true);
            return true;
        case Qt::Key_Escape:
            m_runner.stop();
            return true;
        case Qt::Key_Delete:
            deleteSelectedCue();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the rows from the list's latest check, at the start and whenever the list signals a new
// one.
void CueWindow::showChecks()
{
    // One row a warning, its mend a button.
    while (QLayoutItem *item = m_checkRows->takeAt(0)) {
        // takeAt gives up the layout item but leaves its widget alive under m_checks, so both are
        // deleted. Deleting the widget takes its label and button with it.
        delete item->widget();
        delete item->layout();
        delete item;
    }
    const show::ShowCheck &check = m_cues.showCheck();
    // The same row indexes the check and the list, so the check has to belong to the list as it
    // stands now.
    for (int row = 0; row < check.cues.size(); ++row) {
        for (const show::Warning &warning : check.cues[row].warnings) {
            auto *line = new QWidget(m_checks);
            auto *h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            auto *text = new QLabel(tr("⚠ cue %1: %2").arg(m_cues.cue(row).number, warning.text), line);
            text->setWordWrap(true);
            h->addWidget(text, 1);
            if (warning.mend) {
                auto *mend = new QPushButton(tr("Mend: %1").arg(warning.mend_text), line);
                mend->setFocusPolicy(Qt::NoFocus);
                // The button works from its own copy, because `warning` is a reference into the
                // check and the click comes long after this loop.
                const show::Edit edit = *warning.mend;
                connect(mend, &QPushButton::clicked, this, [this, edit] {
                    // Deferred: the mend rebuilds these rows, its own button among them.
                    QMetaObject::invokeMethod(this, [this, edit] {
                        if (!m_cues.submit(edit))
                            say(m_cues.lastProblem(), true);
                    }, Qt::QueuedConnection);
                });
                h->addWidget(mend);
            }
            m_checkRows->addWidget(line);
        }
    }
}

void CueWindow::showStatus()
{
    const show::ShowCheck &check = m_cues.showCheck();
    const int row = m_runner.standingBy();
    // Three cases are told apart: a cue stands by, the list has cues but none stands by, or the
    // list is empty. The time is read from the check's entry for the same row.
    const QString standing = row >= 0 ? tr("Standing by: cue %1 %2 (%3 s)")
                                            .arg(m_cues.cue(row).number, m_cues.cue(row).name,
                                                 QString::number(check.cues[row].timing.expected_s(), 'f', 3))
                                      : (m_cues.size() > 0 ? tr("Standing by: nothing, the show is at its end")
                                                           : tr("No cue yet: add one from the panel"));
    // tr puts the count in for %n first. Both strings then go in by one arg call: if the calls
    // were chained, a cue named "%2" would be taken for the place of the total.
    m_status->setText(tr("%1 · %n cue(s), the show %2 s", nullptr, m_cues.size())
                          .arg(standing, QString::number(check.total_s, 'f', 3)));
}

// Each message replaces the one before. The empty style sheet takes back the red of an earlier
// problem.
void CueWindow::say(const QString &text, bool problem)
{
    m_message->setText(text);
    m_message->setStyleSheet(problem ? QStringLiteral("color: #a00000;") : QString());
}

QString CueWindow::message() const { return m_message->text(); }

bool CueWindow::modified() const { return !m_undo->isClean(); }

void CueWindow::updateTitle()
{
    const QString name = m_path.isEmpty() ? tr("untitled") : QFileInfo(m_path).fileName();
    setWindowTitle(tr("Kinewipe: cue list · %1%2").arg(name, modified() ? QStringLiteral(" *") : QString()));
}

// The file is read completely before the list is touched, which is how a failed read leaves the
// show as it was. Unsaved changes are not asked about here: the menu entries call askToSaveChanges
// first.
QString CueWindow::openShow(const QString &path, bool tell)
{
    // The runner refers to cues by row, and a new list would put other cues at those rows.
    if (m_runner.running() >= 0 || m_runner.waiting() >= 0) {
        const QString why = tr("a cue is running: open the show once it is over");
        say(why, true);
        return why;
    }
    show::ReadResult read = show::read_show_file(path);
    if (!read.show) {
        say(read.error, true);
        // Only the dialog depends on `tell`; the message line and the returned text carry the
        // error either way.
        if (tell)
            QMessageBox::warning(this, tr("Kinewipe: the show cannot be opened"), read.error);
        return read.error;
    }
    m_cues.setShow(std::move(*read.show));
    // The old commands refer to rows of the former list and could not be undone in this one.
    // Clearing also leaves the stack clean, so the opened show counts as unmodified.
    m_undo->clear();
    // An absolute path still holds after a change of working directory, and lets remember
    // recognise a file it already lists.
    m_path = QFileInfo(path).absoluteFilePath();
    remember(m_path);
    say(tr("opened %1").arg(m_path), false);
    // Needed besides the cleanChanged connection: a stack that was already clean signals nothing,
    // yet the name has changed.
    updateTitle();
    return {};
}

QString CueWindow::saveShow(const QString &path)
{
    const QString target = path.isEmpty() ? m_path : path;
    if (target.isEmpty()) {
        // An untitled show asks for a file, and chooseAndSave calls this method again with a path
        // that is not empty, so it goes one level deep. m_path is set only after a successful
        // write, so whether it is still empty tells how that went.
        chooseAndSave();
        return m_path.isEmpty() ? tr("not saved") : QString();
    }
    // On an error the path, the clean mark and the recent list all stay as they were, so the show
    // still counts as modified.
    if (const QString error = show::save_show_file(target, show::show_json(m_cues.show())); !error.isEmpty()) {
        say(error, true);
        return error;
    }
    m_path = QFileInfo(target).absoluteFilePath();
    // Comes after m_path, because the title is updated from the signal this sends and must show
    // the new name.
    m_undo->setClean();
    remember(m_path);
    say(tr("saved %1 (the one before it kept as %2)").arg(m_path, QFileInfo(show::backup_path(m_path)).fileName()), false);
    updateTitle();
    return {};
}

void CueWindow::chooseAndOpen()
{
    if (!askToSaveChanges())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a show"), QFileInfo(m_path).absolutePath(), kFileFilter);
    if (!path.isEmpty())
        openShow(path);
}

void CueWindow::chooseAndSave()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save the show as"), m_path, kFileFilter);
    if (path.isEmpty())
        return;
    // "finale" becomes "finale.json", while a name that already has an ending, such as
    // "finale.txt", is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    saveShow(path);
}

void CueWindow::remember(const QString &path)
{
    QSettings settings(platform::config_file(), QSettings::IniFormat);
    QStringList recent = settings.value(kRecentKey).toStringList();
    // Removing the path first moves a known file to the top instead of listing it twice: with A,
    // B, C listed, opening C gives C, A, B. A ninth path pushes out the oldest.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    settings.setValue(kRecentKey, recent);
}

void CueWindow::fillRecentMenu()
{
    m_recent->clear();
    const QStringList recent = QSettings(platform::config_file(), QSettings::IniFormat).value(kRecentKey).toStringList();
    for (const QString &path : recent) {
        // The path is captured by value, since the action outlives this loop and the list it runs
        // over.
        m_recent->addAction(path, this, [this, path] {
            if (askToSaveChanges())
                openShow(path);
        });
    }
    if (recent.isEmpty())
        m_recent->addAction(tr("(none yet)"))->setEnabled(false);
}

// True means that the caller may replace the present list.
bool CueWindow::askToSaveChanges()
{
    if (!modified())
        return true;
    const auto answer = QMessageBox::question(this, tr("Kinewipe: unsaved cues"),
                                              tr("The cue list has changes that are not saved. Save them first?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Choosing to save is not enough: a cancelled file dialog or a failed write returns a text,
    // and the caller must then keep the list.
    if (answer == QMessageBox::Save)
        return saveShow().isEmpty();
    return answer == QMessageBox::Discard;
}

void CueWindow::closeEvent(QCloseEvent *event)
{
    // The window only hides: the show goes on with the panel.
    event->accept();
}

} // namespace ui
