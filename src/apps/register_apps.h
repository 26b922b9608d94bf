#pragma once

class AppScreenRegistry;

// Registers the screen of every app that is built. A new app is one folder under src/apps
// and one line in register_apps.cpp.
void register_apps(AppScreenRegistry& registry);
