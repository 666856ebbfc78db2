#include "cli/archive_report.h"

#include "cli/cli_common.h"

#include "app/report_commands.h"
#include "models/string_grid.h"

#include <QFileInfo>

namespace cli
{

std::unique_ptr<TReportLayout> wholeArchiveReport(IKadrel& driver, TLang lang, bool comments)
{
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    const TReportSource source{&driver, &basic, lang, comments};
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
