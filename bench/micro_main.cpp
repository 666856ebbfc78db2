// kadrel_bench_micro: the steps inside the window's flows, one at a time, with Google
// Benchmark: the number formats, filling the record table, removing duplicates, copying the
// table, measuring its column widths, preparing the report and the statistics of a selection.
#include "app/fit_columns.h"
#include "bench/bench_support.h"
#include "models/driver_factory.h"
#include "models/kadrel_model.h"
#include "models/model_table.h"
#include "models/number_format.h"
#include "models/statistics.h"
#include "models/statistics_text.h"
#include "models/string_grid.h"
#include "models/table_text.h"
#include "report/report_source.h"
#include "report/text_widths.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <numeric>
#include <vector>

using namespace kadrel::bench;

namespace
{

constexpr int Records = 65535;

// Strength-like values as the instruments' floats give them.
std::vector<double> SampleValues()
{
    std::vector<double> values;
    for (int i = 0; i < 1024; ++i)
        values.push_back(double(float(0.37f + float(i) * 0.731f)));
    return values;
}

void FormatGeneralBench(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    // The index wraps modulo 1024, so successive iterations format different values.
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatGeneral(values[i++ % values.size()], 5));
}

void FormatFixed2Bench(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatFixed2(values[i++ % values.size()] / 100));
}

void FormatExp4Bench(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatExp4(values[i++ % values.size()]));
}

// Creates a driver and loads the archive the given number of times. The result of each load is not
// checked.
IKadrelPtr LoadedDriver(TKadrelType model, const QString& archive, int times = 1)
{
    IKadrelPtr driver = CreateModelDriver(model);
    for (int i = 0; i < times; ++i)
        driver->LoadFromFile(archive);
    return driver;
}

void UpdateBasicGridBench(benchmark::State& state, TKadrelType model, const QString& archive)
{
    const IKadrelPtr driver = LoadedDriver(model, archive);
    TStringGrid grid;
    for (auto _ : state)
        driver->UpdateBasicGrid(grid);
    // With 65535 items per iteration, the report shows records per second.
    state.SetItemsProcessed(state.iterations() * Records);
}

void RemoveDuplicatesBench(benchmark::State& state, TKadrelType model, const QString& archive)
{
    // The loading and the destruction of the driver are paused out of the timing, so only
    // RemoveDuplicates is measured. Each iteration gets a fresh driver loaded twice, because
    // removal changes the driver.
    for (auto _ : state) {
        state.PauseTiming();
        IKadrelPtr driver = LoadedDriver(model, archive, 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(driver->RemoveDuplicates());
        state.PauseTiming();
        driver.reset();
        state.ResumeTiming();
    }
}

void CopyTableBench(benchmark::State& state, TKadrelType model, const QString& archive)
{
    const IKadrelPtr driver = LoadedDriver(model, archive);
    TStringGrid grid;
    driver->UpdateBasicGrid(grid);
    // The grid is filled once. Each iteration copies rows 1 to RowCount() - 1.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CopyRowsWithDetails(*driver, grid, 1, grid.RowCount() - 1, QStringLiteral("Comment")));
}

// As the record table's columns are fitted in a new window: every text, or its digit
// pattern, measured once in the window's font.
void ColumnWidthsBench(benchmark::State& state, TKadrelType model, const QString& archive)
{
    const IKadrelPtr driver = LoadedDriver(model, archive);
    TStringGrid grid;
    driver->UpdateBasicGrid(grid);
    const QFontMetrics metrics(QApplication::font());
    for (auto _ : state) {
        // A new TTextWidths each iteration, so its measuring starts empty as in a new window.
        TTextWidths widths(
            [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
        benchmark::DoNotOptimize(ColumnTextWidths(
            grid, [&widths](const QString& text) { return int(widths.Width(text)); }));
    }
}

void PrepareReportBench(benchmark::State& state, TKadrelType model, const QString& archive,
                        bool withComments)
{
    const IKadrelPtr driver = LoadedDriver(model, archive);
    TStringGrid grid;
    driver->UpdateBasicGrid(grid);
    // The source holds pointers to the driver and the grid, both of which outlive the loop.
    const TReportSource source{driver.get(), &grid, enUS, withComments};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PrepareRangeReport(source, {1, grid.RowCount() - 1}, [](const QString&) {}));
}

// The statistics of a selection of every record: the sample of the selected rows, its figures
// against a required value, and their texts.
void StatisticsBench(benchmark::State& state, TKadrelType model, const QString& archive)
{
    const IKadrelPtr driver = LoadedDriver(model, archive);
    // The reference dynamic_cast throws std::bad_cast if the driver is not a TModelDriver.
    auto& records = dynamic_cast<TModelDriver&>(*driver);
    // Selects the indices 0 to RecCount() - 1.
    std::vector<int> selected(size_t(records.RecCount()));
    std::iota(selected.begin(), selected.end(), 0);
    // The figures are computed against a required value of 1.0.
    const std::optional<TRequired> required = TRequired{1.0, {}};
    for (auto _ : state) {
        const TStatistics stats = ComputeStatistics(StatSample(records, selected), required);
        benchmark::DoNotOptimize(StatisticsRows(stats, records.MeanTitle(), enUS));
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Removes the benchmark's own flags from argc and argv.
    benchmark::Initialize(&argc, argv);
    QTemporaryDir scratch;

    benchmark::RegisterBenchmark("FormatGeneral", FormatGeneralBench);
    benchmark::RegisterBenchmark("FormatFixed2", FormatFixed2Bench);
    benchmark::RegisterBenchmark("FormatExp4", FormatExp4Bench);
    for (TKadrelType model : BenchModels()) {
        const QString archive =
            QDir(scratch.path()).filePath(QStringLiteral("micro") + ModelInfo(model)->Extension);
        // One archive per model, with every 20th record commented, written before registration.
        // The scratch folder lives until main returns, so the files are there when the benchmarks
        // run.
        WriteBenchArchive(model, Records, archive, 20);
        const std::string code = ModelCode(model).toStdString();
        benchmark::RegisterBenchmark(("UpdateBasicGrid/" + code).c_str(), UpdateBasicGridBench,
                                     model, archive)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("RemoveDuplicates/" + code).c_str(), RemoveDuplicatesBench,
                                     model, archive)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CopyTable/" + code).c_str(), CopyTableBench, model, archive)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ColumnTextWidths/" + code).c_str(), ColumnWidthsBench, model,
                                     archive)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Statistics/" + code).c_str(), StatisticsBench, model,
                                     archive)
            ->Unit(benchmark::kMillisecond);
        // Each model's report is registered twice: without and with the comment column.
        for (const bool comments : {false, true})
            benchmark::RegisterBenchmark(
                ("PrepareReport/" + code + (comments ? "/comments" : "")).c_str(),
                PrepareReportBench, model, archive, comments)
                ->Unit(benchmark::kMillisecond);
    }
    // Runs the registered benchmarks that match any --benchmark_filter.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
