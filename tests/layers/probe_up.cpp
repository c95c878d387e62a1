// Compiled only by the layering test, which expects this file to fail: the
// widget kit cannot see the shell.
#include "shell/MainFrm.h"

int kavrelLayerProbeUp() { return 0; }
