// The program's status texts and questions in Russian and English, looked up afresh each
// time one is shown.
#pragma once

#include "link/lang_text.h"

#include <QString>

enum TMessage {
    msgDeviceNotSelected,
    msgArchiveReaded,
    msgTitlesReaded,
    msgTitlesWrited,
    msgDeviceDisconnected,
    msgClockSynced,
    msgResultsRemoved,
    msgResultsCopied,
    msgArchiveReading,
    msgDuplicate,
    msgUnique,
    msgNewEntries,
    msgNotConnected,
    msgFileSaved,
    msgFileOpened,
    msgOverwrite,
    msgReady,
    msgNothingToSave,
    msgNothingToPrint,
    msgLanguageChanged,
    msgReportTitle,
    msgReportDate,
    msgReportSelected,
    msgFileUnreadable,
    msgVersionDate,
    msgPortBusy,
    msgComment,
    msgWriteChanges,
    msgMerge,
    msgNoAnswerRead,
    msgNoAnswerConnect,
    msgNoAnswerClock,
    msgNoAnswerTitlesRead,
    msgNoAnswerTitlesWrite,
    msgSaveChanges,
    MessageCount
};

// Message `id` in language `lang`.
QString Message(int id, TLang lang);

// "Архив прочитан: 2 повторяющихся, 10 уникальных, 3 новых записей." and its English form;
// `head` is msgArchiveReaded or msgFileOpened.
QString DuplicateSummary(int head, int duplicates, int unique, int added, TLang lang);
