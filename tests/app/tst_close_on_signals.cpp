// SIGINT and SIGTERM in the window program, delivered to this test process: they close its
// windows, and a window that refuses to close keeps them handled for the next signal.
#include "app/close_on_signals.h"

#include <QCloseEvent>
#include <QWidget>
#include <QtTest>

#include <csignal>

// A window that keeps itself open while asked to, as the main window does when the user
// cancels the question about changes not saved.
class TRefusingWindow : public QWidget
{
public:
    bool Refuse = false;
    int CloseEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++CloseEvents;
        event->setAccepted(!Refuse);
    }
};

class TestCloseOnSignals : public QObject
{
    Q_OBJECT

private slots:
    void closesWindowsButNotDialogs_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void closesWindowsButNotDialogs()
    {
        QFETCH(int, signalNumber);
        TRefusingWindow window;
        auto* dialog = new TRefusingWindow;
        dialog->setParent(&window, Qt::Dialog);
        window.show();
        dialog->show();
        TCloseOnSignals closer;

        QCOMPARE(::raise(signalNumber), 0);
        QTRY_VERIFY(closer.Received());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.CloseEvents, 1);
        QCOMPARE(dialog->CloseEvents, 0);
    }

    void refusedCloseKeepsSignalsHandled()
    {
        TRefusingWindow window;
        window.Refuse = true;
        window.show();
        TCloseOnSignals closer;

        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(window.CloseEvents, 1);
        QVERIFY(window.isVisible());
        QVERIFY(!closer.Received());

        // Without the handler given back, this signal would end the test program.
        window.Refuse = false;
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_VERIFY(closer.Received());
        QCOMPARE(window.CloseEvents, 2);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestCloseOnSignals)
#include "tst_close_on_signals.moc"
