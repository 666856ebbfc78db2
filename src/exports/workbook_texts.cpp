#include "exports/workbook_texts.h"

namespace
{

// {Russian, English}, in the order of TWorkbookText.
const char* const Texts[WorkbookTextCount][2] = {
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
    return QString::fromUtf8(Texts[id][lang == ruRU ? 0 : 1]);
}
