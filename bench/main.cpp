// kadrel_bench: the program's speed and size at an instrument's full archive of 65535 records,
// printed as a table with the machine it ran on.
#include "bench/bench_process.h"
#include "bench/bench_read.h"
#include "bench/bench_support.h"
#include "bench/bench_table.h"
#include "bench/bench_window.h"

#include "exports/archive_workbook.h"
#include "models/driver_factory.h"
#include "models/model_table.h"
#include "models/whole_file.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>

using namespace kadrel::bench;

namespace
{

// A quiet NaN, used as the target of a row whose measure has no target; it compares unequal to
// every number, itself included.
constexpr double NoTarget = std::numeric_limits<double>::quiet_NaN();
// Every 20th record of the archive files carries a comment of its own.
constexpr int CommentEvery = 20;

// The parts in one fixed list, built on the first call and kept for the process's life, so the
// returned reference stays valid. The help text's default and the check of --parts both use it.
const QStringList& AllParts()
{
    static const QStringList parts = {QStringLiteral("read"),   QStringLiteral("window"),
                                      QStringLiteral("report"), QStringLiteral("export"),
                                      QStringLiteral("memory"), QStringLiteral("program")};
    return parts;
}

// The values a run uses before the command line is read. The --quick form TOptions{1000, 50, 1, 1}
// sets only the first four members, so Parts and Models keep their initializers.
struct TOptions {
    int Records = 65535;
    int PacedRecords = 2000;
    int Runs = 3;
    // A double, but it is only ever set from a whole number of seconds, because ParseOptions reads
    // it through the int parser.
    double IdleSeconds = 10;
    QStringList Parts = AllParts();
    std::vector<TKadrelType> Models = BenchModels();
};

// Writes the message to standard error with the program's name and ends the process with status 1.
// It serves both for bad options and for a measure that cannot go on.
[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "kadrel_bench: %s\n", qPrintable(message));
    std::exit(1);
}

// QCommandLineParser::process handles --help and unknown options itself and ends the process
// there. The numbers below take their defaults from TOptions and not from the defaults given to
// addOptions, because they are read only when isSet is true.
TOptions ParseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures reading, opening, merging, switching, copying, reporting, exporting, memory, "
        "start-up and idle processor use at full archive size, and prints a table."));
    parser.addHelpOption();
    parser.addOptions({
        {"records", "Records of every archive (default 65535).", "count", "65535"},
        {"paced-records", "Records of the reads at the wire's pace (default 2000).", "count",
         "2000"},
        {"runs", "Runs of every measure (default 3).", "count", "3"},
        {"idle-seconds", "How long the idle program is watched (default 10).", "seconds", "10"},
        {"parts",
         "The measures to run, of read, window, report, export, memory and program (default all).",
         "list", AllParts().join(u',')},
        {"models", "The models to measure, of AN, TL, EG and FX (default all).", "list",
         "AN,TL,EG,FX"},
        {"quick", "A short run that only shows that every measure still works: 1000 records, "
                  "50 at the wire's pace, one run, 1 s idle."},
    });
    parser.process(app);
    TOptions options;
    // --quick only sets the starting values, and explicit options still win. For example, "--quick
    // --runs 5" gives 1000 records, 50 paced records, 5 runs and 1 s idle.
    if (parser.isSet("quick"))
        options = TOptions{1000, 50, 1, 1};
    // Returns the fallback when the option is absent. Otherwise the text must parse as an int
    // within [low, high], or the program ends. "--runs 0" ends with "--runs takes 1 to 100", and
    // "--records abc" ends because toInt clears ok.
    const auto number = [&](const char* name, int fallback, int low, int high) {
        if (!parser.isSet(QString::fromLatin1(name)))
            return fallback;
        bool ok = false;
        const int value = parser.value(QString::fromLatin1(name)).toInt(&ok);
        if (!ok || value < low || value > high)
            Fail(QStringLiteral("--%1 takes %2 to %3").arg(QLatin1String(name)).arg(low).arg(high));
        return value;
    };
    // At least 2 records, and at most 65535, the instrument's full archive.
    options.Records = number("records", options.Records, 2, 65535);
    options.PacedRecords = number("paced-records", options.PacedRecords, 2, 65535);
    options.Runs = number("runs", options.Runs, 1, 100);
    // The current value is truncated to int as the fallback; the default of 10 passes through
    // unchanged.
    options.IdleSeconds = number("idle-seconds", int(options.IdleSeconds), 1, 600);
    // parser.value returns the option's default list when --parts is absent, so this always
    // replaces the initializer. The text is lowered and empty items are skipped: "Read,,WINDOW"
    // gives read and window. An empty list runs no measure.
    options.Parts = parser.value("parts").toLower().split(u',', Qt::SkipEmptyParts);
    for (const QString& part : options.Parts)
        if (!AllParts().contains(part))
            Fail(QStringLiteral("unknown part %1").arg(part));
    // The list is rebuilt from the option's text, which defaults to all four codes. Codes match
    // case-insensitively, and repeats are kept, so "AN,an" measures AN twice.
    options.Models.clear();
    for (const QString& code : parser.value("models").split(u',', Qt::SkipEmptyParts)) {
        const auto found =
            std::find_if(BenchModels().begin(), BenchModels().end(), [&](TKadrelType model) {
                return ModelCode(model).compare(code, Qt::CaseInsensitive) == 0;
            });
        if (found == BenchModels().end())
            Fail(QStringLiteral("unknown model %1").arg(code));
        options.Models.push_back(*found);
    }
    return options;
}

// Progress goes to standard error, so standard output carries only the machine lines and the final
// table.
void Progress(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Makes two groups of rows per model: reads as fast as the simulator answers, then reads at the
// wire's pace. A failed read adds no figure to its row but is still reported on standard error.
void MeasureReads(const TOptions& options, TResultTable& table)
{
    for (TKadrelType model : options.Models) {
        TTableRow& row =
            table.Add(QStringLiteral("Read %1 records, 10 a page, no pacing").arg(options.Records),
                      ModelCode(model), QStringLiteral("rec/s"), TBetter::Higher, 100000, 0);
        // The program's own share of a read, apart from the line's and the simulator's.
        TTableRow& cpu =
            table.Add(QStringLiteral("Read, no pacing: the program's processor "
                                     "time per page"),
                      ModelCode(model), QStringLiteral("µs"), TBetter::Lower, NoTarget, 0);
        for (int run = 0; run < options.Runs; ++run) {
            const TReadFigures read = ReadArchiveFromSimulator(model, options.Records, false);
            if (read.Ok) {
                // Records per second of wall time.
                row.Runs.Add(read.Records / read.Seconds);
                // A page is 10 records, so the program's processor time is divided by Records / 10
                // pages. For example, 65535 records and 0.5 s give 6553.5 pages and 0.5e6 / 6553.5
                // ≈ 76.3 µs a page.
                cpu.Runs.Add(read.ProgramCpuSeconds * 1e6 / (read.Records / 10.0));
            }
            Progress(QStringLiteral("read %1: %2 records in %3 s")
                         .arg(ModelCode(model))
                         .arg(read.Records)
                         .arg(read.Seconds));
        }
    }
    // Here the figure is real time over the time the bytes alone need on the wire, with 1.02 as
    // the target. For example, 2.0 s against 1.96 s of wire time gives about 1.020.
    for (TKadrelType model : options.Models) {
        TTableRow& row =
            table.Add(QStringLiteral("Read %1 records at 115200 baud, time / wire time")
                          .arg(options.PacedRecords),
                      ModelCode(model), QString(), TBetter::Lower, 1.02, 3);
        for (int run = 0; run < options.Runs; ++run) {
            const TReadFigures read = ReadArchiveFromSimulator(model, options.PacedRecords, true);
            // A wire time of zero would make the ratio infinite, so such a run adds nothing.
            if (read.Ok && read.WireSeconds > 0)
                row.Runs.Add(read.Seconds / read.WireSeconds);
            Progress(QStringLiteral("paced read %1: %2 s, wire %3 s")
                         .arg(ModelCode(model))
                         .arg(read.Seconds)
                         .arg(read.WireSeconds));
        }
    }
}

// The rows of one model's window flows; null where the part is not measured.
struct TWindowRows {
    // Record checks only Open for the table group and only Pdf for the report group. This works
    // because AddTables and AddReport each set their whole group together.
    TTableRow* Open = nullptr;
    TTableRow* Merge = nullptr;
    TTableRow* Unit = nullptr;
    TTableRow* Language = nullptr;
    TTableRow* Copy = nullptr;
    TTableRow* Statistics = nullptr;
    TTableRow* Preview = nullptr;
    TTableRow* Pdf = nullptr;
    TTableRow* Stall = nullptr;

    // Adds the six table-flow rows of one model. Their names carry the record count, so runs with
    // different --records give different rows.
    void AddTables(TResultTable& table, const QString& code, int records)
    {
        Open =
            &table.Add(QStringLiteral("Open a file of %1 records to the first paint").arg(records),
                       code, QStringLiteral("ms"), TBetter::Lower, 400, 0);
        Merge = &table.Add(QStringLiteral("Merge the same file again (%1 duplicates)").arg(records),
                           code, QStringLiteral("ms"), TBetter::Lower, 200, 0);
        Unit = &table.Add(QStringLiteral("Switch units, tables rebuilt"), code,
                          QStringLiteral("ms"), TBetter::Lower, 300, 0);
        Language = &table.Add(QStringLiteral("Switch language, tables rebuilt"), code,
                              QStringLiteral("ms"), TBetter::Lower, 300, 0);
        Copy = &table.Add(QStringLiteral("Copy table, all records"), code, QStringLiteral("ms"),
                          TBetter::Lower, 300, 0);
        Statistics =
            &table.Add(QStringLiteral("Statistics pane: %1 records selected, to the charts' paint")
                           .arg(records),
                       code, QStringLiteral("ms"), TBetter::Lower, 50, 0);
    }

    // The kind is appended to each name: empty for the plain report, " with comments" for the
    // commented one. This keeps the two reports of the same model in separate rows.
    void AddReport(TResultTable& table, const QString& code, const QString& kind)
    {
        Preview = &table.Add(QStringLiteral("Print%1: the preview's first page").arg(kind), code,
                             QStringLiteral("ms"), TBetter::Lower, 1000, 0);
        Pdf = &table.Add(QStringLiteral("Whole-archive report%1 to PDF").arg(kind), code,
                         QStringLiteral("s"), TBetter::Lower, 20, 1);
        Stall = &table.Add(QStringLiteral("PDF export%1: longest wait of the event loop").arg(kind),
                           code, QStringLiteral("ms"), TBetter::Lower, 100, 0);
    }

    // Converts seconds to milliseconds for every row in ms. The PDF row stays in seconds to match
    // its unit. Each Note is overwritten, so it shows the last successful run.
    void Record(const TWindowFigures& figures)
    {
        if (Open) {
            Open->Runs.Add(figures.OpenSeconds * 1000);
            Merge->Runs.Add(figures.MergeSeconds * 1000);
            Merge->Note = QStringLiteral("%1 removed").arg(figures.MergeDuplicates);
            Unit->Runs.Add(figures.UnitSeconds * 1000);
            Language->Runs.Add(figures.LanguageSeconds * 1000);
            Copy->Runs.Add(figures.CopySeconds * 1000);
            Copy->Note = QStringLiteral("%1 characters").arg(figures.CopyChars);
            Statistics->Runs.Add(figures.StatisticsSeconds * 1000);
        }
        if (Pdf) {
            Preview->Runs.Add(figures.PreviewSeconds * 1000);
            Pdf->Runs.Add(figures.PdfSeconds);
            Pdf->Note = QStringLiteral("%1 pages, progress %2")
                            .arg(figures.ReportPages)
                            .arg(figures.PdfProgressShown ? QStringLiteral("shown")
                                                          : QStringLiteral("not shown"));
            Stall->Runs.Add(figures.PdfLongestStallSeconds * 1000);
        }
    }
};

// Runs the window's flows the given number of times on the same archive. A failed run is reported
// and skipped, so its rows receive fewer figures than --runs.
void RunWindow(const QString& code, const QString& archive, TReportRun report, int runs,
               const QString& scratch, TWindowRows& rows)
{
    for (int run = 0; run < runs; ++run) {
        const TWindowFigures figures = RunWindowFlows(archive, report, scratch);
        if (!figures.Ok) {
            Progress(QStringLiteral("window %1: %2").arg(code, figures.Failure));
            continue;
        }
        rows.Record(figures);
        Progress(QStringLiteral("window %1: open %2 s, merge %3 s, PDF %4 s")
                     .arg(code)
                     .arg(figures.OpenSeconds)
                     .arg(figures.MergeSeconds)
                     .arg(figures.PdfSeconds));
    }
}

// The window and report parts share one run of the flows per model. When only report is asked for,
// the table rows stay null and those timings are dropped. When only window is asked for, the flows
// run with TReportRun::None.
void MeasureWindow(const TOptions& options, const QString& scratch, TResultTable& table)
{
    const bool tables = options.Parts.contains(QStringLiteral("window"));
    const bool report = options.Parts.contains(QStringLiteral("report"));
    for (TKadrelType model : options.Models) {
        const QString code = ModelCode(model);
        const QString archive =
            QDir(scratch).filePath(QStringLiteral("archive") + ModelInfo(model)->Extension);
        // A fresh archive per model, with every CommentEvery-th record commented, written before
        // any run reads it.
        WriteBenchArchive(model, options.Records, archive, CommentEvery);
        TWindowRows rows;
        if (tables)
            rows.AddTables(table, code, options.Records);
        if (report)
            rows.AddReport(table, code, QString());
        RunWindow(code, archive, report ? TReportRun::Plain : TReportRun::None, options.Runs,
                  scratch, rows);
        // The comment column wraps its texts: the costliest report, shown for one model.
        if (report && model == options.Models.front()) {
            TWindowRows commented;
            commented.AddReport(table, code, QStringLiteral(" with comments"));
            RunWindow(code, archive, TReportRun::WithComments, options.Runs, scratch, commented);
        }
    }
}

// The archive on show written as an Excel workbook, as the window's command writes it.
void MeasureWorkbook(const TOptions& options, const QString& scratch, TResultTable& table)
{
    // The driver loads the archive once, outside the timing. Each run then times both building the
    // workbook and writing it to the same file, which is overwritten.
    for (TKadrelType model : options.Models) {
        const QString code = ModelCode(model);
        const QString archive =
            QDir(scratch).filePath(QStringLiteral("workbook") + ModelInfo(model)->Extension);
        WriteBenchArchive(model, options.Records, archive, CommentEvery);
        const IKadrelPtr driver = CreateModelDriver(model);
        driver->SetLang(enUS);
        if (!driver->LoadFromFile(archive))
            Fail(QStringLiteral("%1 does not load").arg(archive));
        TTableRow& row =
            table.Add(QStringLiteral("Excel workbook of %1 records written").arg(options.Records),
                      code, QStringLiteral("s"), TBetter::Lower, 5, 1);
        const QString out = QDir(scratch).filePath(QStringLiteral("records.xlsx"));
        for (int run = 0; run < options.Runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const TWholeFileWrite written = WriteWholeFile(out, ArchiveWorkbook(*driver, {}));
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            // A workbook that cannot be written ends the whole program instead of leaving a gap in
            // the row.
            if (!written)
                Fail(QStringLiteral("%1 not written: %2").arg(out, written.Reason));
            row.Runs.Add(seconds);
            // The size is in decimal megabytes with one decimal: 3456789 bytes shows as "3.5 MB".
            // The note reflects the last run's file.
            row.Note = QStringLiteral("%1 MB").arg(double(QFileInfo(out).size()) / 1e6, 0, 'f', 1);
            Progress(QStringLiteral("workbook %1: %2 s").arg(code).arg(seconds));
        }
    }
}

// Measures only the AN model. Each run starts two windows: one with the archive on show and one
// with nothing loaded.
void MeasureMemory(const TOptions& options, const QString& scratch, TResultTable& table)
{
    const QString archive = QDir(scratch).filePath(QStringLiteral("memory.kadrel1an"));
    WriteBenchArchive(devAN, options.Records, archive, CommentEvery);
    auto& loaded =
        table.Add(QStringLiteral("Peak resident memory, %1 records on show").arg(options.Records),
                  QStringLiteral("AN"), QStringLiteral("MB"), TBetter::Lower, 150, 1);
    auto& empty = table.Add(QStringLiteral("Peak resident memory, nothing loaded"), QString(),
                            QStringLiteral("MB"), TBetter::Lower, NoTarget, 1);
    for (int run = 0; run < options.Runs; ++run) {
        const TMemoryFigures withArchive = MeasureWindowMemory(archive);
        // The figure counts only when the window shows every record, so a partly loaded archive
        // adds nothing.
        if (withArchive.Ok && withArchive.Rows == options.Records)
            loaded.Runs.Add(double(withArchive.PeakKb) / 1024);
        const TMemoryFigures without = MeasureWindowMemory(QString());
        if (without.Ok)
            empty.Runs.Add(double(without.PeakKb) / 1024);
    }
}

// Each run gets a folder of its own, program0, program1 and so on, so runs share no files. Failed
// runs are reported and skipped.
void MeasureProgram(const TOptions& options, const QString& scratch, TResultTable& table)
{
    auto& startup = table.Add(QStringLiteral("Start-up to the window shown"), QString(),
                              QStringLiteral("ms"), TBetter::Lower, 500, 0);
    auto& idle = table.Add(QStringLiteral("Processor use while idle, two instruments attached"),
                           QString(), QStringLiteral("%"), TBetter::Lower, 1, 2);
    for (int run = 0; run < options.Runs; ++run) {
        const TProgramFigures figures = RunProgramIdle(
            QDir(scratch).filePath(QStringLiteral("program%1").arg(run)), options.IdleSeconds);
        if (!figures.Ok) {
            Progress(QStringLiteral("program: ") + figures.Failure);
            continue;
        }
        startup.Runs.Add(figures.StartupSeconds * 1000);
        idle.Runs.Add(figures.IdleCpuPercent);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Windows are measured without a display, the same on every machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before the options are parsed and before any window is made.
    QApplication app(argc, argv);
    const TOptions options = ParseOptions(app);
    // The scratch folder and every archive in it are removed when main returns.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "kadrel_bench: no temporary folder\n");
        return 1;
    }

    // The load averages and processor ticks are taken before the first measure and again after the
    // last, so the printed figures cover the whole run.
    const QString loadBefore = LoadAverages();
    const TMachineTicks ticksBefore = MachineTicks();
    TResultTable table;
    // The parts run in this fixed order whatever order --parts gives. Both window and report lead
    // to MeasureWindow.
    if (options.Parts.contains(QStringLiteral("read")))
        MeasureReads(options, table);
    if (options.Parts.contains(QStringLiteral("window")) ||
        options.Parts.contains(QStringLiteral("report")))
        MeasureWindow(options, scratch.path(), table);
    if (options.Parts.contains(QStringLiteral("export")))
        MeasureWorkbook(options, scratch.path(), table);
    if (options.Parts.contains(QStringLiteral("memory")))
        MeasureMemory(options, scratch.path(), table);
    if (options.Parts.contains(QStringLiteral("program")))
        MeasureProgram(options, scratch.path(), table);

    const TMachineTicks ticksAfter = MachineTicks();
    // The tick difference is clamped to at least 1, so an unchanged counter cannot divide by zero.
    // With 10000 ticks in all and 150 stolen, the line shows 1.5 %.
    const qint64 total = std::max<qint64>(1, ticksAfter.Total - ticksBefore.Total);
    std::printf("Machine: %s\nLoad average (1, 5, 15 min): %s before, %s after; processor "
                "time stolen by the host of the virtual machine: %.1f %%\n"
                "Runs: %d of every measure (best and spread shown)\n\n%s",
                qPrintable(MachineDescription()), qPrintable(loadBefore),
                qPrintable(LoadAverages()),
                100.0 * double(ticksAfter.Stolen - ticksBefore.Stolen) / double(total),
                options.Runs, qPrintable(table.Markdown()));
    // The exit status is 0 only when the table reports every row as measured.
    return table.AllMeasured() ? 0 : 1;
}
