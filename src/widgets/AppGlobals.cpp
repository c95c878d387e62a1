/*
 * Defines the three process-wide manager pointers; each starts empty until its owner fills it.
 */
#include "widgets/AppGlobals.h"

#include "data/FrameManager.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/ResourceManagerClasses.h"

std::unique_ptr<TFrameManager> FrameManager;
std::unique_ptr<TResourceManager> ResourceManager;
std::unique_ptr<TConfigManager> ConfigManager;
