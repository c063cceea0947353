/*
 * Declares the widget holding the race clock panel, the runner entry fields, the start-number box,
 * two LEDs and the race command buttons. Each child is a public const pointer, fixed once the
 * constructor has set it, so other code reads and wires these widgets directly. The private
 * helpers each build one label, edit, tool button or command button at a given position or
 * geometry; a command button also takes a caption, a hint, a colour and an action.
 */
#pragma once

#include "racecommands.h"

#include <QWidget>

class ClockPanel;
class CommandButton;
class Led;
class QLabel;
class QLineEdit;
class QToolButton;
class StartNumberBox;

// The sky-blue area below the header: the clock, the runner entry and the race buttons.
class TimingArea : public QWidget
{
    Q_OBJECT

public:
    TimingArea(const RaceCommands& commands, QWidget* parent = nullptr);

    ClockPanel* const PanelTimer;
    QLineEdit* const eZeile;
    QToolButton* const bDB;
    QToolButton* const sb1m;
    QLabel* const LabelBase;
    QToolButton* const sb1p;
    StartNumberBox* const cbStartN;
    QLineEdit* const eName;
    QLineEdit* const eVerein;
    QLineEdit* const eZeit;
    CommandButton* const bTimer;
    CommandButton* const bElimineren;
    CommandButton* const bSTART;
    CommandButton* const bSTOP;
    CommandButton* const bRESET;
    Led* const Led1;
    Led* const Led2;

private:
    void addStepKey(QToolButton* step, Qt::Key key, const QString& hint);
    QLabel* addLabel(const QString& text, int x, int y);
    QLineEdit* addEdit(const QString& name, const QRect& geometry);
    QToolButton* addToolButton(const QString& name, const QString& text, const QRect& geometry);
    CommandButton* addCommand(const QString& name, const QString& caption, const QString& hint,
                              const QColor& captionColour, QAction* command, const QRect& geometry);
};
