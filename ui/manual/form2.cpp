#include "ui/manual/form2.hpp"

#include "platform/screen.hpp"
#include "ui/accessibility.hpp"
#include "ui/colours.hpp"
#include "ui/control_texts.hpp"
#include "ui/geometry.hpp"
#include "ui/layout.hpp"
#include "ui/manual/manual_text.hpp"
#include "ui/widgets.hpp"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace ui {
namespace {

constexpr int kClientWidth = 3996;
constexpr int kClientHeight = 5388;

// The one manual window; cleared as soon as it is closed, so that a show after
// a close loads a new one even before the old one has been deleted.
QPointer<Form2> s_form2;

} // namespace

Form2::Form2(QWidget *parent, const QWidget *panel)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_panel(panel)
{
    setAttribute(Qt::WA_DeleteOnClose);
    accessibility::expose_window(this);
    layout::set_up_window(this, QT_TRANSLATE_NOOP("ui::Form2", "Kinewipe 説明書"), kForm2Context);
    setFixedSize(twips_rect(0, 0, kClientWidth, kClientHeight).size());

    using namespace layout;
    const auto section_button = [](int index, int left, const char *caption) {
        return element(button(u"Command1", {left, 4824, 708, 372}, caption, 9,
                              {.focus = Focus::Tab, .enter_clicks = false}),
                       index)
            .in(member<&Form2::m_Command1>);
    };
    // Front to back.
    const Row rows[] = {
        section_button(3, 3192, QT_TRANSLATE_NOOP("ui::Form2", "後書き")),
        section_button(2, 2208, QT_TRANSLATE_NOOP("ui::Form2", "操作")),
        section_button(1, 1224, QT_TRANSLATE_NOOP("ui::Form2", "接続")),
        section_button(0, 168, QT_TRANSLATE_NOOP("ui::Form2", "前書き")),
        text_box(u"Text1", {120, 456, 3780, 4236}, 9, Focus::Tab).in(member<&Form2::m_Text1>),
        label(u"Label1", {120, 72, 3612, 420}, nullptr, 12,
              {.bold = true, .colour = colour::white, .align = Qt::AlignHCenter})
            .in(member<&Form2::m_Label1>),
        shape(u"Shape1", {120, 4776, 828, 468}, colour::yellow).in(member<&Form2::m_Shape1>),
    };
    const Container window[] = {{u"", rows}};
    build(this, window, kForm2Context);
    for (std::size_t i = 0; i < m_Command1.size(); ++i)
        connect(m_Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(int(i)); });

    setObjectName(QStringLiteral("Form2"));
    // The section shown is the checked one of the four, as the yellow frame shows it.
    for (QPushButton *button : m_Command1)
        accessibility::make_choice(button);
    describe_listed_controls(this, form2_words(), kForm2Context);

    // Closed from the keyboard as a dialog is: Esc, and Ctrl+W as a document.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    setTabOrder(m_Text1, m_Command1[0]);
    for (size_t i = 1; i < m_Command1.size(); ++i)
        setTabOrder(m_Command1[i - 1], m_Command1[i]);

    Form_Load();
}

void Form2::Form_Load()
{
    // Placed by the outer size, again once a window manager has framed it:
    // beside the panel, whose 説明 and STOP! stay in view.
    if (m_panel)
        layout::put_beside(this, m_panel);
    else
        layout::centre_on_screen(this);
    Command1_Click(0);
}

void Form2::Command1_Click(int index)
{
    if (index < 0 || index >= kManualSectionCount)
        return;
    m_section = index;
    for (size_t i = 0; i < m_Command1.size(); ++i)
        accessibility::set_chosen(m_Command1[i], int(i) == index);
    move_twips(m_Shape1, twips_left(m_Command1[size_t(index)]) - 4 * platform::twips_per_pixel_x(),
               twips_top(m_Shape1));
    m_Label1->setText(manual_title(index));
    // Replacing the text also puts the cursor and the view back at the start.
    m_Text1->setPlainText(manual_text(index));
}

// Painted, not set in the palette, so the buttons and the text box keep the
// toolkit's own rims.
void Form2::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), colour::maroon);
}

// Another language installed: the captions, the words and the section shown.
void Form2::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    layout::translate_captions(this);
    describe_listed_controls(this, form2_words(), kForm2Context);
    Command1_Click(m_section);
}

void Form2::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && s_form2 == this)
        s_form2 = nullptr;
}

Form2 *show_form2(const QWidget *panel)
{
    const bool open = s_form2;
    if (!open)
        s_form2 = new Form2(nullptr, panel);
    s_form2->show();
    if (open) {
        s_form2->raise();
        s_form2->activateWindow();
    }
    return s_form2;
}

Form2 *form2() { return s_form2; }

void close_form2() { delete s_form2.data(); }

} // namespace ui
