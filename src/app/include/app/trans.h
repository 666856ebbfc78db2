// The windows' captions in Russian and English, their translation in place, Qt's own texts in
// the interface language.
#pragma once

#include "link/lang_text.h"

#include <QString>

class QWidget;

constexpr int TranslationCount = 58;

// In search order: the first pair whose text matches wins.
extern const TLangText TranslationTable[TranslationCount];

// The program title, the same in both languages.
inline constexpr char ProgramTitle[] = "KADREL-1.Connect";

// In Russian an English text becomes Russian, in English a Russian text becomes English. A text
// found in neither column, or whose counterpart is empty, comes back as it is.
QString TranslateText(const QString& text, TLang lang);

// Rewrites the captions and hints of one window and of everything it holds, and the program's
// display name. Child windows other than menus and file dialogs translate themselves.
void TranslateForm(QWidget* form, TLang lang);

// Qt's standard buttons and dialogs follow the interface language.
// Returns false when Qt's Russian texts are not installed on this system.
bool ApplyQtLanguage(TLang lang);
