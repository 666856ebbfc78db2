/*
 * Gives the localised fixed texts of documents: each id picks one Russian-and-English pair from a
 * table. An id outside the table gives an empty string.
 */
#include "document/document_texts.h"

namespace
{

// Indexed directly by text id, so the entries must stay in the order of the ids.
const TLangText DocumentTextTable[DocumentTextCount] = {
    {"Организация", "Organization"},
    {"Адрес, аккредитация", "Address, accreditation"},
    {"Объект", "Object"},
    {"Элемент, место", "Element, location"},
    {"Прибор", "Instrument"},
    {"Заводской номер", "Serial number"},
    {"Свидетельство о поверке", "Verification certificate"},
    {"Поверка действительна до", "Verification valid until"},
    {"Методика испытаний", "Test standard, method"},
    {"Оператор", "Operator"},
    {"Примечания", "Notes"},
    {"Испытания провел: ____ Дата: ____", "Tested by: ____ Date: ____"},
    {"Испытания провел:", "Tested by:"},
    {"Дата:", "Date:"},
    {"dd.MM.yyyy", "d MMM yyyy"},
    {"Резервная копия не сохранена: ", "Backup not saved: "},
};

} // namespace

QString DocumentText(int id, TLang lang)
{
    // Guards the array index: a negative id or one at DocumentTextCount or beyond gives an empty
    // string.
    if (id < 0 || id >= DocumentTextCount)
        return QString();
    return TextIn(DocumentTextTable[id], lang);
}
