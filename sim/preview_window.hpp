#pragma once
// A window onto a virtual unit: its output picture, live while it changes,
// its state in words and a scrolling log of the packets it has received.

#include <QElapsedTimer>
#include <QWidget>

#include "sim/unit_state.hpp"

#include <optional>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace sim {

// The window's size where the screen has room for it.
inline constexpr QSize kPreviewSize {1100, 700};

class VirtualUnit;
class OutputView;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(VirtualUnit &unit, QWidget *parent = nullptr);

    // Sized to `wanted`, or less where the free area of the screen is
    // smaller (a high scale factor), and centred in it.
    void placeInside(const QRect &available, QSize wanted = kPreviewSize);

    // True while the picture is being redrawn about 30 times a second.
    bool isAnimating() const;
    QString stateText() const;
    QString logText() const;

    // The window of a unit built into the panel (kinewipe --simulate), titled
    // as such, rather than of kinewipe-unit.
    void setBuiltIn(bool built_in);
    // The rehearsal unit's window: its title says whether the panel's
    // packets go to it (`on`) or to the unit on air.
    void setRehearsal(bool on);

protected:
    void changeEvent(QEvent *event) override;

private:
    void onUnitChanged();
    void refresh();
    // The state in words, the device and the log's new lines.
    void showWords(const UnitState &state, bool connected);
    // The title and the note, in the language installed.
    void showFixedWords();

    VirtualUnit &m_unit;
    OutputView *m_view;
    QLabel *m_device;
    QLabel *m_state;
    QLabel *m_note;
    QPlainTextEdit *m_log;
    QTimer *m_frameTimer;
    std::optional<UnitState> m_framed;     // the state at the last frame
    std::optional<UnitState> m_wordsShown; // the state the words describe
    QElapsedTimer m_wordsTime;            // since the words were last shown
    bool m_logWaiting = false;            // the unit has reported a change since then
    quint64 m_nextSerial = 1;
    bool m_connected = false;
    bool m_builtIn = false;
    std::optional<bool> m_rehearsal; // set for the rehearsal unit's window: whether it is in use
};

} // namespace sim
