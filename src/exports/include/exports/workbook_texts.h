// The workbook's own texts in Russian and English: the names of its sheets and the captions
// of the statistics and of the instrument's identification.
#pragma once

#include "link/kadrel_types.h"

#include <QString>

enum TWorkbookText : uint8_t {
    wtRecordsSheet,
    wtInstrumentSheet,
    wtRecordOfFigure, // the column of the records of the minimum and the maximum
    wtField,
    wtValue,
    wtModel,
    wtSerialNumber,
    wtName,
    wtType,
    wtStrictVersion,
    wtDeviceVersion,
    wtSoftwareVersion,
    wtHardwareVersion,
    wtMakeDate,
    wtIdentification,
    WorkbookTextCount
};

QString WorkbookText(TWorkbookText id, TLang lang);
