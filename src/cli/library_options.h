// What the library subcommands of kadrel-cli share: the --library option, the search options
// and opening the library with a failure of its own exit status.
#pragma once

#include "cli/cli_common.h"

#include "library/library.h"
#include "library/library_error.h"

#include <QCommandLineParser>
#include <memory>

namespace cli
{

void addLibraryOption(QCommandLineParser& parser);
// Opens the library --library names, or the default one beside the settings. Fails with
// ExitUsage for a location that names none and ExitLibrary when it cannot be opened.
std::unique_ptr<TLibrary> openLibrary(const QCommandLineParser& parser);

// --model, --instrument, --from, --until, --name and --comment.
void addFilterOptions(QCommandLineParser& parser);
// Fails with ExitUsage for a value that is not understood.
TLibraryFilter filterOf(const QCommandLineParser& parser);

// The one model of the matches: the one --model names, or the only one they are of. Fails
// with ExitUsage when they are of several and ExitBadInput when nothing matches.
TKadrelType singleModel(TLibrary& library, const TLibraryFilter& filter);

// Runs a library operation, turning its failure into ExitLibrary.
template <class TOperation> auto libraryCall(const TOperation& operation)
{
    try {
        return operation();
    } catch (const TLibraryError& error) {
        throw Failure{ExitLibrary, error.message()};
    }
}

} // namespace cli
