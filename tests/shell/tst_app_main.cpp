// The shell's tests run in one process under the program's own application
// object, so the general error display is the one under test.

#include "shell/Application.h"

#include <QIcon>
#include <QStandardPaths>

int RunStartupTests(int argc, char** argv);
int RunMainFormTests(int argc, char** argv);
int RunSingleInstanceTests(int argc, char** argv);

int main(int argc, char** argv)
{
    TKavrelApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // the user's own settings stay untouched
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    int failures = 0;
    failures += RunStartupTests(argc, argv);
    failures += RunMainFormTests(argc, argv);
    failures += RunSingleInstanceTests(argc, argv);
    return failures;
}
