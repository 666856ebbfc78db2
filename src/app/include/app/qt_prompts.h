// Questions, error boxes and file dialogs shown to the user in Qt windows. The file dialogs
// are Qt's own, so that they speak the interface language.
#pragma once

#include "document/prompts.h"

#include <QStringList>

// The error box's text: a full stop is added when the last character's code is above that of
// the full stop.
QString ErrorBoxText(const QString& text);

// A filter list of caption and pattern pairs separated by vertical bars, as Qt's name filters
// "Caption (pattern)"; a caption that already ends with its pattern in parentheses is taken as
// it is, so that the pattern shows once.
QStringList QtNameFilters(const QString& filter);

class QtPrompts : public IPrompts
{
public:
    // Esc and the close button answer Closed.
    TAnswer Ask(const QString& question) override;
    TAnswer AskOrCancel(const QString& question) override;
    void ShowError(const QString& message) override;
    QString ChooseOpenFile(const QString& filter, const QString& fileName) override;
    // Neither asks before overwriting nor adds an extension: the caller does both.
    QString ChooseSaveFile(const QString& filter, int& filterIndex, const QString& fileName,
                           const QString& folder) override;
    QString AskPassword(const QString& question) override;
};
