/*
 * Turns the library options into an opened library and a record filter. addLibraryOption and
 * addFilterOptions declare the options, and openLibrary and filterOf read them back, so they need
 * a parser that has parsed with those options. Malformed values throw Failure with ExitUsage.
 * singleModel asks the library which models a filter matches and demands exactly one.
 */
#include "cli/library_options.h"

#include "cli/cli_common.h"

#include "library/library_error.h"
#include "models/model_table.h"

namespace cli
{

namespace
{

// A date alone stands for its first minute (--from) or its last (--until).
QDateTime dateTimeOf(const QString& text, const QString& option, bool endOfDay)
{
    // Text without 'T' is always treated as a date alone, even if it parses as a date-time, so it
    // gets the start- or end-of-day time below.
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (at.isValid() && text.contains(u'T'))
        return at;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw Failure{ExitUsage, QStringLiteral("--%1 must be a date (2024-06-30) or a date and "
                                                "time (2024-06-30T14:05)")
                                     .arg(option)};
    // For example, "2024-06-30" becomes 2024-06-30T00:00 for --from and 2024-06-30T23:59 for
    // --until.
    return QDateTime(date, endOfDay ? QTime(23, 59) : QTime(0, 0));
}

TKadrelType modelOfCode(const QString& code)
{
    // The scan covers types devAN through devEG and skips models whose RecordSize is 0. The match
    // ignores case, so "fx" finds FX.
    for (int type = devAN; type <= devEG; ++type) {
        const TModelInfo* model = ModelInfo(type);
        if (model && model->RecordSize > 0 &&
            code.compare(QLatin1String(model->Code), Qt::CaseInsensitive) == 0)
            return model->Type;
    }
    throw Failure{ExitUsage, QStringLiteral("--model must be AN, TL, EG or FX")};
}

} // namespace

void addLibraryOption(QCommandLineParser& parser)
{
    parser.addOption({"library",
                      "The library: sqlite:PATH or postgres:CONNINFO (libpq's key=value form; "
                      "the password from ~/.pgpass or a service file). Default: Library.sqlite "
                      "in the settings folder.",
                      "LIBRARY"});
}

std::unique_ptr<TLibrary> openLibrary(const QCommandLineParser& parser)
{
    TLibraryLocation location;
    try {
        // Without --library the default location is used. A malformed location turns the library
        // error into ExitUsage.
        location = parser.isSet("library") ? TLibraryLocation::Parse(parser.value("library"))
                                           : TLibraryLocation::Default();
    } catch (const TLibraryError& error) {
        throw Failure{ExitUsage, error.message()};
    }
    // Opening runs inside libraryCall, like the other library calls here.
    return libraryCall([&] { return std::make_unique<TLibrary>(location); });
}

void addFilterOptions(QCommandLineParser& parser)
{
    parser.addOption({"model", "Records of this model: AN, TL, EG or FX.", "MODEL"});
    parser.addOption({"instrument",
                      "Records of the instrument with this serial number (A005), or of "
                      "instruments files did not name (unknown).",
                      "SERIAL"});
    parser.addOption({"from", "Records measured on or after this date or time.", "DATE"});
    parser.addOption({"until", "Records measured on or before this date or time.", "DATE"});
    parser.addOption({"name", "Records whose material or object name holds this text.", "TEXT"});
    parser.addOption({"comment", "Records whose comment holds this text.", "TEXT"});
}

TLibraryFilter filterOf(const QCommandLineParser& parser)
{
    TLibraryFilter filter;
    if (parser.isSet("model"))
        filter.Model = modelOfCode(parser.value("model"));
    if (parser.isSet("instrument")) {
        // An empty result means the text is not a serial number; the option's help also promises
        // "unknown".
        filter.Serial = ParseSerialText(parser.value("instrument"));
        if (!filter.Serial)
            throw Failure{ExitUsage, QStringLiteral("--instrument must be a serial number such "
                                                    "as A005, or unknown")};
    }
    if (parser.isSet("from"))
        filter.From = dateTimeOf(parser.value("from"), QStringLiteral("from"), false);
    if (parser.isSet("until"))
        filter.To = dateTimeOf(parser.value("until"), QStringLiteral("until"), true);
    filter.Name = parser.value("name");
    filter.Comment = parser.value("comment");
    return filter;
}

TKadrelType singleModel(TLibrary& library, const TLibraryFilter& filter)
{
    // The models are those of the records the whole filter matches, so narrowing by date or name
    // can reduce them to one.
    const std::vector<TKadrelType> models = libraryCall([&] { return library.ModelsOf(filter); });
    // No match is ExitBadInput, while several matches are ExitUsage and list their codes, for
    // example "AN, FX".
    if (models.empty())
        throw Failure{ExitBadInput, QStringLiteral("no record of the library matches")};
    if (models.size() > 1) {
        QStringList codes;
        for (TKadrelType model : models)
            codes << QLatin1String(ModelInfo(model)->Code);
        throw Failure{ExitUsage, QStringLiteral("the matches are of models %1; choose one with "
                                                "--model")
                                     .arg(codes.join(QLatin1String(", ")))};
    }
    return models.front();
}

} // namespace cli
