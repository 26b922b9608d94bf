/*
 * Constructs a plain QObject that belongs to its parent, if given.
 */
#include "core/notification_manager.h"

NotificationManager::NotificationManager(QObject* parent) : QObject(parent) {}

void NotificationManager::start() {}
