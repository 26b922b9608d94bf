/*
 * Answers from the override when one is set, else from the platform the program was built for.
 */
#include "platform/runtime_device_mode.h"

bool RuntimeDeviceMode::is_android_mode() const {
    if (_override != AUTO) return _override == ANDROID;
#ifdef Q_OS_ANDROID
    return true;
#else
    return false;
#endif
}

void RuntimeDeviceMode::set_override(int mode) {
    // An unknown value such as 7 counts as AUTO.
    _override = (mode == ANDROID || mode == DESKTOP) ? mode : AUTO;
}
