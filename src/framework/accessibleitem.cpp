// SPDX-License-Identifier: MIT
#include "framework/accessibleitem.h"

#include "framework/titlebar.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QWidget>
#include <QWindow>

namespace fw {
namespace {

// Gives Qt's interface for the object, which the factory below makes for items, dialogs and fixed
// lists; a null object gives null without asking Qt.
QAccessibleInterface* interfaceOf(QObject* object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// Counts only the parent's items, not its controls. For example, with items a, b and c, the
// interface of b gives 1; a null child or an object that is not one of them gives -1.
int indexOfItem(const QObject* parent, const QAccessibleInterface* child)
{
    if (!child)
        return -1;
    const auto items = CAccessibleItem::ItemsOf(parent);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i] == child->object())
            return static_cast<int>(i);
    }
    return -1;
}

// The dialogs whose items are still to be made (MakeItemsOnDemand), with what makes them.
QHash<const QObject*, std::function<void()>>& pendingItems()
{
    // Keyed by dialog pointer. An entry leaves when makeItemsOf takes it or when its dialog is
    // destroyed, so a later dialog at the same address never runs a stale maker.
    static QHash<const QObject*, std::function<void()>> pending;
    return pending;
}

// Makes the dialog's items if they are still to be made.
void makeItemsOf(const QObject* dialog)
{
    auto& pending = pendingItems();
    if (pending.isEmpty())
        return;
    // The entry is removed before make runs. If making the items asks the dialog for its children
    // again, this call finds nothing and returns, so make runs once per registration.
    const std::function<void()> make = pending.take(dialog);  // first: make may ask again
    if (make)
        make();
}

// Shows one item to Qt. Its parent and children follow the QObject tree: the parent is whatever
// object owns it, and the children are its own items.
class ItemAccessible : public QAccessibleObject {
public:
    explicit ItemAccessible(CAccessibleItem* item) : QAccessibleObject(item) {}

    CAccessibleItem* item() const { return static_cast<CAccessibleItem*>(object()); }

    QWindow* window() const override
    {
        QWidget* dialog = item()->Dialog();
        // Items have no window of their own, so they report the top-level window of the nearest
        // widget above them.
        return dialog ? dialog->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return interfaceOf(item()->parent()); }
    int childCount() const override { return static_cast<int>(CAccessibleItem::ItemsOf(item()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto items = CAccessibleItem::ItemsOf(item());
        return index >= 0 && index < items.size() ? interfaceOf(items[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexOfItem(item(), child); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Returns the first direct item whose screen area holds the point, without looking deeper.
        // An item with an empty area has an empty screen rect, so it is never hit.
        for (CAccessibleItem* i : CAccessibleItem::ItemsOf(item())) {
            if (i->ScreenRect().contains(x, y))
                return interfaceOf(i);
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return item()->Name();
        case QAccessible::Description: return item()->Description();
        default: return {};
        }
    }
    QRect rect() const override { return item()->ScreenRect(); }
    QAccessible::Role role() const override { return item()->Role(); }
    // Items are always read-only; they count as invisible and offscreen whenever their dialog is
    // missing or hidden.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        const QWidget* dialog = item()->Dialog();
        if (!dialog || !dialog->isVisible()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
};

// A dialog as Qt shows any dialog, with its items after its controls.
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    int childCount() const override
    {
        // The pending items are made before counting, so the very first query already includes
        // them.
        makeItemsOf(object());
        return QAccessibleWidget::childCount() + static_cast<int>(CAccessibleItem::ItemsOf(object()).size());
    }
    QAccessibleInterface* child(int index) const override
    {
        makeItemsOf(object());
        // Indexes below the control count belong to Qt; items follow. For example, with 3 controls
        // and 2 items, index 4 gives items[1] and index 5 gives nullptr.
        const int controls = QAccessibleWidget::childCount();
        if (index < controls)
            return QAccessibleWidget::child(index);
        const auto items = CAccessibleItem::ItemsOf(object());
        return index - controls < items.size() ? interfaceOf(items[index - controls]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        makeItemsOf(object());
        // An item's index is shifted past the controls; anything else goes to Qt's own lookup.
        const int item = indexOfItem(object(), child);
        return item >= 0 ? QAccessibleWidget::childCount() + item : QAccessibleWidget::indexOfChild(child);
    }
};

// A drop-down list as Qt shows it, with its current entry offered as text too. Screen readers
// take a list's value from its selected entry, which Qt does not tell them here, and otherwise
// from its text; without either they say only the label and "combo box".
class ComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboBoxAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }

    // Only the text interface is added here, so screen readers can read the current entry; every
    // other type goes to Qt's handling.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // The value is the current entry's text; every other text comes from Qt's handling.
        return t == QAccessible::Value ? list()->currentText() : QAccessibleWidget::text(t);
    }
    // Only the show-menu action is listed, although any other action name is still passed on to
    // Qt.
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

    // Read-only text: the current entry.
    QString text(int start, int end) const override { return list()->currentText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(list()->currentText().size()); }
    // There is no selection and no cursor: both bounds of the selection are 0 and the cursor stays
    // at 0.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
};

// Returning nullptr lets Qt use its own interfaces. Editable lists keep Qt's interface; only fixed
// ones get the text value.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox") && object->isWidgetType()
        && !static_cast<QComboBox*>(object)->isEditable())
        return new ComboBoxAccessible(static_cast<QComboBox*>(object));
    if (className == QLatin1String("fw::CAccessibleItem"))
        return new ItemAccessible(static_cast<CAccessibleItem*>(object));
    if (className == QLatin1String("fw::CDialog") && object->isWidgetType())
        return new DialogAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

CAccessibleItem::CAccessibleItem(QAccessible::Role role, const QString& name, QObject* parent, const QRect& area)
    : QObject(parent)
    , m_role(role)
    , m_area(area)
    , m_name(name)
{
    // The dialog may already have had Qt's plain interface made for it, by an event sent while
    // it was still being built; it must be ours to list the items. Nothing has seen it yet.
    if (parent && parent->isWidgetType()) {
        // Deleting the old interface and querying again makes Qt build a new one through the
        // installed factories, which give a dialog a DialogAccessible.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(parent);
        if (iface && !dynamic_cast<DialogAccessible*>(iface)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
            QAccessible::queryAccessibleInterface(parent);
        }
    }
}

void CAccessibleItem::SetName(const QString& name)
{
    // An unchanged name sends no event.
    if (name == m_name)
        return;
    m_name = name;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QWidget* CAccessibleItem::Dialog() const
{
    // Goes up past any grouping items to the first widget, which is the dialog.
    for (QObject* o = parent(); o; o = o->parent()) {
        if (o->isWidgetType())
            return static_cast<QWidget*>(o);
    }
    return nullptr;
}

QRect CAccessibleItem::ScreenRect() const
{
    QWidget* dialog = Dialog();
    // With no dialog, or an area not set yet, the rect is empty.
    if (!dialog || m_area.isEmpty())
        return {};
    // The area is relative to the client area, so clientOrigin(dialog) is added before mapping.
    // For example, an area at (10,20) of size 30x40 with an origin of (0,24) maps the point
    // (10,44) to global coordinates and keeps the size 30x40.
    return QRect(dialog->mapToGlobal(m_area.topLeft() + clientOrigin(dialog)), m_area.size());
}

void CAccessibleItem::AnnounceCreated()
{
    QAccessibleEvent event(this, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&event);
}

void CAccessibleItem::Withdraw()
{
    // The event goes out while the object still exists; after this call the caller must not use
    // the pointer.
    QAccessibleEvent event(this, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&event);
    delete this;
}

QList<CAccessibleItem*> CAccessibleItem::ItemsOf(const QObject* parent)
{
    QList<CAccessibleItem*> items;
    if (!parent)
        return items;
    // children() keeps creation order and holds only direct children; objects that are not items
    // are skipped.
    for (QObject* child : parent->children()) {
        if (auto* item = qobject_cast<CAccessibleItem*>(child))
            items.append(item);
    }
    return items;
}

void MakeItemsOnDemand(QWidget* dialog, std::function<void()> make)
{
    // The destroyed hook is connected only on the first call for a dialog; a second call replaces
    // make without adding another connection.
    if (!pendingItems().contains(dialog))
        QObject::connect(dialog, &QObject::destroyed, [](QObject* gone) { pendingItems().remove(gone); });
    pendingItems().insert(dialog, std::move(make));
}

void InstallAccessibleItems()
{
    // This static flag keeps the factory from being installed twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace fw
