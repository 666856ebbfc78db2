// Texts the model drivers share: the unit of lengths and the start of the numbered names the
// factory tables give entries without a name of their own.
#pragma once

#include "link/lang_text.h"

constexpr TLangText MillimetreText = {"мм", "mm"};
constexpr TLangText NoNamePrefix = {"Без имени-", "No name-"};
