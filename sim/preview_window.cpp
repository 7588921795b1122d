#include "sim/preview_window.hpp"

#include "sim/renderer.hpp"
#include "sim/virtual_unit.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace sim {

namespace {

constexpr int kFrameIntervalMs = 33;
constexpr int kLogLines = 5000;
constexpr int kTextIntervalMs = 250;

// The window's words in the language installed (the panel's, when the unit
// is built into it).
QString says(const char *text)
{
    return QCoreApplication::translate("sim::Preview", text);
}

// How the unit keeps time, in the window's words; the command line's names
// are timing_name()'s.
QString timing_words(Timing timing)
{
    switch (timing) {
    case Timing::Instant: return says(QT_TRANSLATE_NOOP("sim::Preview", "instant"));
    case Timing::Wire: return says(QT_TRANSLATE_NOOP("sim::Preview", "wire (9600 baud)"));
    case Timing::Unit: break;
    }
    return says(QT_TRANSLATE_NOOP("sim::Preview", "unit (9600 baud, one command a video field)"));
}

} // namespace

// The output picture, kept at 4:3 and drawn at the size it is shown at, so
// that no frame has to be scaled on its way to the screen.
class OutputView : public QWidget {
public:
    explicit OutputView(QWidget *parent)
        : QWidget(parent)
    {
        setMinimumSize(kOutputSize / 4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setState(const UnitState &state)
    {
        m_state = state;
        update();
    }

    QSize sizeHint() const override { return kOutputSize; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QSize fitted = kOutputSize.scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        // The black bars only; the picture covers the rest.
        const QRegion bars = QRegion(rect()) - QRegion(target);
        for (const QRect &r : bars)
            p.fillRect(r, Qt::black);
        if (fitted.isEmpty())
            return;
        const qreal ratio = devicePixelRatioF();
        QImage picture = render_output(m_state, (QSizeF(fitted) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        p.drawImage(target.topLeft(), picture);
    }

private:
    UnitState m_state;
};

PreviewWindow::PreviewWindow(VirtualUnit &unit, QWidget *parent)
    : QWidget(parent)
    , m_unit(unit)
    , m_view(new OutputView(this))
    , m_device(new QLabel(this))
    , m_state(new QLabel(this))
    , m_log(new QPlainTextEdit(this))
    , m_note(new QLabel(this))
    , m_frameTimer(new QTimer(this))
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_state->setFont(fixed);
    m_state->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_log->setReadOnly(true);
    m_log->setFont(fixed);
    m_log->setMaximumBlockCount(kLogLines);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setMinimumHeight(60);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #806000;"));

    auto *side = new QVBoxLayout;
    side->addWidget(m_device);
    side->addWidget(m_state, 1);
    side->addWidget(m_note);
    auto *top = new QHBoxLayout;
    top->addWidget(m_view, 3);
    top->addLayout(side, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(m_log, 2);

    m_frameTimer->setInterval(kFrameIntervalMs);
    connect(m_frameTimer, &QTimer::timeout, this, &PreviewWindow::refresh);
    connect(&m_unit, &VirtualUnit::changed, this, &PreviewWindow::onUnitChanged);
    showWords();
}

void PreviewWindow::setBuiltIn(bool built_in)
{
    m_builtIn = built_in;
    showWords();
}

// Another language installed: the words again. The log keeps what it said.
void PreviewWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        showWords();
}

void PreviewWindow::showWords()
{
    setWindowTitle(m_builtIn ? says(QT_TRANSLATE_NOOP("sim::Preview", "XV-D1000 (virtual unit)"))
                             : says(QT_TRANSLATE_NOOP("sim::Preview", "kinewipe-unit: virtual XV-D1000")));
    m_note->setText(approximation_note());
    m_shown.reset(); // the state in words again
    m_textShown.invalidate();
    refresh();
}

void PreviewWindow::placeInside(const QRect &available, QSize wanted)
{
    // Room left for a window manager's frame.
    const QSize room = (available.size() * 0.9).expandedTo(minimumSizeHint());
    const QSize size = wanted.boundedTo(room);
    QRect geometry(QPoint(), size);
    geometry.moveCenter(available.center());
    geometry.moveTopLeft(QPoint(std::max(geometry.left(), available.left()), std::max(geometry.top(), available.top())));
    setGeometry(geometry);
}

bool PreviewWindow::isAnimating() const
{
    return m_frameTimer->isActive();
}

QString PreviewWindow::stateText() const
{
    return m_state->text();
}

QString PreviewWindow::logText() const
{
    return m_log->toPlainText();
}

void PreviewWindow::onUnitChanged()
{
    if (!m_frameTimer->isActive()) {
        refresh();
        m_frameTimer->start();
    }
}

void PreviewWindow::refresh()
{
    const bool connected = m_unit.isConnected();
    const UnitState state = m_unit.state();
    const std::vector<LogEntry> entries = m_unit.logSince(m_nextSerial);
    const bool state_changed = !m_shown || *m_shown != state || connected != m_connected;

    if (state_changed) {
        m_connected = connected;
        QString device = connected ? m_unit.devicePath() : says(QT_TRANSLATE_NOOP("sim::Preview", "(line cut)"));
        if (!m_unit.linkPath().isEmpty())
            device += QStringLiteral("  ←  %1").arg(m_unit.linkPath());
        const QString device_text = says(QT_TRANSLATE_NOOP("sim::Preview", "Device: %1\nTiming: %2"))
                                        .arg(device, timing_words(m_unit.timing()));
        if (m_device->text() != device_text)
            m_device->setText(device_text);
        // New words make the window lay itself out again, which costs more
        // than the picture: a few times a second while the level runs, and
        // whenever it comes to rest.
        if (!state.transitionRunning() || !m_textShown.isValid() || m_textShown.elapsed() >= kTextIntervalMs) {
            m_state->setText(state.describe());
            m_textShown.start();
        }
        m_view->setState(state);
        m_shown = state;
    }
    if (!entries.empty()) {
        for (const LogEntry &e : entries)
            m_log->appendPlainText(format_log_entry(e));
        m_nextSerial = entries.back().serial + 1;
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    }
    // Keep drawing while something moves; a unit at rest costs nothing.
    if (!state_changed && entries.empty() && !state.transitionRunning())
        m_frameTimer->stop();
}

} // namespace sim
