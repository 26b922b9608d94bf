#include "core/i18n.h"

I18n::I18n(QObject* parent) : QObject(parent) {}

void I18n::start() {}
