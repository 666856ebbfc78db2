// The texts the document layer writes into reports and notes, in Russian and English.
#pragma once

#include "link/lang_text.h"

enum TDocumentText {
    dtHeaderOrganization,
    dtHeaderSecondLine,
    dtHeaderObject,
    dtHeaderLocation,
    dtHeaderInstrument,
    dtHeaderSerialNumber,
    dtHeaderCertificate,
    dtHeaderValidUntil,
    dtHeaderStandard,
    dtHeaderOperator,
    dtHeaderNotes,
    dtSignatureLine,
    dtSignatureTestedBy,
    dtSignatureDate,
    // The date format of the reports, for QLocale::c().
    dtDateFormat,
    dtBackupNotSaved,
    DocumentTextCount
};

// Text `id` in language `lang`; empty for an id beyond the table.
QString DocumentText(int id, TLang lang);
