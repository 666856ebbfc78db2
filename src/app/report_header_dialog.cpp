/*
 * Lets the user edit the fields of a report header and builds a new TReportHeader from the edited
 * widgets on request. The constructor fills each field from the given header and gives every
 * widget an object name; Header reads the fields back. The logo path has a browse button that goes
 * through IPrompts, and a preview that redraws after each browse and each finished edit of the
 * path. The preview shows either the picture or the reason it cannot be read.
 */
#include "app/report_header_dialog.h"

#include "app/window_texts.h"
#include "document/prompts.h"
#include "report/report_header_block.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The logo preview is drawn within 160 by 48 pixels, and its label keeps 48 pixels of height even
// when it is empty.
constexpr int PreviewHeight = 48;
constexpr int PreviewMaxWidth = 160;
constexpr int NotesLines = 4;

} // namespace

TReportHeaderDialog::TReportHeaderDialog(const TReportHeader& header, IPrompts& prompts, TLang lang,
                                         QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_lang(lang)
{
    setObjectName("ReportHeaderDialog");
    setWindowTitle(WindowText(wtHeaderTitle, lang));

    auto* form = new QFormLayout;
    // Each captioned row takes its caption in the dialog's language.
    const auto row = [&](TWindowText caption, QWidget* field) {
        form->addRow(WindowText(caption, lang), field);
    };
    m_organization = AddLine("Organization", header.Organization);
    row(wtHeaderOrganization, m_organization);
    m_secondLine = AddLine("SecondLine", header.SecondLine);
    row(wtHeaderSecondLine, m_secondLine);

    m_logo = AddLine("Logo", header.LogoPath);
    auto* browse = new QPushButton(WindowText(wtBrowse, lang), this);
    browse->setObjectName("LogoBrowse");
    auto* logoLine = new QHBoxLayout;
    logoLine->addWidget(m_logo, 1);
    logoLine->addWidget(browse);
    auto* logoBox = new QWidget(this);
    logoBox->setLayout(logoLine);
    logoLine->setContentsMargins(0, 0, 0, 0);
    row(wtHeaderLogo, logoBox);
    m_logoPreview = new QLabel(this);
    m_logoPreview->setObjectName("LogoPreview");
    m_logoPreview->setWordWrap(true);
    m_logoPreview->setMinimumHeight(PreviewHeight);
    // An empty caption places the preview under the path field with no label of its own.
    form->addRow(QString(), m_logoPreview);

    m_object = AddLine("Object", header.Object);
    row(wtHeaderObject, m_object);
    m_location = AddLine("Location", header.Location);
    row(wtHeaderLocation, m_location);
    m_operator = AddLine("Operator", header.Operator);
    row(wtHeaderOperator, m_operator);
    m_standard = AddLine("Standard", header.Standard);
    row(wtHeaderStandard, m_standard);
    m_certificate = AddLine("Certificate", header.CertificateNumber);
    row(wtHeaderCertificate, m_certificate);
    m_validUntil = AddLine("CertificateValidUntil", header.CertificateValidUntil);
    m_validUntil->setPlaceholderText(WindowText(wtHeaderValidUntilHint, lang));
    row(wtHeaderValidUntil, m_validUntil);
    m_notes = new QPlainTextEdit(header.Notes, this);
    m_notes->setObjectName("Notes");
    // Tab moves to the next field instead of being typed into the notes.
    m_notes->setTabChangesFocus(true);
    // The height holds four text lines plus both frames and 8 pixels of padding; for example, a
    // line spacing of 16 and a frame of 1 give 74.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * NotesLines +
                            2 * m_notes->frameWidth() + 8);
    row(wtHeaderNotes, m_notes);
    m_signatures = new QCheckBox(WindowText(wtHeaderSignatures, lang), this);
    m_signatures->setObjectName("Signatures");
    m_signatures->setChecked(header.Signatures);
    form->addRow(QString(), m_signatures);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(560);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &TReportHeaderDialog::ChooseLogo);
    // editingFinished fires on Enter or on focus loss, so typing alone does not reload the
    // picture.
    connect(m_logo, &QLineEdit::editingFinished, this, &TReportHeaderDialog::ShowLogo);
    // Shows the preview for the path the dialog opened with.
    ShowLogo();
}

QLineEdit* TReportHeaderDialog::AddLine(const char* name, const QString& text)
{
    auto* line = new QLineEdit(text, this);
    line->setObjectName(name);
    return line;
}

// Builds a new header from the widgets' current texts. The logo path is taken as typed, while only
// the preview trims it.
TReportHeader TReportHeaderDialog::Header() const
{
    TReportHeader header;
    header.Organization = m_organization->text();
    header.SecondLine = m_secondLine->text();
    header.LogoPath = m_logo->text();
    header.Object = m_object->text();
    header.Location = m_location->text();
    header.Operator = m_operator->text();
    header.Standard = m_standard->text();
    header.CertificateNumber = m_certificate->text();
    header.CertificateValidUntil = m_validUntil->text();
    header.Notes = m_notes->toPlainText();
    header.Signatures = m_signatures->isChecked();
    return header;
}

void TReportHeaderDialog::ChooseLogo()
{
    // The current path is passed along as the preselected file name.
    const QString chosen =
        m_prompts.ChooseOpenFile(WindowText(wtPictureFilter, m_lang), m_logo->text());
    // An empty result is a cancelled choice, and the field keeps its old path.
    if (chosen.isEmpty())
        return;
    m_logo->setText(chosen);
    ShowLogo();
}

// The logo as the report will show it, or why it will not.
void TReportHeaderDialog::ShowLogo()
{
    const QString path = m_logo->text().trimmed();
    // Cleared first, so that an empty path or a failed load leaves no old picture behind.
    m_logoPreview->clear();
    if (path.isEmpty())
        return;
    TReportLogo logo;
    QString error;
    if (!logo.Load(path, error)) {
        m_logoPreview->setText(WindowText(wtLogoNotRead, m_lang).arg(error));
        return;
    }
    // The picture is fitted into 160 by 48 and kept at no less than one pixel each way, since a
    // pixmap of zero size would be null.
    const QSize size =
        logo.FittedSize(QSizeF(PreviewMaxWidth, PreviewHeight)).toSize().expandedTo(QSize(1, 1));
    QPixmap picture(size);
    // A transparent background lets a logo with transparency show on the dialog's own colour.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    logo.Paint(painter, QRectF(QPointF(), QSizeF(size)));
    // The painter is ended before the pixmap is handed to the label, so the drawing is complete.
    painter.end();
    m_logoPreview->setPixmap(picture);
}
