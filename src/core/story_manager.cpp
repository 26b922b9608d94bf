/*
 * Hands the parent to QObject; start() has an empty body.
 */
#include "core/story_manager.h"

StoryManager::StoryManager(QObject* parent) : QObject(parent) {}

void StoryManager::start() {}
