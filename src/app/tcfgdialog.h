#pragma once

#include "settings/cfgsettings.h"

#include <QDialog>
#include <cstdint>

class LinePorts;
class QComboBox;
class QLabel;
class QSpinBox;

// The settings dialog "Einstellungen": the light-barrier ports and their contacts, the countdown
// length, the runs per runner, the audience monitor and the live page for phones (with its address
// and QR code while it is on, or why phones can't reach it). Created once at start-up and shown again at
// every opening; "OK" hands the choices back, "Abbrechen", Esc and closing discard them.
class TCfgDialog : public QDialog
{
    Q_OBJECT

public:
    // The port list is built here, once, from the ports the probe found; ports names their devices.
    TCfgDialog(std::uint32_t availablePorts, const LinePorts& ports, QWidget* parent = nullptr);

    // Selects the settings in force and remembers the port entry and the runs as the old ones. Ports
    // that are not among the entries leave the port list without a selection.
    void FillSettings(const CfgSettings& current);
    // What the live page's row shows beside the choice: the laptop's host, and why the page in force
    // is not served on failedPort, if it isn't.
    struct LiveState
    {
        QString host;
        QString failure;
        int failedPort = 0;
    };
    void showLiveState(const LiveState& state);
    // Shows the dialog modally, centred over its parent; true on "OK".
    bool ask();
    // The choices, as they stand.
    CfgSettings chosen() const;
    bool portChoiceChanged() const;
    bool runCountChanged() const;

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addButtons();
    QLabel* addCaption(const QString& name, const QString& text, int y);
    QComboBox* addList(const QString& name, const QStringList& entries, int y);
    void FormCreate(std::uint32_t availablePorts);
    void FormShow();
    void cbPortChange();
    void addLiveRow();
    // While "Ein" is chosen: the live page's address and QR code, or what stands in their way; the
    // dialog grows for them.
    void showLiveAddress();
    // The address, the code and the note as far as they are shown; the height they take.
    int placeLiveRow(const QString& address, const QString& note);
    // The devices behind a port entry, for the operator to see which line is which.
    QString devicesOf(const QString& entry) const;

    const LinePorts& m_ports;
    QComboBox* cbPort;
    QLabel* LabelDevice;
    QComboBox* cbAlg;
    QSpinBox* seTimer;
    QLabel* LabelLaufer;
    QComboBox* cbLauf;
    QLabel* LabelMonitor;
    QComboBox* cbMonitor;
    QComboBox* cbLive;
    QSpinBox* seLivePort;
    QLabel* LabelLiveAddress;
    QLabel* ImageLiveCode;
    QLabel* LabelLiveNote;
    LiveState m_live;
    int m_oldPortIndex = -1;
    int m_oldRunCount = 2;
    int m_filledAlg = 0;
    int m_monitor = 0;
};
