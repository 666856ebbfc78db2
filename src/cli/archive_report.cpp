/*
 * Turns the export and print commands' options into a report of the whole archive. The add
 * functions register options before parsing, and reportStatisticsOf and reportHeaderOf read them
 * back afterwards. wholeArchiveReport builds a TReportSource over the driver's basic grid and
 * passes its rows from 1 on to PrepareRangeReport. requireNotInput keeps an output from landing on
 * one of the archives read. Every error leaves as a thrown Failure that carries its exit status,
 * so a caller goes on only when each step has succeeded.
 */
#include "cli/archive_report.h"

#include "cli/cli_common.h"

#include "document/settings_ini.h"
#include "document/settings_keys.h"
#include "models/kadrel_an.h"
#include "models/string_grid.h"
#include "report/report_source.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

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
    // --required alone has nothing to be counted against, so it is refused as a usage error before
    // any file is read rather than quietly ignored.
    if (parser.isSet("required") && !parser.isSet("statistics"))
        throw Failure{ExitUsage, QStringLiteral("--required needs --statistics")};
    return {parser.isSet("statistics"), parser.value("required")};
}

TRequired requiredOf(const QString& text, bool strengthClasses)
{
    // An empty result becomes a usage failure, and the message mentions classes only when
    // `strengthClasses` allows them.
    const std::optional<TRequired> required = ParseRequired(text, strengthClasses);
    if (!required)
        throw Failure{ExitUsage,
                      strengthClasses
                          ? QStringLiteral("--required must be a number or a class such as B 20")
                          : QStringLiteral("--required must be a number")};
    return *required;
}

std::unique_ptr<TReportLayout> wholeArchiveReport(IKadrel& driver, TLang lang, bool comments,
                                                  const TReportHeader& header,
                                                  const ReportStatisticsOptions& statistics)
{
    // The driver fills the grid. The range passed below starts at row 1 and ends at RowCount() -
    // 1, so a grid of 11 rows reports rows 1 through 10 and row 0 is left out.
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    TReportSource source{&driver, &basic, lang, comments, header, statistics.print};
    // Only an AN driver takes strength classes, so the dynamic_cast decides which texts requiredOf
    // accepts.
    if (!statistics.required.isEmpty())
        source.Required =
            requiredOf(statistics.required, dynamic_cast<TKadrelAN*>(&driver) != nullptr);
    QString status;
    // The callback keeps only the last text it is given. With no report, that text becomes the
    // failure message, or a generic one when there is none. When a report comes back with a text,
    // the text goes to standard error as one line, since simplified() folds its line breaks.
    std::unique_ptr<TReportLayout> report = PrepareRangeReport(
        source, {1, basic.RowCount() - 1}, [&status](const QString& text) { status = text; });
    if (!report)
        throw Failure{ExitBadInput,
                      status.isEmpty() ? QStringLiteral("this model has no report") : status};
    if (!status.isEmpty())
        std::fprintf(stderr, "kadrel-cli: %s\n", status.simplified().toUtf8().constData());
    return report;
}

void addHeaderOption(QCommandLineParser& parser)
{
    parser.addOption({"header",
                      "Reports: the report header, from the [ReportHeader] section of FILE, "
                      "written as the settings file keeps it.",
                      "FILE"});
}

TReportHeader reportHeaderOf(const QCommandLineParser& parser)
{
    if (!parser.isSet("header"))
        return {};
    const QString path = parser.value("header");
    TProfileFile file;
    if (!file.Load(path))
        throw Failure{ExitBadInput, QStringLiteral("cannot read the header file %1").arg(path)};
    if (!HasReportHeader(file))
        throw Failure{ExitBadInput, QStringLiteral("%1 has no [%2] section")
                                        .arg(path, QLatin1String(SettingsKeys::ReportHeader))};
    // The logo path is trimmed first. QDir::absoluteFilePath keeps an absolute path as written and
    // resolves a relative one against the header file's folder, so conf/h.ini naming logo.png
    // gives the full path of conf/logo.png.
    TReportHeader header = ReadReportHeader(file);
    // A logo named without a folder lies beside the header file.
    if (!header.LogoPath.trimmed().isEmpty())
        header.LogoPath = QFileInfo(path).dir().absoluteFilePath(header.LogoPath.trimmed());
    return header;
}

void requireNotInput(const QStringList& outputs, const QStringList& inputs)
{
    for (const QString& output : outputs) {
        const QFileInfo out(output);
        for (const QString& input : inputs) {
            // An output that does not exist yet is never compared, because canonicalFilePath is
            // empty for a missing file and two missing files would otherwise match. Canonical
            // paths also see through links and different spellings of one file.
            if (out.exists() && out.canonicalFilePath() == QFileInfo(input).canonicalFilePath())
                throw Failure{
                    ExitCannotWrite,
                    QStringLiteral("%1 is an input file; choose another --out").arg(output)};
        }
    }
}

} // namespace cli
