/*
 * Gives the report preview's interface texts by id in the requested language. Each entry of the
 * table holds the same text in two languages, and TextIn picks one for the language.
 */
#include "report/report_texts.h"

namespace
{

// Ids index this array directly, so an entry's position is its id. The array is sized
// ReportTextCount, so extra entries fail to compile and missing ones stay zero-initialised.
const TLangText ReportTextTable[ReportTextCount] = {
    {"Предварительный просмотр", "Preview"},
    {"Первая страница", "First page"},
    {"Предыдущая страница", "Previous page"},
    {"Следующая страница", "Next page"},
    {"Последняя страница", "Last page"},
    {"из %1", "of %1"},
    {"По ширине", "Page width"},
    {"Страница целиком", "Whole page"},
    {"Масштаб", "Zoom"},
    {"Печать...", "Print..."},
    {"Параметры страницы...", "Page setup..."},
    {"Экспорт", "Export"},
    {"Файл PDF...", "PDF file..."},
    {"Рисунки PNG...", "PNG images..."},
    {"Рисунки JPEG...", "JPEG images..."},
    {"Страница HTML...", "HTML page..."},
    {"Текстовый файл...", "Text file..."},
    {"Закрыть", "Close"},
    {"Файл %1 существует. Перезаписать?", "The file %1 exists. Overwrite?"},
    {"Экспорт отчета...", "Exporting the report..."},
    {"Печать отчета...", "Printing the report..."},
    {"Отмена", "Cancel"},
    {"Не удалось записать файл %1: %2", "Cannot write the file %1: %2"},
    {"Не удалось начать печать", "Cannot start printing"},
    {"Логотип не прочитан: %1 (%2)", "The logo cannot be read: %1 (%2)"},
};

} // namespace

QString ReportText(int id, TLang lang)
{
    // An id outside the table gives an empty string rather than reading past the array.
    if (id < 0 || id >= ReportTextCount)
        return QString();
    return TextIn(ReportTextTable[id], lang);
}
