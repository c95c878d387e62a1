#pragma once

#include <memory>

class TConfigManager;
class TFrameManager;
class TResourceManager;

// The session's process-wide objects, as sections and dialogs reach them.
// Each is set while it lives and empty otherwise. The start-up creates
// FrameManager; the main window creates ResourceManager and ConfigManager
// when first shown and frees all three, in a fixed order, when it closes.
extern std::unique_ptr<TFrameManager> FrameManager;
extern std::unique_ptr<TResourceManager> ResourceManager;
extern std::unique_ptr<TConfigManager> ConfigManager;
