// kadrel-cli merge: archive files of one model merged into one, without duplicates.
#include "cli/cli_common.h"
#include "cli/commands.h"

#include "link/kadrel_error.h"
#include "models/messages.h"
#include "models/model_table.h"

namespace cli
{

// Each argument is opened or merged by openArchives with the strength unit fixed to dtMPa. The
// lambda is called with a file name and that file's duplicate counts, and it adds one line per
// file to the summary. The output path is checked only after every input has been merged, so a bad
// input is reported before a bad output.
int runMerge(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Merges archive files of one model into one archive file without duplicates, and\n"
        "prints what each file added.");
    parser.addPositionalArgument("files", "Archive files of one model.", "FILE...");
    parser.addOption({"out", "The archive file to write.", "FILE"});
    parser.addOption({"force", "Replace the archive file when it exists."});
    addLanguage(parser);
    parseOrFail(parser, arguments, 1, -1);
    const QString out = requiredValue(parser, "out");
    const TLang lang = languageOf(parser);
    const QStringList files = parser.positionalArguments();

    QString summary;
    const IKadrelPtr driver =
        openArchives(files, lang, dtMPa, [&](const QString& file, const TArchDupStat& stat) {
            // The window's summary with the file's name in place of "File opened".
            const QString counts =
                DuplicateSummary(msgFileOpened, stat.Duplicates, stat.Uniquie, stat.New, lang)
                    .mid(Message(msgFileOpened, lang).size());
            // DuplicateSummary starts with the msgFileOpened text, so mid() drops exactly that
            // many characters and keeps only the counts. The line then reads as the file name, ":
            // " and the counts.
            summary += file + QStringLiteral(": ") + counts + u'\n';
        });
    // The output's extension must match the model of the first file, because the merged driver is
    // of that model.
    requireModelExtension(out, modelOfFile(files.first()));
    requireNewFile(out, parser.isSet("force"));
    try {
        driver->SaveToFile(out);
    } catch (const KadrelError& error) {
        // A driver write error becomes ExitCannotWrite carrying the driver's own message.
        throw Failure{ExitCannotWrite, error.message()};
    }
    // The per-file lines and the saved line go out in a single writeOut.
    writeOut(summary + Message(msgFileSaved, lang) + QStringLiteral(": ") + out + u'\n');
    return ExitOk;
}

} // namespace cli
