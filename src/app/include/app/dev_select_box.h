// The instrument list of the toolbar: a drop-down list whose entries carry their
// instrument's port, name and type. Only the user's choice reports a change.
#pragma once

#include "app/instrument_chooser.h"

#include <QComboBox>

class TDevSelectBox : public QComboBox, public IInstrumentList
{
    Q_OBJECT
public:
    explicit TDevSelectBox(QWidget* parent = nullptr);

    int Count() const override { return count(); }
    TKadrelPortAssoc Assoc(int index) const override;
    void Add(const TKadrelPortAssoc& instrument) override;
    void RemovePort(const QString& port) override;
    void Clear() override;
    int ItemIndex() const override { return currentIndex(); }
    void SetItemIndex(int index) override;
    int IndexOfPort(const QString& port) const override;
    bool DroppedDown() const override;
    void DropDown() override { showPopup(); }

signals:
    // The user chose an entry (also the one already selected).
    void chosen();
};
