#include "cli/archive_report.h"

#include "cli/cli_common.h"

#include "app/report_commands.h"
#include "models/kadrel_an.h"
#include "models/string_grid.h"

#include <QFileInfo>

namespace cli
{

void addReportStatistics(QCommandLineParser& parser)
{
    parser.addOption({"statistics", "Reports: end with the statistics of the records."});
    parser.addOption({"required",
                      "With --statistics: a required value in the unit of the record table, or "
                      "for model AN a strength class (\"B 20\"): the records below it are "
                      "counted.",
                      "VALUE|CLASS"});
}

ReportStatisticsOptions reportStatisticsOf(const QCommandLineParser& parser)
{
    if (parser.isSet("required") && !parser.isSet("statistics"))
        throw Failure{ExitUsage, QStringLiteral("--required needs --statistics")};
    return {parser.isSet("statistics"), parser.value("required")};
}

TRequired requiredOf(const QString& text, bool strengthClasses)
{
    const std::optional<TRequired> required = ParseRequired(text, strengthClasses);
    if (!required)
        throw Failure{ExitUsage,
                      strengthClasses
                          ? QStringLiteral("--required must be a number or a class such as B 20")
                          : QStringLiteral("--required must be a number")};
    return *required;
}

std::unique_ptr<TReportLayout> wholeArchiveReport(IKadrel& driver, TLang lang, bool comments,
                                                  const ReportStatisticsOptions& statistics)
{
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    TReportSource source{&driver, &basic, lang, comments, statistics.print};
    if (!statistics.required.isEmpty())
        source.Required =
            requiredOf(statistics.required, dynamic_cast<TKadrelAN*>(&driver) != nullptr);
    QString status;
    std::unique_ptr<TReportLayout> report = PrepareRangeReport(
        source, {1, basic.RowCount() - 1}, [&status](const QString& text) { status = text; });
    if (!report)
        throw Failure{ExitBadInput,
                      status.isEmpty() ? QStringLiteral("this model has no report") : status};
    return report;
}

void requireNotInput(const QStringList& outputs, const QStringList& inputs)
{
    for (const QString& output : outputs) {
        const QFileInfo out(output);
        for (const QString& input : inputs) {
            if (out.exists() && out.canonicalFilePath() == QFileInfo(input).canonicalFilePath())
                throw Failure{
                    ExitCannotWrite,
                    QStringLiteral("%1 is an input file; choose another --out").arg(output)};
        }
    }
}

} // namespace cli
