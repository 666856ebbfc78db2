// The report header dialog: the lab's details, the logo picture, the instrument's verification
// and the signature option, edited together; the logo is chosen through the prompts and
// shown, or its reading error named, at once.
#pragma once

#include "document/report_header.h"

#include <QDialog>

class IPrompts;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TReportHeaderDialog : public QDialog
{
    Q_OBJECT
public:
    TReportHeaderDialog(const TReportHeader& header, IPrompts& prompts, TLang lang,
                        QWidget* parent = nullptr);

    // What the fields hold now.
    TReportHeader Header() const;

    // Asks for a logo picture; a cancelled choice keeps the one there was.
    void ChooseLogo();

private:
    void ShowLogo();
    QLineEdit* AddLine(const char* name, const QString& text);

    IPrompts& m_prompts;
    TLang m_lang;
    QLineEdit* m_organization;
    QLineEdit* m_secondLine;
    QLineEdit* m_logo;
    QLabel* m_logoPreview;
    QLineEdit* m_object;
    QLineEdit* m_location;
    QLineEdit* m_operator;
    QLineEdit* m_standard;
    QLineEdit* m_certificate;
    QLineEdit* m_validUntil;
    QPlainTextEdit* m_notes;
    QCheckBox* m_signatures;
};
