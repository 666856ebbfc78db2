#include "cli/archive_report.h"

#include "cli/cli_common.h"

#include "app/report_commands.h"
#include "app/settings_ini.h"
#include "app/settings_keys.h"
#include "models/string_grid.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace cli
{

std::unique_ptr<TReportLayout> wholeArchiveReport(IKadrel& driver, TLang lang, bool comments,
                                                  const TReportHeader& header)
{
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    const TReportSource source{&driver, &basic, lang, comments, header};
    QString status;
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
            if (out.exists() && out.canonicalFilePath() == QFileInfo(input).canonicalFilePath())
                throw Failure{
                    ExitCannotWrite,
                    QStringLiteral("%1 is an input file; choose another --out").arg(output)};
        }
    }
}

} // namespace cli
