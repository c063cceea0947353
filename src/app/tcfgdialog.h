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
// and QR code while it is on). Created once at start-up and shown again at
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
    // The live page's address and QR code show while "Ein" is chosen; the dialog grows for them.
    void showLiveAddress();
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
    int m_oldPortIndex = -1;
    int m_oldRunCount = 2;
    int m_filledAlg = 0;
    int m_monitor = 0;
};
