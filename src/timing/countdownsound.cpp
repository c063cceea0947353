#include "countdownsound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

CountdownSound::CountdownSound(QObject* parent)
    : QObject(parent)
{
}

void CountdownSound::setFile(const QString& path)
{
    m_path = path;
    if (!QFileInfo::exists(path))
        return;
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    m_effect->setSource(QUrl::fromLocalFile(path));
}

void CountdownSound::PlayCountdownSound()
{
    if (!m_enabled || m_path.isEmpty())
        return;
    if (!m_effect || m_effect->status() == QSoundEffect::Error) {
        QApplication::beep();
        return;
    }
    m_effect->play();
}
