#pragma once

#include "app/tformmain.h"
#include "manualticksource.h"
#include "platform/fakelineports.h"
#include "scripteddialogs.h"
#include "storage/timingtape.h"
#include "timing/commandbutton.h"
#include "timing/sevensegmentdigit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

// Drives the real main window with keys and mouse presses, on a tick count of the test's own,
// with dialogs answered in advance.
class FormDriver
{
public:
    ManualTickSource ticks{1000};
    ScriptedDialogs dialogs;
    FakeLinePorts ports;
    std::unique_ptr<TFormMain> form;

    // Creates and shows the window, as the program start does; with realDialogs its dialogs are the
    // program's own, which the test must answer itself.
    void start(const ProgramFiles& files, bool realDialogs = false)
    {
        m_files = files;
        form = std::make_unique<TFormMain>(
            ProgramEnvironment{ticks, files, ports, realDialogs ? nullptr : &dialogs});
        form->raceClock().setPause([this](int milliseconds) { ticks.advance(uint(milliseconds)); });
        form->countdownSound().setEnabled(false);
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the main window did not become active");
    }

    template <typename T> T* child(const QString& name) const
    {
        T* found = form->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    CommandButton* button(const QString& name) const { return child<CommandButton>(name); }
    // The backup file's bytes beside the program.
    QByteArray backup() const
    {
        QFile file(m_files.backupBesideProgram());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Today's tape lines of one event, in order.
    QList<TapeLine> tapeLines(const QString& event) const
    {
        QList<TapeLine> lines;
        for (const TapeRecord& record : TimingTape::read(form->session().tapePath())) {
            if (record.line.event == event)
                lines.append(record.line);
        }
        return lines;
    }
    const ProtocolTable& table() const { return form->protocol().table(); }

    QString digits(std::initializer_list<int> numbers) const
    {
        QString values;
        for (int number : numbers)
            values +=
                QString::number(child<SevenSegmentDigit>(QStringLiteral("Digit%1").arg(number))->value());
        return values;
    }
    QString upperDigits() const { return digits({3, 4, 5, 6, 7, 8}); }
    QString lowerDigits() const { return digits({15, 16, 18, 19, 21, 22}); }

    void enterRunner(const QString& number, const QString& name, const QString& handicap)
    {
        child<QComboBox>(QStringLiteral("cbStartN"))->setCurrentText(number);
        child<QLineEdit>(QStringLiteral("eName"))->setText(name);
        child<QLineEdit>(QStringLiteral("eVerein"))->setText(QStringLiteral("Kirchberg"));
        child<QLineEdit>(QStringLiteral("eZeit"))->setText(handicap);
    }
    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, static_cast<Qt::Key>(keyCode), modifiers);
    }
    // One whole run by the keyboard: START, the run's time, STOPP, RESET.
    void timeRun(const QString& number, const QString& name, const QString& handicap, std::uint32_t run)
    {
        enterRunner(number, name, handicap);
        key(Qt::Key_F5);
        ticks.advance(run);
        key(Qt::Key_F9);
        key(Qt::Key_0, Qt::AltModifier);
    }

private:
    ProgramFiles m_files;
};
