/*
 * A read-only combo box of instruments, each item carrying its port association as item data.
 * Adding, removing, clearing and selecting are done with signals blocked, so only a user's
 * activation emits chosen. Items are found by port with a linear scan.
 */
#include "app/dev_select_box.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

TDevSelectBox::TDevSelectBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName("sDevSelectBox");
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMinimumContentsLength(20);
    connect(this, &QComboBox::activated, this, &TDevSelectBox::chosen);
}

TKadrelPortAssoc TDevSelectBox::Assoc(int index) const
{
    return itemData(index).value<TKadrelPortAssoc>();
}

void TDevSelectBox::Add(const TKadrelPortAssoc& instrument)
{
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    addItem(instrument.Name, QVariant::fromValue(instrument));
    // Adding keeps the selection where it was, including -1 on a box that was empty.
    setCurrentIndex(selected);
}

void TDevSelectBox::RemovePort(const QString& port)
{
    const int index = IndexOfPort(port);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    removeItem(index);
    // Removing the selected item leaves nothing selected. A selection below the removed item moves
    // up by one: selected 3 with 1 removed gives 2.
    if (selected == index)
        setCurrentIndex(-1);
    else
        setCurrentIndex(selected > index ? selected - 1 : selected);
}

void TDevSelectBox::Clear()
{
    const QSignalBlocker blocker(this);
    clear();
}

void TDevSelectBox::SetItemIndex(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

int TDevSelectBox::IndexOfPort(const QString& port) const
{
    for (int i = 0; i < count(); ++i) {
        if (Assoc(i).Port == port)
            return i;
    }
    return -1;
}

bool TDevSelectBox::DroppedDown() const
{
    return view() && view()->isVisible();
}
