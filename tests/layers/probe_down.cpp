// Compiled only by the layering test: the widget kit may include the data layer.
#include "data/FrameManager.h"

int kavrelLayerProbeDown() { return sizeof(TFrameManager) > 0 ? 1 : 0; }
