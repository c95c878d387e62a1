// A second copy for the single-instance tests: claims the guard of the name
// given in its own environment. Exits 0 when it was the only copy, 3 when the
// running copy came forward, 4 when neither (the reason on stderr). With
// --hold it keeps the guard, answering later copies, until it is ended; it
// says "claimed" on stdout once it holds the guard.

#include "shell/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const bool hold = argc > 2 && std::strcmp(argv[2], "--hold") == 0;
    TSingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    switch (guard.Claim()) {
    case TSingleInstanceGuard::EClaim::Claimed:
        if (!hold)
            return 0;
        std::fputs("claimed\n", stdout);
        std::fflush(stdout);
        return QCoreApplication::exec();
    case TSingleInstanceGuard::EClaim::RunningCopyCameForward:
        return 3;
    case TSingleInstanceGuard::EClaim::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(guard.FailureReason()));
        return 4;
    }
    return 2;
}
