/*
 * Lists the serial ports that belong to the instrument. Each port the Qt serial layer reports is
 * kept only if its USB vendor and product identity matches the instrument's. That identity comes
 * from the port layer or, on Linux, from sysfs, found by walking up from the tty's device folder.
 * The extra ports stored by SetExtraPorts are then appended: system port names only while the port
 * layer lists them, and file paths only when they exist and do not resolve to a USB device already
 * listed. EnumPorts reads the extra list afresh on each call.
 */
#include "link/port_enum.h"

#include "link/port_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>

namespace
{

// Reads at most 16 bytes, trims whitespace and parses base 16, e.g. "abcd\n" gives 0xABCD; an
// unopenable file, non-hex text or a value above 0xFFFF gives nothing.
std::optional<quint16> readHexId(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const uint value = file.read(16).trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

bool isInstrument(const TUsbIdentity& id)
{
    return id.VendorId == InstrumentVendorId && id.ProductId == InstrumentProductId;
}

} // namespace

std::optional<TUsbIdentity> SysfsUsbIdentity(const QString& sysfsRoot, const QString& portName)
{
    // The name becomes part of a path; anything but a plain file name could leave the tree.
    if (portName.isEmpty() || portName.contains(QLatin1Char('/')) || portName == ".." ||
        portName == ".")
        return std::nullopt;
    // canonicalFilePath resolves links and returns empty for a missing path, so a missing root or
    // tty stops here.
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    QString folder =
        QFileInfo(sysfsRoot + "/class/tty/" + portName + "/device").canonicalFilePath();
    if (root.isEmpty() || folder.isEmpty())
        return std::nullopt;
    // Climbs one parent per pass and stops before reaching the root itself. The first folder
    // holding both id files decides the result, e.g. root/devices/a/b checks b, then a, then
    // root/devices.
    while (folder.startsWith(root + QLatin1Char('/'))) {
        const QDir dir(folder);
        if (dir.exists("idVendor") && dir.exists("idProduct")) {
            const auto vendor = readHexId(dir.filePath("idVendor"));
            const auto product = readHexId(dir.filePath("idProduct"));
            // An unreadable id file ends the search instead of trying higher folders.
            if (!vendor || !product)
                return std::nullopt;
            return TUsbIdentity{*vendor, *product};
        }
        folder = QFileInfo(folder).path();
    }
    return std::nullopt;
}

std::optional<QString> ListedPortName(const QString& name)
{
    const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : available) {
        // Matches either the short name or the full location, ignoring case, and returns the port
        // layer's own spelling.
        if (info.portName().compare(name, Qt::CaseInsensitive) == 0 ||
            info.systemLocation().compare(name, Qt::CaseInsensitive) == 0)
            return info.portName();
    }
    return std::nullopt;
}

std::optional<TUsbIdentity> TPortEnumerator::UsbIdentity(const QSerialPortInfo& info) const
{
    // Only both identifiers together count; one alone falls through to the next source.
    if (info.hasVendorIdentifier() && info.hasProductIdentifier())
        return TUsbIdentity{info.vendorIdentifier(), info.productIdentifier()};
#ifdef Q_OS_LINUX
    // Without a udev database (containers) the port layer does not know the identity.
    return SysfsUsbIdentity(m_sysfsRoot, info.portName());
#else
    return std::nullopt;
#endif
}

void TPortEnumerator::SetExtraPorts(const QStringList& paths)
{
    m_extraPorts.clear();
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        // Non-system names become absolute paths, so the duplicate checks in EnumPorts compare
        // like with like.
        m_extraPorts.append(IsSystemPortName(path) ? path : QFileInfo(path).absoluteFilePath());
    }
}

QStringList TPortEnumerator::EnumPorts() const
{
    QStringList ports;
    QSet<QString> usbDevices;
    const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : available) {
        // A device without a port name cannot be opened; it is passed over.
        if (info.portName().isEmpty())
            continue;
        const auto id = UsbIdentity(info);
        if (!id || !isInstrument(*id))
            continue;
        ports.append(info.portName());
        // The canonical device path is remembered so that an extra path reaching the same device
        // through a link is not added twice.
        usbDevices.insert(QFileInfo(info.systemLocation()).canonicalFilePath());
    }
    for (const QString& path : m_extraPorts) {
        if (IsSystemPortName(path)) {
            // A system name counts only while listed, and is skipped when it or its listed
            // spelling is already present, e.g. "com3" after "COM3" was found as an instrument
            // port.
            const auto listed = ListedPortName(path);
            if (listed && !ports.contains(*listed, Qt::CaseInsensitive) &&
                !ports.contains(path, Qt::CaseInsensitive))
                ports.append(path);
            continue;
        }
        const QFileInfo file(path);
        // exists() follows links, so a link whose target is gone does not count.
        if (!file.exists())
            continue;
        // A named port that is also a listed USB port would be listed twice.
        if (usbDevices.contains(file.canonicalFilePath()) || ports.contains(path))
            continue;
        ports.append(path);
    }
    // Instrument ports come first in port-layer order, then the extra ports in the order they were
    // given.
    return ports;
}
