// Rehearsal as the panel shows it: a red sign in the empty ground between
// the title logo and the LINE panel, a line drawn round the window's edge in
// the margin no control reaches, and the window's title. None of them moves
// a control. The R key and the menu's item switch it; a refusal is said
// beside the sign.

#include "ui/form1.hpp"

#include "ui/colours.hpp"
#include "ui/fonts.hpp"
#include "ui/geometry.hpp"
#include "ui/widgets.hpp"
#include "version.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace ui {
namespace {

// Between the copyright line (to 1740) and the LINE panel's rim (from 2352),
// left of the manual button's frame (from 7356).
constexpr int kSignLeft = 4968, kSignTop = 1788, kSignWidth = 2292, kSignHeight = 504;
constexpr QColor kRehearsalRed(220, 0, 0);
// The window's margin outside every control: 3 pixels at 96 dpi.
constexpr int kEdgePixels = 3;

// A red line round the window's edge, through which every click goes.
class EdgeFrame : public QWidget {
public:
    explicit EdgeFrame(QWidget *window) : QWidget(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("rehearsal_frame"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect all = rect();
        painter.fillRect(QRect(0, 0, all.width(), kEdgePixels), kRehearsalRed);
        painter.fillRect(QRect(0, all.height() - kEdgePixels, all.width(), kEdgePixels), kRehearsalRed);
        painter.fillRect(QRect(0, 0, kEdgePixels, all.height()), kRehearsalRed);
        painter.fillRect(QRect(all.width() - kEdgePixels, 0, kEdgePixels, all.height()), kRehearsalRed);
    }
};

} // namespace

void Form1::buildRehearsalSign()
{
    m_rehearsalSign = new QLabel(this);
    m_rehearsalSign->setObjectName(QStringLiteral("rehearsal_sign"));
    m_rehearsalSign->setGeometry(twips_rect(kSignLeft, kSignTop, kSignWidth, kSignHeight));
    m_rehearsalSign->setAlignment(Qt::AlignCenter);
    m_rehearsalSign->setFont(gothic_font(12, true));
    m_rehearsalSign->setAutoFillBackground(true);
    QPalette palette = m_rehearsalSign->palette();
    palette.setColor(QPalette::Window, kRehearsalRed);
    palette.setColor(QPalette::WindowText, colour::white);
    m_rehearsalSign->setPalette(palette);
    m_rehearsalSign->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rehearsalFrame = new EdgeFrame(this);
    m_rehearsalFrame->setGeometry(rect());
    connect(m_session, &session::Session::rehearsalChanged, this, &Form1::showRehearsal);
    showRehearsal(m_session->state().rehearsal);
}

// The sign, the edge and the title; with the unit's view the session swapped
// in, the frames and the line marker of the unit the packets now go to.
void Form1::showRehearsal(bool on)
{
    m_rehearsalSign->setText(tr("リハーサル中"));
    m_rehearsalSign->setToolTip(tr("リハーサル: 仮想ユニットへ送信中。本番の機器には何も送りません (R で切替)"));
    m_rehearsalSign->setAccessibleName(m_rehearsalSign->toolTip());
    m_rehearsalSign->setVisible(on);
    m_rehearsalFrame->setVisible(on);
    if (on)
        m_rehearsalFrame->raise();
    const QString title = QStringLiteral("Kinewipe  V" KINEWIPE_VERSION);
    setWindowTitle(on ? title + QStringLiteral("  \u2014  ") + tr("リハーサル中") : title);
    const session::State &now = m_session->state();
    if (now.line_a_no >= 1)
        moveLineFrame(session::Row::a, now.line_a_no);
    if (now.line_b_no >= 1)
        moveLineFrame(session::Row::b, now.line_b_no);
    if (now.output != session::Output::unknown)
        putLineMarkerBeside(Label1[now.output == session::Output::a ? 0 : 17]);
}

bool Form1::toggleRehearsal()
{
    const QString why = m_session->setRehearsal(!m_session->state().rehearsal);
    if (!why.isEmpty())
        QToolTip::showText(mapToGlobal(m_rehearsalSign->geometry().center()), why, this);
    return why.isEmpty();
}

} // namespace ui
