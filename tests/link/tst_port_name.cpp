// A port the user names: where it is opened, and whether it is a path at all, on either system.
#include "link/port_name.h"

#include <QtTest>

// Registering TPortNaming as a metatype is what lets the data function below use it as a column
// type and lets QFETCH read it back.
Q_DECLARE_METATYPE(TPortNaming)

class TestPortName : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a naming convention and the text a user typed, then the location the port is
    // opened at and whether the text counts as a system port name.
    void location_data()
    {
        QTest::addColumn<TPortNaming>("naming");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("systemName");

        const TPortNaming onUnix = TPortNaming::Unix;
        const TPortNaming onWindows = TPortNaming::Windows;
        // No Unix row expects a system name, so on Unix IsSystemPortName is false for every input
        // here, and only a name without a slash gets "/dev/" put in front.
        QTest::newRow("unix, bare name") << onUnix << "ttyACM0"
                                         << "/dev/ttyACM0" << false;
        QTest::newRow("unix, device path") << onUnix << "/dev/ttyACM0"
                                           << "/dev/ttyACM0" << false;
        QTest::newRow("unix, relative path") << onUnix << "sims/an"
                                             << "sims/an" << false;
        // A bare name on Unix is a device in /dev, whatever it looks like.
        QTest::newRow("unix, windows-like name") << onUnix << "COM7"
                                                 << "/dev/COM7" << false;
        // Empty input stays empty rather than becoming a bare "/dev/".
        QTest::newRow("unix, nothing") << onUnix << ""
                                       << "" << false;
        QTest::newRow("windows, COM7") << onWindows << "COM7"
                                       << "COM7" << true;
        QTest::newRow("windows, COM10") << onWindows << "COM10"
                                        << "COM10" << true;
        // The literal is \\.\COM7 once the C++ escapes are undone; on Windows it is taken
        // unchanged and counts as a system name.
        QTest::newRow("windows, device namespace") << onWindows << "\\\\.\\COM7"
                                                   << "\\\\.\\COM7" << true;
        // A Windows system name is not required to start with COM.
        QTest::newRow("windows, other driver's name") << onWindows << "CNCA0"
                                                      << "CNCA0" << true;
        // The namespace prefix with nothing after it is kept as typed but is not a system name.
        QTest::newRow("windows, namespace alone") << onWindows << "\\\\.\\"
                                                  << "\\\\.\\" << false;
        QTest::newRow("windows, drive path") << onWindows << "C:\\ports\\an"
                                             << "C:\\ports\\an" << false;
        QTest::newRow("windows, relative path") << onWindows << "ports/an"
                                                << "ports/an" << false;
        QTest::newRow("windows, nothing") << onWindows << ""
                                          << "" << false;
    }

    void location()
    {
        QFETCH(TPortNaming, naming);
        QFETCH(QString, port);
        QFETCH(QString, location);
        QFETCH(bool, systemName);

        // Both functions are checked against the same row, so a single input pins its location and
        // its kind together.
        QCOMPARE(PortLocation(port, naming), location);
        QCOMPARE(IsSystemPortName(port, naming), systemName);
    }
};

QTEST_APPLESS_MAIN(TestPortName)
#include "tst_port_name.moc"
