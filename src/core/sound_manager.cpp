/*
 * Hands the parent to QObject; start() has an empty body.
 */
#include "core/sound_manager.h"

SoundManager::SoundManager(QObject* parent) : QObject(parent) {}

void SoundManager::start() {}
