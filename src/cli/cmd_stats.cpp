// kadrel-cli stats: the statistics of archive files' records, as text or JSON.
#include "cli/archive_json.h"
#include "cli/archive_report.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/statistics_output.h"

#include "models/kadrel_model.h"
#include "models/statistics.h"
#include "models/statistics_text.h"

#include <QJsonDocument>

namespace cli
{

namespace
{

// A day written YYYY-MM-DD; a null date when the option is not given.
QDate dateOption(const QCommandLineParser& parser, const QString& name)
{
    // Without the option the date is null, and the --from/--to check in runStats passes over null
    // dates.
    if (!parser.isSet(name))
        return QDate();
    const QDate date = QDate::fromString(parser.value(name), Qt::ISODate);
    if (!date.isValid())
        throw Failure{ExitUsage,
                      QStringLiteral("--%1 must be a date written YYYY-MM-DD").arg(name)};
    return date;
}

} // namespace

// Each row becomes Caption TAB Value, with TAB Note added only when the note is not empty, for
// example "n\t12\n".
QString statisticsText(const TStatistics& stats, const QString& valuesTitle, TLang lang)
{
    QString text;
    for (const TStatRow& row : StatisticsRows(stats, valuesTitle, lang)) {
        text += row.Caption + u'\t' + row.Value;
        if (!row.Note.isEmpty())
            text += u'\t' + row.Note;
        text += u'\n';
    }
    return text;
}

// JSON reports the mean in the unit that meanUnit derives from the driver and the --unit choice.
// Text instead titles the values with the driver's MeanTitle.
void writeStatistics(const TStatistics& stats, TModelDriver& driver, TDimensionType unit,
                     TLang lang, bool json)
{
    if (json)
        writeOut(QString::fromUtf8(
            QJsonDocument(statisticsJson(stats, meanUnit(driver, unit))).toJson()));
    else
        writeOut(statisticsText(stats, driver.MeanTitle(), lang));
}

// Without --required there is no threshold. Otherwise strengthClasses tells requiredOf whether a
// class such as "B 20" is accepted besides a number.
std::optional<TRequired> requiredOption(const QCommandLineParser& parser, bool strengthClasses)
{
    if (!parser.isSet("required"))
        return std::nullopt;
    return requiredOf(parser.value("required"), strengthClasses);
}

int runStats(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the statistics of the records' main values (the mean strength, for model FX\n"
        "the mean force) in the unit of the record table: n, the records without a value\n"
        "(left out), mean, minimum and maximum with their records, range, standard\n"
        "deviation S (divisor n - 1) and coefficient of variation V, %; for model AN the\n"
        "class of the mean. The first file is opened, the others merged into it, duplicates\n"
        "removed. Text has one figure a line: caption, value and note separated by TAB.");
    parser.addPositionalArgument("files", "Archive files.", "FILE...");
    parser.addOption({"required",
                      "A required value in the unit of the record table, or for model AN a "
                      "strength class (\"B 20\"): the records below it are counted.",
                      "VALUE|CLASS"});
    parser.addOption({"from", "Only the records of this day and later (YYYY-MM-DD).", "DATE"});
    parser.addOption({"to", "Only the records of this day and earlier (YYYY-MM-DD).", "DATE"});
    parser.addOption({"json", "JSON with English keys instead of text."});
    addLanguageAndUnit(parser);
    parseOrFail(parser, arguments, 1, -1);
    const TLang lang = languageOf(parser);
    const TDimensionType unit = unitOf(parser);
    const QDate from = dateOption(parser, "from");
    const QDate to = dateOption(parser, "to");
    // The check applies only when both dates are given. The comparison is strict, so --from and
    // --to may name the same day.
    if (from.isValid() && to.isValid() && from > to)
        throw Failure{ExitUsage, QStringLiteral("--from is after --to")};

    const IKadrelPtr driver = openArchives(parser.positionalArguments(), lang, unit);
    // A reference dynamic_cast throws std::bad_cast if the merged driver is not a TModelDriver.
    auto& model = dynamic_cast<TModelDriver&>(*driver);
    // The sample comes first because --required can be parsed only once the sample says whether
    // strength classes apply.
    const TStatSample sample = StatSample(model, from, to);
    const TStatistics stats =
        ComputeStatistics(sample, requiredOption(parser, sample.StrengthClasses));
    writeStatistics(stats, model, unit, lang, parser.isSet("json"));
    return ExitOk;
}

} // namespace cli
