#pragma once
// The cue list beside the panel: the show's cues in a table (edited in place,
// reordered by dragging, with undo and redo), the standing-by cue
// highlighted and the running one marked, GO, STOP!, back, the pre-show
// check with a one-click mend for each warning, and the show file (open,
// save, save as, recent files).
//
// Keys in the table: Space GO, Return GO on the selected cue, Backspace back,
// Esc STOP!, Delete the selected cue; editing keeps its own keys.

#include "show/cue_list.hpp"
#include "show/show_runner.hpp"

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QUndoStack;
class QVBoxLayout;

namespace session { class Session; }

namespace ui {

class CueTable;

class CueWindow : public QWidget {
    Q_OBJECT
public:
    CueWindow(show::CueList &cues, show::ShowRunner &runner, session::Session &session, QWidget *parent = nullptr);
    ~CueWindow() override;

    // Reads a show file into the list; on an error the list stays as it was
    // and the error is returned (and shown, when `tell` is set).
    QString openShow(const QString &path, bool tell = true);
    // Writes the list to its file (or to `path`); the error, or empty.
    QString saveShow(const QString &path = {});
    const QString &showPath() const { return m_path; }
    bool modified() const;

    // For the window's tests and for a caller that wires keys elsewhere.
    QTableView *table() const { return m_table; }
    QPushButton *goButton() const { return m_go; }
    QUndoStack *undoStack() const { return m_undo; }
    // The last message the window shows: a refusal, a cue's time, a file error.
    QString message() const;

    void addCueFromPanel();   // after the selected cue, or at the end
    void deleteSelectedCue();
    int selectedRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus(QVBoxLayout *layout);
    void showChecks();
    void showStatus();
    void say(const QString &text, bool problem);
    void chooseAndOpen();
    void chooseAndSave();
    void remember(const QString &path);
    void fillRecentMenu();
    void updateTitle();
    bool askToSaveChanges();

    show::CueList &m_cues;
    show::ShowRunner &m_runner;
    session::Session &m_session;
    CueTable *m_view = nullptr;
    bool m_refreshDue = false; // the list's redraw waits for the event loop
    QTableView *m_table = nullptr;
    QUndoStack *m_undo = nullptr;
    QPushButton *m_go = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_checks = nullptr;
    QVBoxLayout *m_checkRows = nullptr;
    QMenu *m_recent = nullptr;
    QString m_path;
};

} // namespace ui
