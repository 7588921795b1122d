#include "ui/manual/form2.hpp"

#include "ui/fonts.hpp"
#include "ui/frame_centring.hpp"
#include "ui/geometry.hpp"
#include "ui/manual/manual_text.hpp"
#include "ui/widgets.hpp"
#include "platform/screen.hpp"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <iterator>
#include <string_view>

namespace ui {
namespace {

constexpr int kClientWidth = 3996;
constexpr int kClientHeight = 5388;
constexpr QColor kBackground(128, 0, 0);

enum class Kind { Button, TextBox, Label, Shape };

struct Control {
    std::string_view name;
    int index;          // element of a control array, or -1
    Kind kind;
    int left, top, width, height;
    const char *caption;
    double points;
    bool bold;
    QColor colour;      // a label's text, a shape's fill
};

// Front to back.
constexpr Control kControls[] = {
    {"Command1", 3, Kind::Button, 3192, 4824, 708, 372, "後書き", 9, false, {}},
    {"Command1", 2, Kind::Button, 2208, 4824, 708, 372, "操作", 9, false, {}},
    {"Command1", 1, Kind::Button, 1224, 4824, 708, 372, "接続", 9, false, {}},
    {"Command1", 0, Kind::Button, 168, 4824, 708, 372, "前書き", 9, false, {}},
    {"Text1", -1, Kind::TextBox, 120, 456, 3780, 4236, "", 9, false, {}},
    {"Label1", -1, Kind::Label, 120, 72, 3612, 420, "", 12, true, QColor(255, 255, 255)},
    {"Shape1", -1, Kind::Shape, 120, 4776, 828, 468, "", 0, false, QColor(255, 255, 0)},
};

// The one manual window; cleared as soon as it is closed, so that a show after
// a close loads a new one even before the old one has been deleted.
QPointer<Form2> s_form2;

} // namespace

Form2::Form2(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kinewipe 説明書"));
    setFixedSize(twips_rect(0, 0, kClientWidth, kClientHeight).size());
    const QString icon = QStringLiteral(":/icons/kinewipe.svg");
    if (QFile::exists(icon))
        setWindowIcon(QIcon(icon));

    // Built back to front, so each control lies above the ones behind it.
    for (auto row = std::rbegin(kControls); row != std::rend(kControls); ++row) {
        QWidget *widget = nullptr;
        switch (row->kind) {
        case Kind::Button: {
            auto *button = new QPushButton(QString::fromUtf8(row->caption), this);
            const int index = row->index;
            connect(button, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
            m_Command1[size_t(index)] = button;
            widget = button;
            break;
        }
        case Kind::TextBox:
            m_Text1 = new QPlainTextEdit(this);
            m_Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            m_Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            m_Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // Tab walks the tab order, as in the classic text box.
            m_Text1->setTabChangesFocus(true);
            widget = m_Text1;
            break;
        case Kind::Label: {
            m_Label1 = new QLabel(this);
            m_Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            QPalette palette = m_Label1->palette();
            palette.setColor(QPalette::WindowText, row->colour);
            m_Label1->setPalette(palette);
            widget = m_Label1;
            break;
        }
        case Kind::Shape:
            m_Shape1 = new Shape(this);
            m_Shape1->setFillColor(row->colour);
            widget = m_Shape1;
            break;
        }
        const QString name = QString::fromUtf8(row->name.data(), qsizetype(row->name.size()));
        widget->setObjectName(row->index < 0 ? name : name + QLatin1Char('_') + QString::number(row->index));
        widget->setGeometry(twips_rect(row->left, row->top, row->width, row->height));
        if (row->points > 0)
            widget->setFont(gothic_font(row->points, row->bold));
    }

    setTabOrder(m_Text1, m_Command1[0]);
    for (size_t i = 1; i < m_Command1.size(); ++i)
        setTabOrder(m_Command1[i - 1], m_Command1[i]);

    Form_Load();
}

void Form2::Form_Load()
{
    // Centred by the outer size, again once a window manager has framed it.
    centre_now_and_once_framed(*this, [this] { centre_frame_on_screen(*this); });
    Command1_Click(0);
}

void Form2::Command1_Click(int index)
{
    if (index < 0 || index >= kManualSectionCount)
        return;
    move_twips(m_Shape1, twips_left(m_Command1[size_t(index)]) - 4 * platform::twips_per_pixel_x(),
               twips_top(m_Shape1));
    m_Label1->setText(manual_title(index));
    // Replacing the text also puts the cursor and the view back at the start.
    m_Text1->setPlainText(manual_text(index));
}

void Form2::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kBackground);
}

void Form2::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && s_form2 == this)
        s_form2 = nullptr;
}

Form2 *show_form2()
{
    const bool open = s_form2;
    if (!open)
        s_form2 = new Form2;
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
