#pragma once
// The show beside the panel: the cue list, GO through the panel's session,
// the cue window, and the headless rehearsal of --go-all.

#include "show/cue_list.hpp"
#include "show/show_runner.hpp"
#include "ui/cue_window.hpp"

#include <QString>

#include <memory>

namespace ui { class Form1; }

namespace app {

class ShowParts {
public:
    // With `visible`, the cue window is shown beside the panel.
    ShowParts(ui::Form1 &form, bool visible);
    ~ShowParts();

    // Reads the show; false (having said why on stderr) when it cannot.
    bool open(const QString &path);
    // Puts the cue window beside the panel, once the panel has its place,
    // and the virtual unit's preview, if there is one, below the panel.
    void placeBesidePanel(QWidget *preview);

    // Plays every cue in order, pressing GO whenever the show waits for one,
    // and prints "cue NUMBER: expected S.SSS s, measured S.SSS s" for each.
    // 0 when every cue ran; 1 when one could not (refused, a silent unit,
    // the port not open), having said which and why on stderr.
    int goAll();

    show::CueList &cues() { return m_cues; }
    show::ShowRunner &runner() { return *m_runner; }
    ui::CueWindow &window() { return *m_window; }

private:
    ui::Form1 &m_form;
    show::CueList m_cues;
    std::unique_ptr<show::ShowRunner> m_runner;
    std::unique_ptr<ui::CueWindow> m_window;
};

} // namespace app
