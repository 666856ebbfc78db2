/*
 * Opens the help file for a language, found in the program's own folder, by turning its path into
 * a file URL. That URL goes to a replaceable opener, or to the desktop's default handler while
 * none is set.
 */
#include "app/help.h"

#include "app/window_texts.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace
{

TUrlOpener& CurrentOpener()
{
    static TUrlOpener opener;
    return opener;
}

} // namespace

void SetUrlOpener(TUrlOpener opener)
{
    CurrentOpener() = std::move(opener);
}

bool OpenUrl(const QUrl& url)
{
    const TUrlOpener& opener = CurrentOpener();
    // Without an opener set, the desktop's default handler opens the URL.
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

QString HelpFilePath(TLang lang)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + WindowText(wtHelpFile, lang);
}

void ShowHelp(TLang lang)
{
    OpenUrl(QUrl::fromLocalFile(HelpFilePath(lang)));
}
