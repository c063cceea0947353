#pragma once

#include <QObject>
#include <functional>

class OperatorDialogs;
class RaceProtocol;
struct ProgramFiles;

// The exports of the protocol strip and of "Speichern als…": the workbook, the document, the web page
// and its print. None of them changes the protocol; each reports a file it could not write, and opens
// only what it has just written whole; the print is made from what the page shows, no page written.
class ExportCommands : public QObject
{
    Q_OBJECT

public:
    // What the exports take from the main window: the title line and the folder the backup lives in.
    struct Sources
    {
        std::function<QString()> titleLine;
        std::function<QString()> backupFolder;
    };
    // The tags of sbHTML and sbPrint.
    enum PageTag
    {
        OpenPage = 0,
        PrintPage = 1
    };

    ExportCommands(const RaceProtocol& protocol, OperatorDialogs& dialogs, const ProgramFiles& files,
                   Sources sources, QObject* parent = nullptr);

    void sbExcelClick();
    void sbWordClick();
    void sbHTMLClick(int tag);
    // Save-as kinds 1 (table dump), 2 (document) and 3 (web page) under the chosen path, not opened.
    void saveAs(int kindIndex, const QString& path);

    bool templateExists() const;
    // The page "Als Webseite" writes: beside the backup where that folder can be written, else in the
    // user's data folder, under the program's name. Printing writes no page.
    QString pagePath() const;

private:
    QByteArray page() const;
    bool writeDocument(const QString& path);
    // Hands a written file to the system's program for it; says where it lies when there is none.
    void open(const QString& path);
    void print();
    void reportWriteError(const QString& path);

    const RaceProtocol& m_protocol;
    OperatorDialogs& m_dialogs;
    const ProgramFiles& m_files;
    Sources m_sources;
};
