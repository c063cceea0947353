/*
 * Implements the operator's dialogs with Qt widgets. Every dialog is parented to the main window
 * and run modally through DialogRun::exec, and a cancel or an empty selection becomes std::nullopt
 * or false. File dialogs use Qt's own dialog. The save dialog keeps its default suffix in step
 * with the chosen file kind, while the open dialog drops its suffix for names that already exist.
 */
#include "widgetdialogs.h"

#include "choicedialog.h"
#include "startlist/startlistcheckdialog.h"
#include "storage/filekinds.h"
#include "tfdlgyesno.h"
#include "ui/dialogrun.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <algorithm>

namespace {

// An open dialog that adds its default suffix only to a typed name that does not exist as given, so a
// file without an extension can be opened by typing its name.
class OpenDialog : public QFileDialog
{
public:
    OpenDialog(QWidget* parent, const QString& folder, const QString& filter, const QString& suffix)
        : QFileDialog(parent, QString(), folder, filter)
        , m_suffix(suffix)
    {
        // Qt's own dialog: a system one would take the race keys.
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        setDefaultSuffix(m_suffix);
    }

protected:
    // The suffix is cleared first so selectedFiles returns the names as typed. The suffix stays
    // off only if there is at least one name and each is an existing file. Example with suffix
    // "abc": typing "race" where a file named race exists opens race; where none exists, the base
    // accept takes race.abc.
    void accept() override
    {
        setDefaultSuffix(QString());
        const QStringList typed = selectedFiles();
        const bool asGiven =
            !typed.isEmpty() && std::all_of(typed.begin(), typed.end(),
                                            [](const QString& path) { return QFileInfo(path).isFile(); });
        setDefaultSuffix(asGiven ? QString() : m_suffix);
        QFileDialog::accept();
    }

private:
    const QString m_suffix;
};

} // namespace

// The yes/no dialog is made once here and reused by every askYesNo.
WidgetDialogs::WidgetDialogs(QWidget* mainWindow)
    : m_mainWindow(mainWindow)
    , m_yesNo(new TFDlgYesNo(mainWindow))
{
}

bool WidgetDialogs::askYesNo(const QString& question)
{
    return m_yesNo->ask(question);
}

std::optional<OperatorDialogs::SaveChoice> WidgetDialogs::askSaveFile(const QString& folder,
                                                                      const QString& fileName,
                                                                      const QStringList& kindFilters,
                                                                      int kindIndex)
{
    QFileDialog dialog(m_mainWindow, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(kindFilters);
    // kindIndex is 1-based and is clamped into the filter list: with three filters, 0 becomes 1
    // and 7 becomes 3.
    const int selected = qBound(1, kindIndex, static_cast<int>(kindFilters.size()));
    dialog.selectNameFilter(kindFilters[selected - 1]);
    dialog.setDefaultSuffix(FileKinds::extension(selected));
    // The chosen kind's extension is added to a name typed without one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // indexOf is 0-based, while FileKinds numbers kinds from 1. The lambda captures the local
        // dialog by reference, and the dialog outlives every call because it exists until this
        // method returns.
        dialog.setDefaultSuffix(FileKinds::extension(static_cast<int>(kindFilters.indexOf(filter)) + 1));
    });
    dialog.selectFile(fileName);
    if (DialogRun::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The kind returned is the filter finally selected, which may differ from kindIndex.
    return SaveChoice{dialog.selectedFiles().front(),
                      static_cast<int>(kindFilters.indexOf(dialog.selectedNameFilter())) + 1};
}

std::optional<QString> WidgetDialogs::askOpenFile(const QString& folder, const QString& filter,
                                                  const QString& defaultSuffix)
{
    OpenDialog dialog(m_mainWindow, folder, filter, defaultSuffix);
    if (DialogRun::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<int> WidgetDialogs::askChoice(const QString& title, const QString& text,
                                            const QStringList& items, int preselected)
{
    ChoiceDialog dialog(m_mainWindow, title, text, items, preselected);
    if (DialogRun::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The index ChoiceDialog reports, read only once the dialog has been accepted.
    return dialog.chosen();
}

bool WidgetDialogs::askTakeStartList(const StartListSheet& sheet)
{
    StartListCheckDialog dialog(m_mainWindow, sheet);
    return DialogRun::exec(dialog) == QDialog::Accepted;
}

void WidgetDialogs::showInformation(const QString& text)
{
    showMessage(QMessageBox::Information, text);
}

void WidgetDialogs::showError(const QString& text)
{
    showMessage(QMessageBox::Critical, text);
}

void WidgetDialogs::showMessage(QMessageBox::Icon icon, const QString& text)
{
    // Messages carry paths and names from outside: never read as markup.
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, m_mainWindow);
    box.setTextFormat(Qt::PlainText);
    DialogRun::exec(box);
}

bool WidgetDialogs::askPrinter(QPrinter& printer)
{
    // An accepted dialog leaves the operator's choices in the printer passed in.
    QPrintDialog dialog(&printer, m_mainWindow);
    return DialogRun::exec(dialog) == QDialog::Accepted;
}
