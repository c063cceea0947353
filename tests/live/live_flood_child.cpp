// The live server in a process of its own under a desktop's open-file limits: "SOFT HARD" set them, then
// the server starts with the limits that fit what the program gets (it raises the soft limit to the
// hard one first, as the program does) and prints its port. Each line "files N" on stdin then opens N
// files, as the program's own backup, tape and windows need them, and prints how many opened.
#include "live/livepublication.h"
#include "live/liveserver.h"
#include "platform/openfilelimit.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    const rlimit limits{args[1].toULong(), args[2].toULong()};
    if (setrlimit(RLIMIT_NOFILE, &limits) != 0)
        return 3;
    OpenFileLimit::raiseToHard();
    LivePublication publication;
    publication.publish(LiveSnapshot::of("<html>Stand</html>", "{}", {}, 1));
    LiveServer server(publication, {}, LiveServerLimits::fitting(OpenFileLimit::soft()));
    QString error;
    if (!server.start(0, &error))
        return 4;
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    const QTemporaryDir folder;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.rfind("files ", 0) != 0)
            continue;
        std::vector<int> opened;
        const int wanted = std::stoi(line.substr(6));
        for (int i = 0; i < wanted; ++i) {
            const int file = ::open(QFile::encodeName(folder.filePath(QString::number(i))).constData(),
                                    O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (file < 0)
                break;
            opened.push_back(file);
        }
        std::printf("%zu\n", opened.size());
        std::fflush(stdout);
        for (const int file : opened)
            ::close(file);
    }
    return 0;
}
