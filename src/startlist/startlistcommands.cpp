#include "startlistcommands.h"

#include "protocol/protocoltable.h"
#include "startlistfile.h"
#include "startnumberbox.h"
#include "ui/operatordialogs.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

const QString NoRunners = QStringLiteral("Die Startliste enthält keine Läufer.");

} // namespace

StartListCommands::StartListCommands(const RunnerEntryFields& fields, ProtocolTable& table,
                                     OperatorDialogs& dialogs, QString folder, const QString& textKindName,
                                     QObject* parent)
    : QObject(parent)
    , m_fields(fields)
    , m_table(table)
    , m_dialogs(dialogs)
    , m_folder(std::move(folder))
    , m_filters(textKindName + QStringLiteral(" (Tabstopp-getrennt) (*.txt);;dBase file (*.dbf)"))
{
    connect(m_fields.sb1m, &QAbstractButton::clicked, this, [this] { sb1pClick(m_dataBase.position() - 1); });
    connect(m_fields.sb1p, &QAbstractButton::clicked, this, [this] { sb1pClick(m_dataBase.position() + 1); });
    connect(m_fields.cbStartN, &StartNumberBox::entryChosen, this, &StartListCommands::sb1pClick);
}

void StartListCommands::bDBClick()
{
    const auto path = OpenDialogDatabase();
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.showError(QStringLiteral("Die Startliste kann nicht geöffnet werden: ") + *path);
        return;
    }
    StartListFile read = StartListFile::read(file, m_table.headerText(0));
    if (read.outcome == StartListFile::Outcome::NoFirstLine) {
        m_dialogs.showInformation(NoRunners);
        return;
    }
    if (read.outcome == StartListFile::Outcome::TooManyLines) {
        m_dialogs.showError(QStringLiteral("Die Startliste hat mehr als %1 Zeilen und wird nicht geöffnet: ")
                                .arg(QLocale().toString(static_cast<qlonglong>(StartListFile::MaxLines))) +
                            *path);
        return;
    }
    for (int column = 1; column <= read.headings.size(); ++column) {
        if (!read.headings[column - 1].isEmpty())
            m_table.setHeaderText(column, read.headings[column - 1]);
    }
    m_dataBase = std::move(read.list);
    Q_EMIT startListLoaded(*path, m_dataBase.size());
    m_fields.sb1m->setEnabled(false);
    m_fields.sb1p->setEnabled(m_dataBase.size() > 1);
    m_fields.LabelBase->setEnabled(m_dataBase.size() > 1);
    if (m_dataBase.isEmpty()) {
        m_fields.cbStartN->setStartNumbers({});
        m_dialogs.showInformation(NoRunners);
        return;
    }
    m_dataBase.moveTo(0);
    showPosition();
    m_fields.cbStartN->setStartNumbers(m_dataBase.startNumbers());
    ShowStartListEntry();
}

std::optional<QString> StartListCommands::OpenDialogDatabase()
{
    return m_dialogs.askOpenFile(m_folder, m_filters, QStringLiteral("txt"));
}

void StartListCommands::sb1pClick(int index)
{
    if (!m_dataBase.moveTo(index))
        return;
    m_fields.sb1m->setEnabled(m_dataBase.canStepBack());
    m_fields.sb1p->setEnabled(m_dataBase.canStepForward());
    showPosition();
    ShowStartListEntry();
    Q_EMIT runnerChosen(m_fields.cbStartN->currentText());
}

void StartListCommands::ShowStartListEntry()
{
    const RunnerEntry runner = m_dataBase.current();
    m_fields.cbStartN->setStartNumber(runner.startNumber);
    m_fields.eName->setText(runner.name);
    m_fields.eVerein->setText(runner.club);
    m_fields.eZeit->setText(runner.handicap);
}

void StartListCommands::showPosition()
{
    m_fields.LabelBase->setText(m_dataBase.positionText());
}
