/*
 * Defines the three program-wide managers, each held by a unique_ptr that starts null.
 */
#include "AppGlobals.h"

#include "ConfigManagerClasses.h"
#include "FrameManager.h"
#include "ResourceManagerClasses.h"

std::unique_ptr<TFrameManager> FrameManager;
std::unique_ptr<TResourceManager> ResourceManager;
std::unique_ptr<TConfigManager> ConfigManager;
