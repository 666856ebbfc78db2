// kadrel_bench_memory: the main window in a process of its own, with an archive file on show
// or with nothing loaded; prints the process's peak and current resident memory in kB.
#include "app/general.h"
#include "app/record_tables_view.h"
#include "document/archive_session.h"
#include "bench/bench_support.h"
#include "document/prompts.h"
#include "link/kadrel_driver.h"
#include "link/kadrel_error.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace
{

// The time the event loop is pumped after the window is shown and the file opened, before memory
// is read.
constexpr int SettleMs = 300;

// Stands in for every dialog: questions get Yes, ask-or-cancel gets No, and file choosers return
// an empty name. Errors go to standard error.
class TSilentPrompts : public IPrompts
{
public:
    TAnswer Ask(const QString&) override { return Yes; }
    TAnswer AskOrCancel(const QString&) override { return No; }
    void ShowError(const QString& message) override
    {
        std::fprintf(stderr, "kadrel_bench_memory: %s\n", qPrintable(message));
    }
    QString ChooseOpenFile(const QString&, const QString&) override { return QString(); }
    QString ChooseSaveFile(const QString&, int&, const QString&, const QString&) override
    {
        return QString();
    }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument after the program's name is the archive to open. With none, the window is
    // measured with nothing loaded.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // The window's documents folder is a fresh temporary folder, removed on exit.
    QTemporaryDir documents;

    TStartupOptions options;
    options.prompts = std::make_shared<TSilentPrompts>();
    options.documentsFolder = documents.path();
    options.chooseLanguage = [] {
        return enUS;
    };
    {
        TMainForm window(options);
        window.LoadSettings();
        window.show();
        // Returns 1 when the offscreen window is never exposed.
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        window.Start();
        try {
            if (!arguments.isEmpty())
                window.Session().OpenFile(arguments.first());
        } catch (const KadrelError& error) {
            std::fprintf(stderr, "kadrel_bench_memory: %s\n", qPrintable(error.message()));
            return 1;
        }
        // Lets the window lay out and paint what it shows.
        window.grab();
        QElapsedTimer settle;
        settle.start();
        // Each processEvents call spends at most 50 ms, and the loop repeats until SettleMs has
        // passed.
        while (settle.elapsed() < SettleMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Prints peak and current resident size from the process's status, then the record table's
        // row count less one, since row 0 is not a record.
        std::printf("%lld %lld %d\n", kadrel::bench::ProcStatusKb(QStringLiteral("VmHWM")),
                    kadrel::bench::ProcStatusKb(QStringLiteral("VmRSS")),
                    window.Tables().BasicCells().RowCount() - 1);
    }
    return 0;
}
