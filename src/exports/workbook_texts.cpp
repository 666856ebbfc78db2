/*
 * Gives the Russian or English label of a workbook export text by its id, from a table whose rows
 * must stay in TWorkbookText's order.
 */
#include "exports/workbook_texts.h"

#include "link/lang_text.h"

namespace
{

// In the order of TWorkbookText.
const TLangText Texts[WorkbookTextCount] = {
    {"Записи", "Records"},
    {"Прибор", "Instrument"},
    {"Запись", "Record"},
    {"Поле", "Field"},
    {"Значение", "Value"},
    {"Модель", "Model"},
    {"Серийный номер", "Serial number"},
    {"Название", "Name"},
    {"Тип", "Type"},
    {"Строгая версия", "Strict version"},
    {"Версия прибора", "Device version"},
    {"Версия программы", "Software version"},
    {"Версия аппаратуры", "Hardware version"},
    {"Дата изготовления", "Make date"},
    {"Запись идентификации", "Identification record"},
};

} // namespace

QString WorkbookText(TWorkbookText id, TLang lang)
{
    // The id indexes Texts directly, so it must be below WorkbookTextCount; TextIn then picks the
    // entry's text for the language.
    return TextIn(Texts[id], lang);
}
