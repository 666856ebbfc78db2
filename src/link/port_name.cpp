/*
 * Classifies and locates port names: under Windows naming a name is a bare device name or a
 * device-namespace path, and otherwise a name without a slash gets a /dev/ prefix.
 */
#include "link/port_name.h"

namespace
{

const QString WindowsDeviceNamespace = QStringLiteral("\\\\.\\");

} // namespace

bool IsSystemPortName(const QString& port, TPortNaming naming)
{
    if (naming != TPortNaming::Windows || port.isEmpty())
        return false;
    if (port.startsWith(WindowsDeviceNamespace))
        return port.size() > WindowsDeviceNamespace.size();
    return !port.contains(u'/') && !port.contains(u'\\') && !port.contains(u':');
}

QString PortLocation(const QString& port, TPortNaming naming)
{
    if (naming == TPortNaming::Windows || port.isEmpty() || port.contains(u'/'))
        return port;
    return QStringLiteral("/dev/") + port;
}
