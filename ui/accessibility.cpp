/*
 * Answers Qt's accessibility queries from marks kept on the widgets themselves as dynamic
 * properties. The public functions write the marks, factory() reads them to pick an interface when
 * Qt first asks for one, and that interface reads them again on later queries. The tree is
 * therefore worked out afresh each time and follows widgets that are shown, hidden or moved. Marks
 * that decide which interface is made, such as the window and alert ones, have to be set before
 * that first query, while the chosen state and the key may change at any time. Changes of chosen
 * or marked state are also sent out as events.
 */
#include "ui/accessibility.hpp"

#include "ui/widgets.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

#include <algorithm>
#include <mutex>

namespace ui::accessibility {
namespace {

// Dynamic properties that carry each widget's part in the tree.
constexpr char kWindow[] = "kinewipe_accessible_window";
// Keeps a widget out of exposed_children() and makes state() report it as invisible.
constexpr char kHidden[] = "kinewipe_accessible_hidden";
// Read in both directions: exposed_children() looks through such a widget going down, parent()
// going up.
constexpr char kSeeThrough[] = "kinewipe_accessible_see_through";
constexpr char kChosen[] = "kinewipe_accessible_chosen"; // set on choices only
constexpr char kKey[] = "kinewipe_accessible_key";
constexpr char kAlert[] = "kinewipe_accessible_alert";

// A property that was not set reads as an invalid QVariant, which converts to false, so unmarked
// widgets need no default.
bool flag(const QWidget *widget, const char *name)
{
    return widget->property(name).toBool();
}

// Tests that the property exists, not its value: a choice that is not chosen holds false and is
// still a choice.
bool is_choice(const QWidget *widget)
{
    return widget->property(kChosen).isValid();
}

// isHidden() is true for a widget hidden itself, not for one whose window is merely not shown yet,
// so the tree can be read before the window is up. Child windows, such as dialogs, are left out
// because they are windows of their own.
bool left_out(const QWidget *widget)
{
    return widget->isWindow() || widget->isHidden() || flag(widget, kHidden) || qobject_cast<const Shape *>(widget)
           || qobject_cast<const Line *>(widget);
}

// The widgets that stand as children of `container` in the tree, in reading
// order (top to bottom, then left to right): see-through children give their
// own children in their place.
QList<QWidget *> exposed_children(const QWidget *container)
{
    QList<QWidget *> found;
    // The lambda receives itself as `self` so that it can recurse through nested see-through
    // widgets. left_out() is tested first, so a hidden frame takes its contents out with it.
    const auto collect = [&found](const QWidget *parent, const auto &self) -> void {
        for (QObject *object : parent->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || left_out(child))
                continue;
            if (flag(child, kSeeThrough))
                self(child, self);
            else
                found.append(child);
        }
    };
    collect(container, collect);
    // Positions are taken in the container's coordinates, as children of a see-through frame count
    // from the frame. A button at (5, 5) in a frame at (10, 50) sorts as (15, 55).
    const auto position = [container](const QWidget *widget) { return widget->mapTo(container, QPoint(0, 0)); };
    // Rows are compared to the exact pixel: a widget at (200, 10) comes before one at (5, 11).
    // Widgets at the same point keep their order as children.
    std::stable_sort(found.begin(), found.end(), [&position](const QWidget *a, const QWidget *b) {
        const QPoint pa = position(a), pb = position(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

class Control : public QAccessibleWidget
{
public:
    Control(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    // Asked each time: a button may become a choice after Qt first asked for it.
    QAccessible::Role role() const override
    {
        return is_choice(widget()) ? QAccessible::RadioButton : QAccessibleWidget::role();
    }

    int childCount() const override { return int(exposed_children(widget()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = exposed_children(widget());
        // The list is rebuilt on each call, so an index from an earlier childCount() may no longer
        // fit.
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // An interface whose object is no widget, or one that is not exposed here, is not in the
        // list and gives -1.
        return int(exposed_children(widget()).indexOf(qobject_cast<QWidget *>(child->object())));
    }

    // Has to mirror exposed_children(): a control inside a see-through frame names the frame's
    // container as its parent, the same one that lists it as a child. If the two disagreed,
    // walking up and down the tree would lead to different places.
    QAccessibleInterface *parent() const override
    {
        QWidget *parent = widget()->isWindow() ? nullptr : widget()->parentWidget();
        while (parent && !parent->isWindow() && flag(parent, kSeeThrough))
            parent = parent->parentWidget();
        return parent ? QAccessible::queryAccessibleInterface(parent) : QAccessibleWidget::parent();
    }

    // The point is compared with each child's rect(), in screen coordinates. Where children
    // overlap, the first in reading order is returned.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QWidget *child : exposed_children(widget())) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child);
            if (iface && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        // A button without an accessible name is read by its caption; a name that was set wins.
        if (t == QAccessible::Name && text.isEmpty()) {
            if (const auto *button = qobject_cast<const QAbstractButton *>(widget()))
                text = button->text();
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (flag(widget(), kHidden))
            state.invisible = true;
        // A choice reports checked and not pressed, matching its radio button role; other buttons
        // report whether they are held down.
        if (is_choice(widget())) {
            state.checkable = true;
            state.checked = flag(widget(), kChosen);
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget())) {
            state.pressed = button->isDown();
        }
        return state;
    }

    // The press action is offered only while the button is enabled.
    QStringList actionNames() const override
    {
        if (qobject_cast<const QAbstractButton *>(widget()) && widget()->isEnabled())
            return {QAccessibleActionInterface::pressAction()};
        return QAccessibleWidget::actionNames();
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        const QString key = widget()->property(kKey).toString();
        if (action == QAccessibleActionInterface::pressAction() && !key.isEmpty())
            return {key};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    void doAction(const QString &action) override
    {
        auto *button = qobject_cast<QAbstractButton *>(widget());
        if (button && action == QAccessibleActionInterface::pressAction())
            button->click(); // what a click does, and nothing while disabled
        else
            QAccessibleWidget::doAction(action);
    }
};

// A parameter scroll bar: its value, and selected while the arrow keys move it.
class ScrollBarControl : public Control, public QAccessibleValueInterface
{
public:
    explicit ScrollBarControl(QWidget *widget) : Control(widget, QAccessible::ScrollBar) {}

    // Qt reaches the value functions through this call, not through the inheritance. The cast
    // matters: with two base classes the value part lies at another address than the object, and
    // void * would lose that.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return Control::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = Control::state();
        state.selectable = true;
        state.selected = bar()->isMarked();
        return state;
    }

    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant &value) override
    {
        if (bar()->isEnabled())
            bar()->setValue(value.toInt()); // as a drag would: nothing while the panel is disabled
    }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    // The cast holds because factory() makes this interface only for a ScrollBar.
    ScrollBar *bar() const { return static_cast<ScrollBar *>(widget()); }
};

// The order of the tests decides: the window and alert marks come before the widget's type, and a
// hidden Panel or Picture still gets the role of its type. A null result leaves the widget to Qt's
// own interfaces.
QAccessibleInterface *factory(const QString &class_name, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Asked once per class up the hierarchy; answer for the widget's own.
    if (!widget || class_name != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (flag(widget, kWindow))
        return new Control(widget, QAccessible::Window);
    if (flag(widget, kAlert))
        return new Control(widget, QAccessible::AlertMessage);
    // The buttons of the panels' windows: any of them may be made a choice.
    if (qobject_cast<QAbstractButton *>(widget) && flag(widget->window(), kWindow))
        return new Control(widget, QAccessible::Button);
    if (qobject_cast<Panel *>(widget))
        return new Control(widget, QAccessible::Grouping);
    if (qobject_cast<ScrollBar *>(widget))
        return new ScrollBarControl(widget);
    if (qobject_cast<Picture *>(widget))
        return new Control(widget, QAccessible::Graphic);
    if (flag(widget, kHidden) || qobject_cast<Shape *>(widget) || qobject_cast<Line *>(widget))
        return new Control(widget, QAccessible::Client);
    return nullptr;
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

void expose_window(QWidget *window)
{
    install();
    window->setProperty(kWindow, true);
}

void make_alert(QWidget *window)
{
    install();
    window->setProperty(kAlert, true);
}

void announce(QWidget *window)
{
    QAccessibleEvent alert(window, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void hide(QWidget *widget)
{
    widget->setProperty(kHidden, true);
}

void see_through(QWidget *widget)
{
    widget->setProperty(kSeeThrough, true);
}

// Storing false is what creates the property and so makes the button a choice. A repeated call
// would clear a chosen button without an event.
void make_choice(QAbstractButton *button)
{
    button->setProperty(kChosen, false);
}

// Changes this button alone; the caller has to clear the one chosen before.
void set_chosen(QAbstractButton *button, bool chosen)
{
    if (!is_choice(button) || flag(button, kChosen) == chosen)
        return;
    // Set before the event goes out, so that a listener asking for state() in reply sees the new
    // value. The state in the event names which flag changed, not what it changed to.
    button->setProperty(kChosen, chosen);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

bool is_chosen(const QAbstractButton *button)
{
    return flag(button, kChosen);
}

// The bar's own mark should already be changed when this is called, since state() reads it from
// isMarked().
void tell_marked(QWidget *bar, bool marked)
{
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent state(bar, changed);
    QAccessible::updateAccessibility(&state);
    if (marked) {
        QAccessibleEvent focus(bar, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// An empty key takes the binding away again, and the base class answers instead.
void set_key(QWidget *widget, const QString &key)
{
    widget->setProperty(kKey, key);
}

void describe(QWidget *widget, const QString &name, const QString &description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
    // With one part empty, joining them gives the other without a stray line break; with both
    // empty the tooltip is cleared.
    if (name.isEmpty() || description.isEmpty())
        widget->setToolTip(name + description);
    else
        widget->setToolTip(name + u'\n' + description);
}

} // namespace ui::accessibility
