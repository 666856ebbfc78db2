/*
 * Carries out the program's questions, error messages, file choices and password entry with Qt
 * dialogs. Each box runs modally through exec, so every call returns only once the user has
 * answered or dismissed it. The file dialogs share one setup and turn the program's pipe-separated
 * label and pattern pairs into Qt name filters through QtNameFilters. Answers map back onto the
 * IPrompts answer values, and an empty string stands for a cancelled choice.
 */
#include "app/qt_prompts.h"

#include "app/trans.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace
{

// Boxes belong to the window the user is working in, so they never open behind it.
QWidget* boxParent()
{
    // An open modal dialog wins over the active window; with neither, the box gets no parent at
    // all.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Non-native, so that the texts follow the interface language and not the system's.
void prepareDialog(QFileDialog& dialog, const QString& filter, const QString& fileName)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(QtNameFilters(filter));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
}

QString chosenFile(QFileDialog& dialog)
{
    // A rejected dialog and an accepted one with no selected file both give an empty string, which
    // callers take as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace

QString ErrorBoxText(const QString& text)
{
    // Appends a period only when the last character sorts after '.': "Failed" becomes "Failed.",
    // while "Done." and "Done!" stay as they are, since '!' sorts before '.'.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in label and pattern pairs; a trailing part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QStringLiteral("(") + parts[i + 1] + QLatin1Char(')');
        // Example: "Pictures|*.png *.jpg" gives "Pictures (*.png *.jpg)"; a label that already
        // ends in "(*.png *.jpg)" is kept as it is.
        filters.append(parts[i].endsWith(pattern) ? parts[i]
                                                  : parts[i] + QLatin1Char(' ') + pattern);
    }
    return filters;
}

IPrompts::TAnswer QtPrompts::Ask(const QString& question)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle), question,
                    QMessageBox::NoButton, boxParent());
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    // Without a button of its own for Esc and the close button, the box would take No for
    // them; an invisible one tells dismissing apart from answering.
    QPushButton* dismiss = box.addButton(QMessageBox::Cancel);
    dismiss->hide();
    box.setEscapeButton(dismiss);
    box.setDefaultButton(yes);
    box.exec();
    // Esc and the window's close button end on the hidden Cancel, which matches neither button
    // here, so the answer is Closed.
    if (box.clickedButton() == yes)
        return Yes;
    if (box.clickedButton() == no)
        return No;
    return Closed;
}

IPrompts::TAnswer QtPrompts::AskOrCancel(const QString& question)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramTitle), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec returns the standard button that was clicked; Esc and the close button both give Cancel
    // here.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

void QtPrompts::ShowError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ProgramTitle), ErrorBoxText(message),
                    QMessageBox::Ok, boxParent());
    box.exec();
}

QString QtPrompts::ChooseOpenFile(const QString& filter, const QString& fileName)
{
    QFileDialog dialog(boxParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepareDialog(dialog, filter, fileName);
    return chosenFile(dialog);
}

QString QtPrompts::ChooseSaveFile(const QString& filter, int& filterIndex, const QString& fileName,
                                  const QString& folder)
{
    QFileDialog dialog(boxParent());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog itself asks nothing about an existing file; any such check is left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    prepareDialog(dialog, filter, fileName);
    const QStringList filters = dialog.nameFilters();
    // filterIndex counts from 1, so with three filters an index of 2 preselects the second; 0 or a
    // value past the list leaves the dialog's first filter in place.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    const QString path = chosenFile(dialog);
    if (!path.isEmpty()) {
        // Written back only on acceptance, so cancelling leaves the caller's index as it was.
        const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
        if (chosen >= 0)
            filterIndex = chosen + 1;
    }
    return path;
}

QString QtPrompts::AskPassword(const QString& question)
{
    bool ok = false;
    const QString password = QInputDialog::getText(boxParent(), QString::fromUtf8(ProgramTitle),
                                                   question, QLineEdit::Password, QString(), &ok);
    // Cancel gives an empty string, and so does an accepted empty entry.
    return ok ? password : QString();
}
