/*
 * Turns computed statistics into labelled text rows. Each row carries its id, its label in the
 * chosen language, its formatted value and an optional note. Missing values print as a dash. The
 * class and required rows appear only when the statistics have them.
 */
#include "models/statistics_text.h"

#include "link/lang_text.h"
#include "models/cell_text.h"
#include "models/number_format.h"

namespace
{

// In the order of TStatText.
const TLangText Texts[StatTextCount] = {
    {"Статистика", "Statistics"},
    {"Значения", "Values"},
    {"n", "n"},
    {"Без значения", "No value"},
    {"Среднее", "Mean"},
    {"Минимум", "Minimum"},
    {"Максимум", "Maximum"},
    {"Размах", "Range"},
    {"S", "S"},
    {"V, %", "V, %"},
    {"Класс среднего", "Class of mean"},
    {"Требуемое", "Required"},
    {"Ниже требуемого", "Below required"},
    {"Доля ниже", "Share below"},
};

// General and Fixed differ only in the formatter. Both print the dash for an unset value, such as
// V when the mean is not above zero.
QString General(const std::optional<double>& value, const QLocale& locale)
{
    return value ? FormatGeneral(*value, 5, locale) : NoValueText();
}

QString Fixed(const std::optional<double>& value, const QLocale& locale)
{
    return value ? FormatFixed2(*value, locale) : NoValueText();
}

std::optional<double> ValueOf(const std::optional<TStatRecord>& record)
{
    return record ? std::optional<double>(record->Value) : std::nullopt;
}

// "05.01.2024 09:07, № 3".
QString RecordNote(const std::optional<TStatRecord>& record)
{
    // No record, as with an empty sample, gives an empty note.
    if (!record)
        return QString();
    return DateCell(record->Base) + u' ' + TimeCell(record->Base) + QStringLiteral(", № ") +
           NumCell(record->Base);
}

} // namespace

QString StatText(TStatText id, TLang lang)
{
    // id must be below StatTextCount, as it indexes Texts without a check.
    return TextIn(Texts[id], lang);
}

QString NoValueText()
{
    return QStringLiteral("—");
}

std::vector<TStatRow> StatisticsRows(const TStatistics& stats, const QString& valuesTitle,
                                     TLang lang, const QLocale& locale)
{
    std::vector<TStatRow> rows;
    const auto add = [&](TStatText id, const QString& value, const QString& note = QString()) {
        rows.push_back({id, StatText(id, lang), value, note});
    };
    add(stValues, valuesTitle);
    add(stCount, QString::number(stats.Count));
    add(stLeftOut, QString::number(stats.LeftOut));
    add(stMean, General(stats.Mean, locale));
    add(stMinimum, General(ValueOf(stats.Min), locale), RecordNote(stats.Min));
    add(stMaximum, General(ValueOf(stats.Max), locale), RecordNote(stats.Max));
    add(stRange, General(stats.Range, locale));
    add(stDeviation, General(stats.S, locale));
    add(stVariation, Fixed(stats.V, locale));
    // The mean-class row exists only for strength-class samples, and it prints the dash when no
    // class was found.
    if (stats.StrengthClasses)
        add(stMeanClass, stats.MeanClass.isEmpty() ? NoValueText() : stats.MeanClass);
    // The three required rows come together, and only when a required value was set.
    if (stats.Required) {
        add(stRequired, General(stats.Required, locale), stats.RequiredClass);
        add(stBelow, QString::number(stats.Below));
        add(stBelowShare, Fixed(stats.BelowShare, locale));
    }
    return rows;
}
