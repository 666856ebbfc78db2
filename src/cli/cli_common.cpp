/*
 * Holds the shared groundwork of the kadrel-cli subcommands: option registration and reading,
 * opening archive files, and writing files and standard output. Each error is thrown as a Failure
 * with an ExitStatus and one line of text, so callers go on only after success. Options come in
 * pairs: an add function registers them before parseOrFail, and the matching Of function reads and
 * checks them after it. openArchives maps each file's extension to a model, creates one driver for
 * the first file and loads every later file of that model into the same driver.
 */
#include "cli/cli_common.h"

#include "link/kadrel_base.h"
#include "models/driver_factory.h"
#include "models/messages.h"
#include "models/model_table.h"
#include "models/whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace cli
{

namespace
{

// The extension as the window reads it: a full stop and the text after the last full stop
// of the path, or the whole path when it holds none.
QString extensionOf(const QString& path)
{
    // For example, "data/x.an" gives ".an" and "notes" gives ".notes", so a name without a full
    // stop is looked up as a dot followed by the whole path.
    const int dot = int(path.lastIndexOf(u'.'));
    return u'.' + (dot < 0 ? path : path.mid(dot + 1));
}

} // namespace

TKadrelType modelOfFile(const QString& path)
{
    return ModelByExtension(extensionOf(path));
}

void parseOrFail(QCommandLineParser& parser, const QStringList& arguments, int minPositional,
                 int maxPositional)
{
    // Adding --help here gives every subcommand the option without declaring it, and it has to be
    // added before parse() so that "help" is a known name.
    parser.addHelpOption();
    if (!parser.parse(arguments))
        throw Failure{ExitUsage, parser.errorText()};
    if (parser.isSet("help")) {
        // The parser names the program only; the help names the command too.
        QString help = parser.helpText();
        // The first occurrence of the program path in the help text is replaced with arguments[0].
        // runLibrary sets that element to the command followed by the subcommand, so the Usage
        // line names both.
        const QString program = QCoreApplication::arguments().constFirst();
        const int at = int(help.indexOf(program));
        if (at >= 0)
            help.replace(at, program.size(), arguments.constFirst());
        writeOut(help);
        // std::exit ends the process with status 0 at once, so --help skips the checks on
        // positional arguments and every option read later.
        std::exit(ExitOk);
    }
    const int count = int(parser.positionalArguments().size());
    // A negative maxPositional means there is no upper bound: export passes 1 and -1 for one or
    // more files, and library list passes 0 and 0.
    if (count < minPositional || (maxPositional >= 0 && count > maxPositional))
        throw Failure{ExitUsage, QStringLiteral("wrong number of arguments; see --help")};
}

QString requiredValue(const QCommandLineParser& parser, const QString& name)
{
    const QString value = parser.value(name);
    // An option given with an empty value counts as missing too.
    if (value.isEmpty())
        throw Failure{ExitUsage, QStringLiteral("--%1 is required; see --help").arg(name)};
    return value;
}

void addLanguage(QCommandLineParser& parser)
{
    // Because of the default, languageOf sees "en" when --lang is absent. The comparison there is
    // case-sensitive, so "EN" is refused.
    parser.addOption({"lang", "Language of the texts: ru or en (default en).", "ru|en", "en"});
}

void addLanguageAndUnit(QCommandLineParser& parser)
{
    addLanguage(parser);
    parser.addOption({"unit", "Strength unit: mpa or kgs (default mpa).", "mpa|kgs", "mpa"});
}

TLang languageOf(const QCommandLineParser& parser)
{
    const QString lang = parser.value("lang");
    if (lang == "ru")
        return ruRU;
    if (lang == "en")
        return enUS;
    throw Failure{ExitUsage, QStringLiteral("--lang must be ru or en")};
}

TDimensionType unitOf(const QCommandLineParser& parser)
{
    const QString unit = parser.value("unit");
    if (unit == "mpa")
        return dtMPa;
    if (unit == "kgs")
        return dtkgs;
    throw Failure{ExitUsage, QStringLiteral("--unit must be mpa or kgs")};
}

void addInstrumentOptions(QCommandLineParser& parser)
{
    parser.addOption({"port", "The instrument's serial port.", "PORT"});
    parser.addOption({"timeout",
                      "Seconds each request waits for its reply before it is sent again, up to "
                      "3 times (default 5).",
                      "SECONDS", "5"});
    addLanguage(parser);
}

InstrumentOptions instrumentOptionsOf(const QCommandLineParser& parser)
{
    InstrumentOptions options;
    options.port = requiredValue(parser, "port");
    bool ok = false;
    const double seconds = parser.value("timeout").toDouble(&ok);
    // The negated comparison also refuses a NaN. The 3600 cap keeps seconds * 1000 within an int:
    // at most 3,600,000. For example, 2.5 gives 2500 ms.
    if (!ok || !(seconds > 0) || seconds > 3600)
        throw Failure{ExitUsage, QStringLiteral("--timeout must be a number of seconds")};
    options.timeoutMs = int(seconds * 1000);
    options.lang = languageOf(parser);
    return options;
}

IKadrelPtr openArchives(const QStringList& files, TLang lang, TDimensionType unit,
                        const TFileOpened& opened)
{
    IKadrelPtr driver;
    // The model of the driver's class: the identification a file brings may name another.
    TKadrelType current = devUnknown;
    for (const QString& file : files) {
        const TKadrelType type = modelOfFile(file);
        const QString unreadable = Message(msgFileUnreadable, lang) + file;
        if (type == devUnknown)
            throw Failure{ExitBadInput, unreadable};
        // A file of another model would replace the records read so far.
        if (current != devUnknown && type != current)
            throw Failure{
                ExitBadInput,
                QStringLiteral("%1 and %2 are not archives of one model").arg(files.first(), file)};
        // After the first file, type equals current, so later files load into the same driver, and
        // that is how they are merged.
        if (type != current) {
            driver = CreateModelDriver(type);
            if (!driver)
                throw Failure{ExitBadInput,
                              QStringLiteral("%1: archives of model %2 cannot be read")
                                  .arg(file, QLatin1String(ModelInfo(type)->Code))};
            driver->SetLang(lang);
            driver->SetDimension(unit);
            current = type;
        }
        // The isFile check lets a folder or a missing path fail with the same unreadable-file
        // message as a load that fails.
        if (!QFileInfo(file).isFile() || !driver->LoadFromFile(file))
            throw Failure{ExitBadInput, unreadable};
        // Duplicates are removed after each file, and the callback receives that file's summary,
        // not a total.
        const TArchDupStat stat = driver->RemoveDuplicates();
        if (opened)
            opened(file, stat);
    }
    return driver;
}

void requireNewFile(const QString& path, bool force)
{
    const QFileInfo info(path);
    // The folder check comes before the --force check, so --force never replaces a folder.
    if (info.isDir())
        throw Failure{ExitCannotWrite, QStringLiteral("%1 is a folder").arg(path)};
    if (info.exists() && !force)
        throw Failure{ExitCannotWrite,
                      QStringLiteral("%1 exists; use --force to replace it").arg(path)};
}

void requireModelExtension(const QString& path, int devType)
{
    const TModelInfo* model = ModelInfo(devType);
    // A devType with no model information passes without any extension check.
    if (model && extensionOf(path) != QLatin1String(model->Extension))
        throw Failure{ExitUsage,
                      QStringLiteral("%1: an archive of model %2 must end in %3")
                          .arg(path, QLatin1String(model->Code), QLatin1String(model->Extension))};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    const TWholeFileWrite written = WriteWholeFile(path, bytes);
    // The message shows the path with native separators, together with the reason the write
    // reported.
    if (!written)
        throw Failure{ExitCannotWrite, QStringLiteral("cannot write %1: %2")
                                           .arg(QDir::toNativeSeparators(path), written.Reason)};
}

void writeOut(const QString& text)
{
    // The QFile wraps the process's stdout. A write shorter than the text, or a failed flush,
    // counts as a failure, so a closed pipe ends the command with ExitCannotWrite.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw Failure{ExitCannotWrite, QStringLiteral("cannot write to standard output")};
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size() || !out.flush())
        throw Failure{ExitCannotWrite, QStringLiteral("cannot write to standard output")};
}

} // namespace cli
