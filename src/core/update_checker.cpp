/*
 * Hands the parent to QObject, which then owns the object.
 */
#include "core/update_checker.h"

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent) {}

void UpdateChecker::start() {}
