#pragma once

#include <QObject>
#include <QString>
#include <memory>

// The sound at the end of the countdown; the system's alert sound when the file can't be played.
class CountdownSound : public QObject
{
    Q_OBJECT

public:
    explicit CountdownSound(QObject* parent = nullptr);
    ~CountdownSound() override;

    // The wave file, loaded ahead so it starts without delay.
    void setFile(const QString& path);
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    // Starts playing and returns at once.
    void PlayCountdownSound();

private:
    // The loaded sound: Qt's sound effect on Linux, the file's bytes for the system's player on Windows.
    struct Player;
    std::unique_ptr<Player> m_player;
    QString m_path;
    bool m_enabled = true;
};
