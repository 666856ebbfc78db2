// Archives as Excel workbooks (.xlsx), in the driver's language and unit:
//
//   sheet 1, the records: one row per record with the record table's columns, the comment and
//            the probe table's columns of probes 1 to 5 ("F, kN(1)" ...), dates and times as
//            date cells, numbers as number cells formatted with the decimals the table shows;
//   sheet 2, the statistics of all records, as StatisticsRows writes them;
//   sheet 3, the instrument's identification and the caption rows given (a report header).
//
// Every sheet has its header row in bold and frozen, and its columns as wide as their texts.
#pragma once

#include "link/kadrel_driver.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// (caption, value) rows of texts.
using TCaptionRows = QList<QPair<QString, QString>>;

// The workbook's bytes. It is built in a temporary file of the system's temporary folder, since
// the workbook library writes to a path; throws KadrelError, naming the reason, when that file
// cannot be made or written.
QByteArray ArchiveWorkbook(IKadrel& driver, const TCaptionRows& headerRows);
