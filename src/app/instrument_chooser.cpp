#include "app/instrument_chooser.h"

#include "document/archive_session.h"
#include "link/discovery.h"

TInstrumentChooser::TInstrumentChooser(TPortDiscovery& discovery, TArchiveSession& session,
                                       IInstrumentList& list, QObject* parent)
    : QObject(parent), m_discovery(discovery), m_session(session), m_list(list)
{
    connect(&discovery, &TPortDiscovery::instrumentAppeared, this, &TInstrumentChooser::Appeared);
    connect(&discovery, &TPortDiscovery::instrumentGone, this, &TInstrumentChooser::Gone);
    connect(&session, &TArchiveSession::instrumentChanged, this,
            &TInstrumentChooser::ShowInstrument);
}

void TInstrumentChooser::Scan()
{
    m_list.Clear();
    m_scanning = true;
    const int ports = m_discovery.ScanPorts();
    m_scanning = false;
    if (ports == 0 || m_session.IsLoadTypeFile())
        return;
    if (m_list.Count() > 0)
        Choose(0);
    if (ports > 1)
        OpenList();
}

void TInstrumentChooser::Appeared(const TKadrelPortAssoc& instrument)
{
    // A port that answers now replaces its entry from when it did not.
    m_list.RemovePort(instrument.Port);
    m_list.Add(instrument);
    if (m_scanning)
        return;
    // The first entry, not necessarily the new one, while nothing is chosen.
    if (m_list.ItemIndex() < 0 && !m_session.IsLoadTypeFile())
        Choose(0);
    if (m_list.Count() > 1)
        OpenList();
}

void TInstrumentChooser::Gone(const QString& port)
{
    m_list.RemovePort(port);
    if (m_session.InstrumentGone(port) && m_list.Count() > 0)
        OpenList();
}

void TInstrumentChooser::UserChose()
{
    Choose(m_list.ItemIndex());
}

void TInstrumentChooser::Choose(int index)
{
    if (index < 0)
        return;
    m_list.SetItemIndex(index);
    // The entry of a port that did not answer has no name, and nothing to choose.
    if (m_list.Assoc(index).Name.isEmpty())
        return;
    // Questions asked on the way run the event loop; device changes wait until they end.
    const TPortDiscovery::THold hold(m_discovery);
    m_session.ChooseInstrument(m_list.Assoc(index));
}

void TInstrumentChooser::ShowInstrument(const QString& port)
{
    m_list.SetItemIndex(port.isEmpty() ? -1 : m_list.IndexOfPort(port));
}

void TInstrumentChooser::OpenList()
{
    if (!m_list.DroppedDown())
        m_list.DropDown();
}
