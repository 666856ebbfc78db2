// What a report is made from, and preparing the report of a block of record-table rows from
// it; the window and kadrel-cli alike.
#pragma once

#include "document/report_header.h"
#include "models/statistics.h"
#include "report/report_layout.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

class IKadrel;
class TStringGrid;

// A block of record-table rows: the first row and the number of rows.
struct TReportRange {
    int First = 0;
    int Count = 0;
};

// What a report is made from: the current driver (null when there is none), the record
// table, the language of the texts, the option "Печатать комментарии", the report header, and
// the option "Печатать статистику" with the required value its block counts against.
struct TReportSource {
    TReportSource() = default;
    TReportSource(IKadrel* driver, const TStringGrid* basicGrid, TLang lang, bool printComments,
                  TReportHeader header = {}, bool printStatistics = false,
                  std::optional<TRequired> required = std::nullopt)
        : Driver(driver), BasicGrid(basicGrid), Lang(lang), PrintComments(printComments),
          Header(std::move(header)), PrintStatistics(printStatistics), Required(std::move(required))
    {
    }

    IKadrel* Driver = nullptr;
    const TStringGrid* BasicGrid = nullptr;
    TLang Lang = ruRU;
    bool PrintComments = false;
    TReportHeader Header;
    bool PrintStatistics = false;
    std::optional<TRequired> Required = std::nullopt;
};

using TShowStatus = std::function<void(const QString&)>;

// Prepares the report of `range` from scratch. Without a driver or received records it shows
// "Нечего печатать" and gives null; a device type without a template gives null silently. A
// header logo that cannot be read is shown too; the report then goes without it.
std::unique_ptr<TReportLayout>
PrepareRangeReport(const TReportSource& source, const TReportRange& range,
                   const TShowStatus& showStatus,
                   const QDateTime& created = QDateTime::currentDateTime());
