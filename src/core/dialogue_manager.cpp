#include "core/dialogue_manager.h"

DialogueManager::DialogueManager(QObject* parent) : QObject(parent) {}

void DialogueManager::start() {}
