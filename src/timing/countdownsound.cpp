/*
 * Keeps the countdown sound's path and a sound effect loaded from it. When disabled or without a
 * path it does nothing; with no loaded effect or a failed one, it falls back to the system beep.
 */
#include "countdownsound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

struct CountdownSound::Player
{
    QSoundEffect effect;
};

CountdownSound::CountdownSound(QObject* parent)
    : QObject(parent)
{
}

CountdownSound::~CountdownSound() = default;

void CountdownSound::setFile(const QString& path)
{
    m_path = path;
    // A missing file still keeps its path, so playing gives the beep rather than silence.
    if (!QFileInfo::exists(path))
        return;
    if (!m_player)
        m_player = std::make_unique<Player>();
    m_player->effect.setSource(QUrl::fromLocalFile(path));
}

void CountdownSound::PlayCountdownSound()
{
    if (!m_enabled || m_path.isEmpty())
        return;
    if (!m_player || m_player->effect.status() == QSoundEffect::Error) {
        QApplication::beep();
        return;
    }
    m_player->effect.play();
}
