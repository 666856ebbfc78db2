#include "exports/archive_workbook.h"

#include "exports/archive_csv.h"

#include "exports/workbook_cells.h"
#include "exports/workbook_texts.h"
#include "link/kadrel_error.h"
#include "models/comment_text.h"
#include "models/kadrel_model.h"
#include "models/messages.h"
#include "models/model_table.h"
#include "models/statistics_text.h"
#include "models/string_grid.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <xlsxwriter.h>

namespace
{

// The most characters a spreadsheet cell holds.
constexpr int MaxCellChars = 32767;
// Column widths, in widths of the digit 0: a margin beside the longest text, and no column
// wider than about half a screen; longer lines of a cell wrap.
constexpr double WidthMargin = 2;
constexpr double MaxWidth = 60;
// Bold letters are wider.
constexpr double BoldWidthFactor = 1.15;

// The workbook library does not check the writes to its temporary files, so a full disk would
// give a cut workbook reported as written: the system's error of a failed write is looked for
// after each call instead. These are set only by writes that failed.
int StorageFailure()
{
    const int error = errno;
    return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO ? error : 0;
}

// A workbook that is closed, and so freed, on every way out.
class TBook
{
public:
    TBook(const QByteArray& path, const QByteArray& tempFolder)
    {
        // Rows go to temporary files as they are written rather than staying in memory.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tempFolder.constData());
        m_book = workbook_new_opt(path.constData(), &options);
    }
    ~TBook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    TBook(const TBook&) = delete;
    TBook& operator=(const TBook&) = delete;

    lxw_workbook* get() const { return m_book; }

    lxw_error Close()
    {
        const lxw_error result = workbook_close(m_book);
        m_book = nullptr;
        return result;
    }

private:
    lxw_workbook* m_book = nullptr;
};

// The formats of the cells, each made once.
class TFormats
{
public:
    explicit TFormats(lxw_workbook* book) : m_book(book)
    {
        Bold = workbook_add_format(book);
        format_set_bold(Bold);
        Wrapped = workbook_add_format(book);
        format_set_text_wrap(Wrapped);
        format_set_align(Wrapped, LXW_ALIGN_VERTICAL_TOP);
        Date = Add("dd.mm.yyyy");
        Time = Add("hh:mm");
    }

    lxw_format* Number(const TNumberForm& form)
    {
        const int key = form.Decimals * 3 + form.Exponent;
        const auto found = m_numbers.find(key);
        if (found != m_numbers.end())
            return found->second;
        lxw_format* format = Add(form.Format());
        m_numbers.emplace(key, format);
        return format;
    }

    lxw_format* Bold = nullptr;
    lxw_format* Wrapped = nullptr;
    lxw_format* Date = nullptr;
    lxw_format* Time = nullptr;

private:
    lxw_format* Add(const QByteArray& numberFormat)
    {
        lxw_format* format = workbook_add_format(m_book);
        format_set_num_format(format, numberFormat.constData());
        return format;
    }

    lxw_workbook* m_book;
    std::map<int, lxw_format*> m_numbers;
};

// One sheet written row by row, as the workbook's constant-memory mode requires, measuring
// its columns on the way.
class TSheet
{
public:
    TSheet(lxw_workbook* book, TFormats& formats, const QString& name, QChar decimalPoint)
        : m_formats(formats), m_decimalPoint(decimalPoint)
    {
        m_sheet = workbook_add_worksheet(book, name.toUtf8().constData());
        if (!m_sheet)
            m_error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    }

    void Header(const QStringList& titles)
    {
        for (int col = 0; col < int(titles.size()); ++col)
            Text(col, titles[col], m_formats.Bold, BoldWidthFactor);
        if (m_sheet)
            worksheet_freeze_panes(m_sheet, 1, 0);
        NextRow();
    }

    void NextRow() { ++m_row; }

    // A table's text as a cell of its column's kind; a text that is not of that kind (a date
    // that is no calendar date, "NAN") stays a text, as the table shows it.
    void Cell(int col, const QString& text, TColumnKind kind)
    {
        if (text.isEmpty() || !m_sheet)
            return;
        switch (kind) {
        case TColumnKind::Date:
            if (const auto date = ShownDate(text)) {
                lxw_datetime at{date->year(), date->month(), date->day(), 0, 0, 0};
                Check(
                    worksheet_write_datetime(m_sheet, m_row, lxw_col_t(col), &at, m_formats.Date));
                Measure(col, double(text.size()));
                return;
            }
            break;
        case TColumnKind::Time:
            if (const auto time = ShownTime(text)) {
                lxw_datetime at{0, 0, 0, time->hour(), time->minute(), 0};
                Check(
                    worksheet_write_datetime(m_sheet, m_row, lxw_col_t(col), &at, m_formats.Time));
                Measure(col, double(text.size()));
                return;
            }
            break;
        case TColumnKind::Number:
            if (const auto number = ShownNumber(text, m_decimalPoint)) {
                Check(worksheet_write_number(m_sheet, m_row, lxw_col_t(col), number->Value,
                                             m_formats.Number(number->Form)));
                Measure(col, double(text.size()));
                return;
            }
            break;
        case TColumnKind::Text:
            break;
        }
        Text(col, text);
    }

    // A text cell; one of several lines wraps, each line showing on its own.
    void Text(int col, const QString& text, lxw_format* format = nullptr, double widthFactor = 1)
    {
        if (text.isEmpty() || !m_sheet)
            return;
        const QString kept = text.size() > MaxCellChars ? text.left(MaxCellChars) : text;
        const bool lines = kept.contains(u'\n');
        if (!format && lines)
            format = m_formats.Wrapped;
        Check(worksheet_write_string(m_sheet, m_row, lxw_col_t(col), kept.toUtf8().constData(),
                                     format));
        qsizetype longest = 0;
        for (const QStringView line : QStringView(kept).split(u'\n'))
            longest = std::max(longest, line.size());
        Measure(col, double(longest) * widthFactor);
    }

    void FitColumns()
    {
        if (!m_sheet)
            return;
        for (int col = 0; col < int(m_widths.size()); ++col) {
            if (m_widths[size_t(col)] > 0)
                Check(worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col),
                                           std::min(m_widths[size_t(col)] + WidthMargin, MaxWidth),
                                           nullptr));
        }
    }

    // The first failure of a write, or LXW_NO_ERROR, and the system's error of a failed write.
    lxw_error Error() const { return m_error; }
    int SystemError() const { return m_systemError; }

private:
    void Measure(int col, double width)
    {
        if (size_t(col) >= m_widths.size())
            m_widths.resize(size_t(col) + 1);
        m_widths[size_t(col)] = std::max(m_widths[size_t(col)], width);
    }

    void Check(lxw_error result)
    {
        if (m_error == LXW_NO_ERROR)
            m_error = result;
        if (m_systemError == 0)
            m_systemError = StorageFailure();
    }

    lxw_worksheet* m_sheet = nullptr;
    TFormats& m_formats;
    QChar m_decimalPoint;
    lxw_row_t m_row = 0;
    std::vector<double> m_widths;
    lxw_error m_error = LXW_NO_ERROR;
    int m_systemError = 0;
};

TColumnKind KindAt(const std::vector<TColumnKind>& kinds, int col)
{
    return size_t(col) < kinds.size() ? kinds[size_t(col)] : TColumnKind::Text;
}

template <class T> QString Hex(const T& field)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(&field), int(sizeof field)).toHex());
}

// One row per record: the record table's cells, the comment's lines, the probe table's rows
// side by side.
void WriteRecords(TSheet& sheet, TModelDriver& driver, TLang lang)
{
    const TTableKinds& kinds = TableKinds(driver.GetDevType() & 0x7F);
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    TStringGrid probes;
    driver.UpdateDetailGrid(probes, 0);

    sheet.Header(RecordRowHeader(basic, probes, lang));

    const int commentCol = basic.ColCount();
    for (int record = 0; record < driver.RecCount(); ++record) {
        const QString* cells = basic.Row(record + 1);
        for (int c = 0; c < basic.ColCount(); ++c)
            sheet.Cell(c, cells[c], KindAt(kinds.Records, c));
        sheet.Text(commentCol, CommentTextToLines(driver.GetComment(record)).join(u'\n'));
        driver.UpdateDetailGrid(probes, record);
        int col = commentCol + 1;
        for (int row = 1; row < probes.RowCount() && row <= MaxProbes; ++row) {
            for (int c = 0; c < probes.ColCount(); ++c)
                sheet.Cell(col++, probes.Cell(c, row), KindAt(kinds.Probes, c));
        }
        sheet.NextRow();
    }
}

// The figures of all records under a header of what they are of.
void WriteStatistics(TSheet& sheet, TModelDriver& driver, TLang lang, const QLocale& locale)
{
    const std::vector<TStatRow> rows =
        StatisticsRows(ComputeStatistics(StatSample(driver)), driver.MeanTitle(), lang, locale);
    sheet.Header({rows.front().Caption, rows.front().Value, WorkbookText(wtRecordOfFigure, lang)});
    for (size_t i = 1; i < rows.size(); ++i) {
        sheet.Text(0, rows[i].Caption);
        sheet.Cell(1, rows[i].Value, TColumnKind::Number);
        sheet.Text(2, rows[i].Note);
        sheet.NextRow();
    }
}

// The identification record as kadrel-cli info shows it, then the caption rows given.
void WriteInstrument(TSheet& sheet, TModelDriver& driver, TLang lang,
                     const TCaptionRows& headerRows)
{
    const TKadrelInfo& info = driver.DevInfo();
    const TModelInfo* model = ModelInfo(info.DevType);
    sheet.Header({WorkbookText(wtField, lang), WorkbookText(wtValue, lang)});
    const auto row = [&](TWorkbookText caption, const QString& value,
                         TColumnKind kind = TColumnKind::Text) {
        sheet.Text(0, WorkbookText(caption, lang));
        sheet.Cell(1, value, kind);
        sheet.NextRow();
    };
    row(wtModel, model ? QString::fromLatin1(model->Code) : QStringLiteral("?"));
    row(wtSerialNumber, SerialNumberText(info.SerialNumber));
    row(wtName, driver.GetDevName());
    row(wtType, QString::number(info.DevType), TColumnKind::Number);
    row(wtStrictVersion, Hex(info.StrictVersion));
    row(wtDeviceVersion, Hex(info.DevVersion));
    row(wtSoftwareVersion, Hex(info.SoftVersion));
    row(wtHardwareVersion, Hex(info.HardVersion));
    row(wtMakeDate, Hex(info.MakeDate));
    row(wtIdentification, Hex(info));
    if (headerRows.isEmpty())
        return;
    sheet.NextRow();
    for (const auto& [caption, value] : headerRows) {
        sheet.Text(0, caption);
        sheet.Text(1, value);
        sheet.NextRow();
    }
}

QString Reason(lxw_error error, int systemError)
{
    if (systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    return QString::fromUtf8(lxw_strerror(error));
}

void WriteWorkbook(TModelDriver& driver, const TCaptionRows& headerRows, const QString& path)
{
    errno = 0;
    const QByteArray tempFolder = QFile::encodeName(QDir::tempPath());
    TBook book(QFile::encodeName(path), tempFolder);
    if (!book.get())
        throw KadrelError(QStringLiteral("the workbook cannot be made in %1")
                              .arg(QDir::toNativeSeparators(QDir::tempPath())));
    TFormats formats(book.get());
    const TLang lang = driver.GetLang();
    const QLocale locale;
    const QChar decimalPoint = locale.decimalPoint().front();

    TSheet records(book.get(), formats, WorkbookText(wtRecordsSheet, lang), decimalPoint);
    WriteRecords(records, driver, lang);
    TSheet statistics(book.get(), formats, StatText(stTitle, lang), decimalPoint);
    WriteStatistics(statistics, driver, lang, locale);
    TSheet instrument(book.get(), formats, WorkbookText(wtInstrumentSheet, lang), decimalPoint);
    WriteInstrument(instrument, driver, lang, headerRows);

    lxw_error error = LXW_NO_ERROR;
    int systemError = 0;
    for (TSheet* sheet : {&records, &statistics, &instrument}) {
        sheet->FitColumns();
        if (error == LXW_NO_ERROR)
            error = sheet->Error();
        if (systemError == 0)
            systemError = sheet->SystemError();
    }
    const lxw_error closed = book.Close();
    if (error == LXW_NO_ERROR)
        error = closed;
    if (systemError == 0)
        systemError = StorageFailure();
    if (error != LXW_NO_ERROR || systemError != 0)
        throw KadrelError(Reason(error, systemError));
}

} // namespace

QByteArray ArchiveWorkbook(IKadrel& driver, const TCaptionRows& headerRows)
{
    auto* model = dynamic_cast<TModelDriver*>(&driver);
    if (!model)
        throw KadrelError(QStringLiteral("the instrument's model has no records to write"));
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("kadrel-XXXXXX.xlsx")));
    if (!file.open())
        throw KadrelError(QStringLiteral("no temporary file in %1: %2")
                              .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
    file.close();
    WriteWorkbook(*model, headerRows, file.fileName());
    QFile written(file.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw KadrelError(written.errorString());
    return written.readAll();
}
