// How a port the user names is told apart from a file: on Unix every port is a device file,
// and a bare name such as ttyACM0 is one in /dev; on Windows a port is known by the system's
// name for it (COM7, or \\.\COM7 in full), which is never a file and never made into a path.
#pragma once

#include <QString>

enum class TPortNaming { Unix, Windows };

#ifdef Q_OS_WIN
constexpr TPortNaming HostPortNaming = TPortNaming::Windows;
#else
constexpr TPortNaming HostPortNaming = TPortNaming::Unix;
#endif

// True when `port` is a system's port name rather than a path: on Windows a name without any
// folder or drive (COM7, CNCA0) or one in the device namespace (\\.\COM7); on Unix never.
bool IsSystemPortName(const QString& port, TPortNaming naming = HostPortNaming);

// The port as it is opened and shown to the user: on Unix a bare name is taken from /dev and
// a path is kept; on Windows the name is kept as given.
QString PortLocation(const QString& port, TPortNaming naming = HostPortNaming);
