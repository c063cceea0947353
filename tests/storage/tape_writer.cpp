// Writes timing tape lines for the tape test: "loop FOLDER" appends numbered lines of growing length
// until it is killed; "one NUMBER FOLDER" appends one numbered line, as the next program run does;
// "limit BYTES FOLDER" appends under a file size limit until a write fails and exits 0 when it did fail.
#include "storage/timingtape.h"

#include <QCoreApplication>
#include <csignal>
#include <sys/resource.h>

namespace {

TapeLine numbered(unsigned long number)
{
    return {QStringLiteral("ZEILE"),
            QStringLiteral("Protokoll"),
            static_cast<std::uint32_t>(number),
            {QString::number(number), QString(static_cast<qsizetype>(number % 4000), u'x')}};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == u"loop") {
        TimingTape tape([folder = args[2]] { return folder; });
        for (unsigned long number = 0;; ++number)
            tape.write(numbered(number));
    }
    if (args.size() == 4 && args[1] == u"one") {
        TimingTape tape([folder = args[3]] { return folder; });
        return tape.write(numbered(args[2].toULong())) ? 0 : 1;
    }
    if (args.size() == 4 && args[1] == u"limit") {
        // A device that fills up midway: writes beyond the limit fail instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = args[2].toULongLong();
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        TimingTape tape([folder = args[3]] { return folder; });
        for (unsigned long number = 0; number < 100000; ++number) {
            if (!tape.write(numbered(number)))
                return 0;
        }
        return 1;
    }
    return 2;
}
