#pragma once
// What a person is told when the port cannot be opened or is lost: one line
// on standard error for each failure, and a notice that names the device,
// says why and what fixes it, with a button that opens the port choice. Both
// in the panel's language, from the cause the port gave (platform/port.hpp).
// The notice is shown once per new failure, without taking the focus from
// the panel and without a loop of its own, so neither the panel nor a run
// waits on it.

#include "session/session.hpp"

#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {

class PanelMenu;

class PortNotice : public QObject
{
    Q_OBJECT
public:
    PortNotice(QWidget &panel, session::Session &session, PanelMenu &menu);
    ~PortNotice() override;

    // The notice window while it is open, else null.
    QDialog *window() const;

    // What the notice says about the failure in `state`.
    struct Text {
        QString title;
        QString heading;
        QString device;
        QString reason;
        QString remedy;
    };
    static Text textFor(const session::State &state);
    // The line on standard error, after "kinewipe: ".
    static QString lineFor(const session::State &state);

Q_SIGNALS:
    // A notice was shown for a new failure.
    void shown();

private:
    void report(const platform::PortFailure &failure);
    void follow(const session::State &state);
    void showNotice(const session::State &state);
    void fill(const session::State &state);

    QWidget &m_panel;
    session::Session &m_session;
    PanelMenu &m_menu;
    QString m_lastFailure; // the failure last told; empty once the port opens
    QPointer<QDialog> m_window;
    QLabel *m_heading = nullptr;
    QLabel *m_device = nullptr;
    QLabel *m_reason = nullptr;
    QLabel *m_remedy = nullptr;
    QLabel *m_details = nullptr;
    QPushButton *m_choose = nullptr;
};

} // namespace ui
