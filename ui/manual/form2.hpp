#pragma once
// The manual window: a section title, the section's text in an editable box,
// and four buttons that choose the section. Not modal; closing destroys it.

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class Shape;

class Form2 : public QWidget {
    Q_OBJECT

public:
    // Builds the window and loads it (foreword shown): beside `panel` where
    // one is given, so that it covers none of it, else centred.
    explicit Form2(QWidget *parent = nullptr, const QWidget *panel = nullptr);

    void Form_Load();
    // Shows section `index` (0 to 3) and moves the frame behind its button.
    void Command1_Click(int index);

    QPlainTextEdit *Text1() const { return m_Text1; }
    QLabel *Label1() const { return m_Label1; }
    Shape *Shape1() const { return m_Shape1; }
    QPushButton *Command1(int index) const { return m_Command1.at(size_t(index)); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<const QWidget> m_panel;
    std::array<QPushButton *, 4> m_Command1 {};
    QPlainTextEdit *m_Text1 = nullptr;
    QLabel *m_Label1 = nullptr;
    Shape *m_Shape1 = nullptr;
    int m_section = 0; // the section on display
};

// Shows the manual window without making it modal: loads a new one (beside
// `panel` where one is given) when none is open, otherwise brings the open
// one to the front as it stands.
Form2 *show_form2(const QWidget *panel = nullptr);

// The open manual window, or null.
Form2 *form2();

// Destroys the open manual window at once (the program is ending). Not to be
// called from the manual window's own handlers.
void close_form2();

} // namespace ui
