// Questions, error boxes and file dialogs: answered by the user in the windows and by a
// script in tests, so that no code waits on a dialog it cannot see.
#pragma once

#include <QString>

class IPrompts
{
public:
    // Closed: the box was dismissed without pressing Yes or No. Cancel: the command that
    // asked is not to go on.
    enum TAnswer { Yes, No, Closed, Cancel };

    virtual ~IPrompts() = default;

    // A question with the buttons Yes and No.
    virtual TAnswer Ask(const QString& question) = 0;
    // A question with the buttons Yes, No and Cancel; dismissing the box answers Cancel.
    virtual TAnswer AskOrCancel(const QString& question) = 0;
    // The error box titled with the program title.
    virtual void ShowError(const QString& message) = 0;
    // The open dialog: the chosen file, or empty when cancelled.
    virtual QString ChooseOpenFile(const QString& filter, const QString& fileName) = 0;
    // The save dialog: the chosen file, or empty when cancelled. `filterIndex` (from 1)
    // preselects a filter entry and returns the one chosen.
    virtual QString ChooseSaveFile(const QString& filter, int& filterIndex, const QString& fileName,
                                   const QString& folder) = 0;
    // A password typed into a box that hides it, asked when a server wants one; empty when
    // the user cancelled. Where nobody can answer, nothing is asked.
    virtual QString AskPassword(const QString& question)
    {
        (void)question;
        return QString();
    }
};
