// A second copy for the single-instance tests: claims the guard of the name
// given, exits 0 when it was the only copy and 3 when another one runs.

#include "shell/SingleInstanceGuard.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TSingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    return guard.Claim() ? 0 : 3;
}
