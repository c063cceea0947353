// Plays the countdown sound once through the real audio path and waits until it has finished.
// Usage: play_countdown_sound WAV on|off
#include "timing/countdownsound.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    CountdownSound sound;
    sound.setFile(QString::fromLocal8Bit(argv[1]));
    sound.setEnabled(qstrcmp(argv[2], "on") == 0);
    // Give the file time to load, play, then let it sound out.
    QTimer::singleShot(500, &sound, &CountdownSound::PlayCountdownSound);
    QTimer::singleShot(2000, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
