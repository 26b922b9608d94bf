/*
 * Hands the parent to QObject, which then owns the object.
 */
#include "core/vn_manager.h"

VNManager::VNManager(QObject* parent) : QObject(parent) {}

void VNManager::start() {}
