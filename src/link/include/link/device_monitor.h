// Tells when devices may have come or gone: WM_DEVICECHANGE on Windows; on Linux udev's tty
// events where udev runs; changes of /dev on other systems and where udev does not run. The
// folders of the ports the user named by path are always watched, so a link appearing or
// vanishing is a device change too.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <memory>

#ifdef Q_OS_WIN
class TDeviceChangeFilter;
#elif defined(Q_OS_LINUX)
class TUdevMonitor;
#endif

class TDeviceMonitor : public QObject
{
    Q_OBJECT
public:
    explicit TDeviceMonitor(QObject* parent = nullptr);
    ~TDeviceMonitor() override;

    // Starts listening to the system's device messages and watching the named ports.
    void Start();
    // The ports the user named; once started, watching follows the folders they and their
    // link targets are in.
    void SetWatchedPorts(const QStringList& paths);

signals:
    void deviceChanged();

private:
    void WatchFolders();

    QFileSystemWatcher m_folders;
    QStringList m_ports;
    // Nothing is watched before Start: a change seen earlier would reach a host that is not
    // ready for instruments yet.
    bool m_started = false;
    bool m_watchDev = false;
#ifdef Q_OS_WIN
    std::unique_ptr<TDeviceChangeFilter> m_windows;
#elif defined(Q_OS_LINUX)
    std::unique_ptr<TUdevMonitor> m_udev;
#endif
};
