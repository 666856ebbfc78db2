// The first-run language choice: two radio buttons, the choice closes the dialog at once.
#pragma once

#include "link/kadrel_types.h"

#include <QDialog>

class QRadioButton;

class TLanguageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLanguageForm(QWidget* parent = nullptr);

    // English when it was chosen, else Russian (also when closed without a choice).
    TLang Language() const;
    QRadioButton* RussianButton() const { return m_russian; }
    QRadioButton* EnglishButton() const { return m_english; }

    // Shows the dialog modally and gives its Language().
    static TLang Choose();

public slots:
    // As if the user had picked language `lang`.
    void choose(TLang lang);

private:
    QRadioButton* m_russian = nullptr;
    QRadioButton* m_english = nullptr;
};
