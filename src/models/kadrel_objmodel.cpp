/*
 * Helpers shared by the object-model drivers: column titles in the chosen language and unit, grid
 * shaping, fixed-size name fields, default factory names, and the mean and spread of a record's
 * strengths.
 */
#include "models/kadrel_objmodel.h"

#include "models/model_texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace objmodel
{

namespace
{

// Room for the text and its terminating zero in the 21-byte name field.
constexpr int MaxNameBytes = 19;

} // namespace

QString TitleText(const TColumnTitle& title, TLang lang, TDimensionType dimension)
{
    // The kgs pair is used only under dtkgs and only when the title has one; a title without it
    // reads the same in both units.
    if (dimension == dtkgs && title.RuKgs)
        return TextIn({title.RuKgs, title.EnKgs}, lang);
    return TextIn({title.Ru, title.En}, lang);
}

void SetShape(TStringGrid& grid, const std::vector<TColumnTitle>& titles, int rows, TLang lang,
              TDimensionType dimension)
{
    grid.SetColCount(int(titles.size()));
    grid.SetRowCount(rows);
    for (int col = 0; col < int(titles.size()); ++col)
        grid.SetCell(col, 0, TitleText(titles[size_t(col)], lang, dimension));
}

void ClearRow(TStringGrid& grid, int row)
{
    for (int col = 0; col < grid.ColCount(); ++col)
        grid.SetCell(col, row, QString());
}

void PutName(TObjName& entry, const QByteArray& text)
{
    const int length = std::min(int(text.size()), MaxNameBytes);
    std::memcpy(entry.Name, text.constData(), size_t(length));
    entry.Name[length] = 0;
}

QByteArray FactoryName(const TObjModelTexts& texts, int index, TLang lang)
{
    const int named = int(texts.FactoryNames.size());
    // Past the named entries, the names number from 1: with four factory names, index 4 gives the
    // no-name prefix and 1.
    if (index < named)
        return ToCp1251(TextIn(texts.FactoryNames[size_t(index)], lang));
    return ToCp1251(TextIn(NoNamePrefix, lang) + QString::number(index - named + 1));
}

void MeanAndSpread(const float* values, int count, float& mean, float& spread)
{
    // Every step is kept in single precision, as the values are stored.
    float sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    mean = sum / float(count);
    float largest = 0;
    for (int i = 0; i < count; ++i) {
        const float deviation = std::fabs(values[i] - mean);
        if (deviation > largest)
            largest = deviation;
    }
    // Spread is the largest deviation as a percentage of the mean: 10, 12 and 14 give a mean of
    // 12, a deviation of 2 and a spread of 16.67. A count of 0 gives a NaN mean, which fails mean
    // > 0 and leaves spread at 0.
    spread = mean > 0 ? float(double(largest) * 100 / double(mean)) : 0.0f;
}

} // namespace objmodel
