/*
 * Looks up the program's status and prompt messages in Russian or English by id. It also builds
 * the one-line summary of duplicate, unique and new record counts from those messages.
 */
#include "models/messages.h"

namespace
{

// Indexed by message id, so the entries must stay in the order of the ids and number exactly
// MessageCount. Each pair holds the Russian text, then the English one.
const TLangText MessageTable[MessageCount] = {
    {"Прибор не выбран", "Device not selected"},
    {"Архив прочитан: ", "Archive readed: "},
    {"Названия прочитаны", "Titles readed"},
    {"Названия записаны успешно", "Titles writed successfully"},
    {"Прибор отключен", "Device disconnected"},
    {"Часы синхронизованы успешно", "Clock synced successfully"},
    {"Выбранные результаты удалены", "Selected results removed"},
    {"Результаты скопированы", "Results copied"},
    {"Идет чтение архива...", "Archive is being read..."},
    {" повторяющихся, ", " duplicate, "},
    {" уникальных, ", " unique, "},
    {" новых записей.", " new entries."},
    {"Не подключен", "Not connected"},
    {"Файл сохранен", "File saved"},
    {"Файл открыт: ", "File opened: "},
    {"Выбранный файл существует. Перезаписать?", "The selected file exists. Overwrite?"},
    {"Готов.", "Ready."},
    {"Нечего сохранять", "Nothing to save"},
    {"Нечего печатать", "Nothing to print"},
    {"Язык изменен - Русский", "Language changed - English"},
    {"Измеренные значения прочности", "Measured strength values"},
    {"отчет создан", "report created on"},
    {"Сформировать отчет по выделенному блоку? (\"Нет\" - по всему архиву)",
     "Generate a report on the selected block? (\"No\" - for the entire archive)"},
    {"Файл не читается или испорчен: ", "The file is unreadable or corrupted:"},
    {" от ", ", "},
    {"Не удалось подключиться - порт занят", "Failed to connect - port busy"},
    {"Комментарий", "Comment"},
    {"Записать изменения в прибор?", "Write changes to device?"},
    {"Объединить результаты из файлов/приборов?", "Merge results from files/devices?"},
    {"Прибор не отвечает; прочитано записей: ", "The instrument does not answer; records read: "},
    {"Прибор не отвечает; подключение не выполнено",
     "The instrument does not answer; not connected"},
    {"Прибор не отвечает; часы не синхронизованы",
     "The instrument does not answer; clock not synced"},
    {"Прибор не отвечает; названия не прочитаны",
     "The instrument does not answer; titles not read"},
    {"Прибор не отвечает; названия не записаны",
     "The instrument does not answer; titles not written"},
    {"Сохранить изменения в архиве?", "Save changes to the archive?"},
};

} // namespace

QString Message(int id, TLang lang)
{
    // An id outside the table gives an empty string rather than an error.
    if (id < 0 || id >= MessageCount)
        return QString();
    return TextIn(MessageTable[id], lang);
}

QString DuplicateSummary(int head, int duplicates, int unique, int added, TLang lang)
{
    // Any message may head the line. With the English texts, the head "Archive readed: " and the
    // counts 3, 5 and 2 read "Archive readed: 3 duplicate, 5 unique, 2 new entries."
    return Message(head, lang) + QString::number(duplicates) + Message(msgDuplicate, lang) +
           QString::number(unique) + Message(msgUnique, lang) + QString::number(added) +
           Message(msgNewEntries, lang);
}
