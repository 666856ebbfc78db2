// The choice of instrument: the instrument list fills from what the discovery finds, the
// first instrument found is chosen while no archive of a file is on show, and the list shows
// the instrument the session's records are connected to.
#pragma once

#include "link/port_assoc.h"

#include <QObject>

class TArchiveSession;
class TPortDiscovery;

// The instrument list as the chooser sees it: entries carrying their instrument, one of them
// selected or none. Selecting from here does not count as the user's choice.
class IInstrumentList
{
public:
    virtual ~IInstrumentList() = default;

    virtual int Count() const = 0;
    virtual TKadrelPortAssoc Assoc(int index) const = 0;
    virtual void Add(const TKadrelPortAssoc& instrument) = 0;
    // Removes the entry of `port`, if any; the selection stays on the same instrument, and
    // none is selected when it was that entry.
    virtual void RemovePort(const QString& port) = 0;
    virtual void Clear() = 0;
    // The selected entry, -1 for none.
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    virtual int IndexOfPort(const QString& port) const = 0;
    virtual bool DroppedDown() const = 0;
    virtual void DropDown() = 0;
};

class TInstrumentChooser : public QObject
{
    Q_OBJECT
public:
    TInstrumentChooser(TPortDiscovery& discovery, TArchiveSession& session, IInstrumentList& list,
                       QObject* parent = nullptr);

    // Start-up: lists every attached instrument and, unless a file is on show, chooses the
    // first one; the list opens when there is more than one port to choose from.
    void Scan();
    // The user chose the entry selected in the list.
    void UserChose();

private:
    void Appeared(const TKadrelPortAssoc& instrument);
    void Gone(const QString& port);
    void Choose(int index);
    // The list shows the entry of `port`, or none.
    void ShowInstrument(const QString& port);
    void OpenList();

    TPortDiscovery& m_discovery;
    TArchiveSession& m_session;
    IInstrumentList& m_list;
    bool m_scanning = false;
};
