#include "sim/preview_window.hpp"

#include "sim/renderer.hpp"
#include "sim/virtual_unit.hpp"

#include <QFontDatabase>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace sim {

namespace {

constexpr int kFrameIntervalMs = 33;
constexpr int kLogLines = 5000;
constexpr int kWordsIntervalMs = 250;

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
// that no frame has to be scaled on its way to the screen. Each change of
// the picture is drawn once, and only the part that changed is repainted.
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
        const QWindow *shown = window()->windowHandle();
        if (!shown || !shown->isExposed()) {
            update(); // drawn once it can be seen
            return;
        }
        const qreal ratio = devicePixelRatioF();
        const QRect target = pictureRect();
        const QRect changed = m_picture.show(m_state, (QSizeF(target.size()) * ratio).toSize(), ratio);
        if (!changed.isEmpty()) {
            const QRectF logical(QPointF(changed.topLeft()) / ratio, QSizeF(changed.size()) / ratio);
            update(logical.translated(target.topLeft()).toAlignedRect());
        }
    }

    QSize sizeHint() const override { return kOutputSize; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect target = pictureRect();
        // The black bars only; the picture covers the rest.
        const QRegion bars = QRegion(rect()) - QRegion(target);
        for (const QRect &r : bars)
            p.fillRect(r, Qt::black);
        if (target.isEmpty())
            return;
        const qreal ratio = devicePixelRatioF();
        m_picture.show(m_state, (QSizeF(target.size()) * ratio).toSize(), ratio);
        p.drawImage(target.topLeft(), m_picture.image());
    }

private:
    QRect pictureRect() const
    {
        const QSize fitted = kOutputSize.scaled(size(), Qt::KeepAspectRatio);
        return {QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
    }

    UnitState m_state;
    OutputPicture m_picture; // m_state at the size last shown, brought up to date as it changes
};

// The state in words. How big it is follows the length of its lines, not
// the digits in them (a fixed font's digits are all as wide), so a new level
// does not make the window lay itself out again.
class StateLabel : public QLabel {
public:
    explicit StateLabel(QWidget *parent)
        : QLabel(parent)
    {
    }

    QSize sizeHint() const override { return hints().size; }
    QSize minimumSizeHint() const override { return hints().minimum; }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hints.clear();
        QLabel::changeEvent(event);
    }

private:
    struct Hints {
        QSize size;
        QSize minimum;
    };

    Hints hints() const
    {
        QString lines = text();
        for (QChar &c : lines) {
            if (c.isDigit())
                c = QLatin1Char('0');
        }
        // The words of a show take a few thousand forms at most.
        const size_t key = qHash(lines);
        auto it = m_hints.constFind(key);
        if (it == m_hints.constEnd()) {
            if (m_hints.size() >= 4096)
                m_hints.clear();
            it = m_hints.insert(key, {QLabel::sizeHint(), QLabel::minimumSizeHint()});
        }
        return *it;
    }

    mutable QHash<size_t, Hints> m_hints; // by the text with every digit a 0
};

PreviewWindow::PreviewWindow(VirtualUnit &unit, QWidget *parent)
    : QWidget(parent)
    , m_unit(unit)
    , m_view(new OutputView(this))
    , m_device(new QLabel(this))
    , m_state(new StateLabel(this))
    , m_note(new QLabel(this))
    , m_log(new QPlainTextEdit(this))
    , m_frameTimer(new QTimer(this))
{
    m_view->setObjectName(QStringLiteral("output"));
    m_state->setObjectName(QStringLiteral("state"));
    m_log->setObjectName(QStringLiteral("log"));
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
    showFixedWords();
    refresh();
}

void PreviewWindow::setBuiltIn(bool built_in)
{
    m_builtIn = built_in;
    showFixedWords();
}

// Another language installed: the words again. The log keeps what it said.
void PreviewWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        showFixedWords();
        m_wordsShown.reset();
        m_wordsTime.invalidate();
        refresh();
    }
}

void PreviewWindow::setRehearsal(bool on)
{
    m_rehearsal = on;
    showFixedWords();
}

void PreviewWindow::showFixedWords()
{
    if (m_rehearsal)
        setWindowTitle(*m_rehearsal ? says(QT_TRANSLATE_NOOP("sim::Preview", "REHEARSAL — XV-D1000 (rehearsal unit: the panel drives it, off air)"))
                                    : says(QT_TRANSLATE_NOOP("sim::Preview", "XV-D1000 (rehearsal unit, idle: the panel drives the unit on air)")));
    else
        setWindowTitle(m_builtIn ? says(QT_TRANSLATE_NOOP("sim::Preview", "XV-D1000 (virtual unit)"))
                                 : says(QT_TRANSLATE_NOOP("sim::Preview", "kinewipe-unit: virtual XV-D1000")));
    m_note->setText(approximation_note());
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
    m_logWaiting = true;
    if (!m_frameTimer->isActive()) {
        refresh();
        m_frameTimer->start();
    }
}

void PreviewWindow::refresh()
{
    const bool connected = m_unit.isConnected();
    const UnitState state = m_unit.state();
    m_view->setState(state);

    // New words are laid out and painted again, which costs more than the
    // picture: they are shown at once after a quiet spell, and then a few
    // times a second for as long as the unit keeps changing.
    const bool words_stale = m_logWaiting || !m_wordsShown || *m_wordsShown != state || connected != m_connected;
    const bool words_due = !m_wordsTime.isValid() || m_wordsTime.elapsed() >= kWordsIntervalMs;
    if (words_stale && words_due)
        showWords(state, connected);

    // Keep going while something moves or words wait; a unit at rest costs nothing.
    const bool moving = !m_framed || *m_framed != state || state.transitionRunning();
    m_framed = state;
    if (!moving && !(words_stale && !words_due))
        m_frameTimer->stop();
}

void PreviewWindow::showWords(const UnitState &state, bool connected)
{
    m_connected = connected;
    QString device = connected ? m_unit.devicePath() : says(QT_TRANSLATE_NOOP("sim::Preview", "(line cut)"));
    if (!m_unit.linkPath().isEmpty())
        device += QStringLiteral("  ←  %1").arg(m_unit.linkPath());
    const QString device_text = says(QT_TRANSLATE_NOOP("sim::Preview", "Device: %1\nTiming: %2"))
                                    .arg(device, timing_words(m_unit.timing()));
    if (m_device->text() != device_text)
        m_device->setText(device_text);
    if (!m_wordsShown || *m_wordsShown != state)
        m_state->setText(state.describe());
    m_wordsShown = state;

    m_logWaiting = false;
    const std::vector<LogEntry> entries = m_unit.logSince(m_nextSerial);
    if (!entries.empty()) {
        QStringList lines;
        lines.reserve(qsizetype(entries.size()));
        for (const LogEntry &e : entries)
            lines << format_log_entry(e);
        m_log->appendPlainText(lines.join(QLatin1Char('\n')));
        m_nextSerial = entries.back().serial + 1;
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    }
    m_wordsTime.start();
}

} // namespace sim
