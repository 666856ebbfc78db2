#include "app/lang_form.h"

#include <QRadioButton>
#include <QVBoxLayout>

TLanguageForm::TLanguageForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Shown before any language is known, so it speaks both and is never translated.
    setWindowTitle(QStringLiteral("Язык/Language"));
    m_russian = new QRadioButton(QStringLiteral("Русский"), this);
    m_english = new QRadioButton(QStringLiteral("English"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_russian);
    layout->addWidget(m_english);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_russian, &QRadioButton::clicked, this, [this] { choose(ruRU); });
    connect(m_english, &QRadioButton::clicked, this, [this] { choose(enUS); });
}

TLang TLanguageForm::Language() const
{
    return m_english->isChecked() ? enUS : ruRU;
}

void TLanguageForm::choose(TLang lang)
{
    (lang == enUS ? m_english : m_russian)->setChecked(true);
    accept();
}

TLang TLanguageForm::Choose()
{
    // Without a parent, the dialog opens centred on the screen.
    TLanguageForm form;
    form.exec();
    return form.Language();
}
