/*
 * Shows a dialog that lists the skin names, with a check box for whether a skin is used, and
 * reports each change while the dialog is open rather than when it closes. The constructor selects
 * the current skin. Any change of the list selection or the check box goes to Choose, which emits
 * skinChosen with the selected name and the check box state. The Close button ends the dialog as
 * accepted.
 */
#include "app/appearance_dialog.h"

#include "app/skins.h"
#include "app/window_texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

TAppearanceDialog::TAppearanceDialog(const QString& skin, bool enabled, TLang lang, QWidget* parent)
    : QDialog(parent), m_skins(new QListWidget(this)), m_enabled(new QCheckBox(this))
{
    setObjectName("AppearanceDialog");
    setWindowTitle(WindowText(wtAppearanceTitle, lang));
    m_enabled->setObjectName("SkinEnable");
    m_enabled->setText(WindowText(wtUseSkin, lang));
    m_enabled->setChecked(enabled);
    m_skins->setObjectName("SkinList");
    m_skins->addItems(SkinNames());
    const QList<QListWidgetItem*> current = m_skins->findItems(skin, Qt::MatchExactly);
    // A skin name that is not in the list falls back to the first entry.
    m_skins->setCurrentItem(current.isEmpty() ? m_skins->item(0) : current.first());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_skins);
    layout->addWidget(m_enabled);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    // These are connected only after the initial selection, so opening the dialog emits nothing.
    connect(m_skins, &QListWidget::currentTextChanged, this, &TAppearanceDialog::Choose);
    connect(m_enabled, &QCheckBox::toggled, this, &TAppearanceDialog::Choose);
}

void TAppearanceDialog::Choose()
{
    if (m_skins->currentItem())
        emit skinChosen(m_skins->currentItem()->text(), m_enabled->isChecked());
}
