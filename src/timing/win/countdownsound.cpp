#include "timing/countdownsound.h"

#include <QFile>

// clang-format off
#include <windows.h> // first: the other system headers need it
#include <mmsystem.h>
// clang-format on

struct CountdownSound::Player
{
    QByteArray wave; // the whole file: the system plays it from memory
};

CountdownSound::CountdownSound(QObject* parent)
    : QObject(parent)
{
}

CountdownSound::~CountdownSound()
{
    if (m_player)
        ::PlaySoundW(nullptr, nullptr, 0); // stops it before its bytes go
}

void CountdownSound::setFile(const QString& path)
{
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_player = std::make_unique<Player>();
    m_player->wave = file.readAll();
}

void CountdownSound::PlayCountdownSound()
{
    if (!m_enabled || m_path.isEmpty())
        return;
    const bool played =
        m_player && ::PlaySoundA(m_player->wave.constData(), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
    if (!played)
        ::MessageBeep(MB_OK);
}
