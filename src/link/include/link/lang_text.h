// A text of the program in both its languages, and the one place where a language picks
// between them. Each layer keeps its texts as tables of these and looks them up with TextIn.
#pragma once

#include "link/kadrel_types.h"

#include <QString>

struct TLangText {
    const char* Ru;
    const char* En;
};

inline QString TextIn(const TLangText& text, TLang lang)
{
    return QString::fromUtf8(lang == ruRU ? text.Ru : text.En);
}

// The language as the settings file stores it: 0 Russian, anything else English.
constexpr TLang LangFromIndex(int index)
{
    return index == 0 ? ruRU : enUS;
}

constexpr int LangIndex(TLang lang)
{
    return lang == ruRU ? 0 : 1;
}
