/*
 * Turns the report header rows for the driver's instrument into caption and value pairs for a
 * workbook.
 */
#include "report/workbook_header.h"

TCaptionRows WorkbookHeaderRows(const TReportHeader& header, IKadrel& driver)
{
    TCaptionRows rows;
    for (const TReportHeaderRow& row :
         ReportHeaderRows(header, driver.GetLang(), InstrumentDisplayName(driver),
                          InstrumentSerialNumber(driver)))
        rows.append({row.Caption, row.Value});
    return rows;
}
