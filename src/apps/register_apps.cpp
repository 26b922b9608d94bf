/*
 * Maps app ids to factories, so a screen is constructed only when the registry calls its lambda
 * with a parent.
 */
#include "apps/register_apps.h"

#include "apps/messaging/messaging_app.h"
#include "apps/settings/settings_app.h"
#include "ui/app_screen_registry.h"

void register_apps(AppScreenRegistry& registry) {
    registry.add(QString::fromLatin1(MessagingApp::APP_ID), [](QWidget* parent) { return new MessagingApp(parent); });
    registry.add(QString::fromLatin1(SettingsApp::APP_ID), [](QWidget* parent) { return new SettingsApp(parent); });
}
