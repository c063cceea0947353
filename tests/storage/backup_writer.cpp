// Writes backup files for the backup test: "loop PATH" rewrites PATH with the two test protocols in turn
// until it is killed; "limit BYTES PATH" writes version 1 under a file size limit and exits 0 on success.
#include "backupprotocols.h"
#include "storage/protocolfile.h"

#include <QCoreApplication>
#include <csignal>
#include <sys/resource.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == u"loop") {
        ProtocolTable versions[2];
        fillBackupProtocol(versions[0], 0);
        fillBackupProtocol(versions[1], 1);
        for (unsigned long turn = 0;; ++turn)
            SaveProtocolText(versions[turn % 2], args[2]);
    }
    if (args.size() == 4 && args[1] == u"limit") {
        // A device that fills up midway: writes beyond the limit fail instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = args[2].toULongLong();
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        ProtocolTable table;
        fillBackupProtocol(table, 1);
        return SaveProtocolText(table, args[3]) ? 0 : 1;
    }
    return 2;
}
