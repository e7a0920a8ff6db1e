// SPDX-License-Identifier: MIT
#pragma once

// What a dialog shows only as pictures, told to screen readers. An accessible item is a plain
// object (no widget, so nothing is drawn and no click is caught) with a role, a name and an area
// of its dialog. A dialog's accessible children are its controls followed by its items; an item
// may group further items. A changed name is announced at once, so a screen reader never has to
// poll.

#include <functional>

#include <QAccessible>
#include <QObject>
#include <QRect>
#include <QString>

namespace fw {

class CAccessibleItem : public QObject {
    Q_OBJECT
public:
    // parent: the dialog, or the item that groups this one; area: in the dialog's client area.
    CAccessibleItem(QAccessible::Role role, const QString& name, QObject* parent, const QRect& area = {});

    QAccessible::Role Role() const { return m_role; }
    const QString& Name() const { return m_name; }
    // Announces the new name when it differs from the old one.
    void SetName(const QString& name);
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& description) { m_description = description; }
    // The area in screen coordinates, empty when the dialog has none yet.
    QRect ScreenRect() const;
    // The dialog (the nearest widget above), or nullptr.
    QWidget* Dialog() const;

    // Tells screen readers the item is there: call once it stands in its parent's list.
    void AnnounceCreated();
    // Tells screen readers the item is gone, then deletes it.
    void Withdraw();

    // The items directly under parent, in creation order.
    static QList<CAccessibleItem*> ItemsOf(const QObject* parent);

private:
    QAccessible::Role m_role;
    QRect m_area;
    QString m_name;
    QString m_description;
};

// Has make add the dialog's items the first time anything asks the dialog for its accessible
// children, just before they are listed. Until then nothing can know of the items, so a window
// that no screen reader reads never makes them; make should not announce them either.
void MakeItemsOnDemand(QWidget* dialog, std::function<void()> make);

// Makes every dialog list its items after its controls, and the items readable. Safe to call
// more than once; the application set-up calls it.
void InstallAccessibleItems();

} // namespace fw
