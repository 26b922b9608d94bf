#pragma once

// Whether the phone runs in Android mode (full-screen layout, first-run setup, floating back
// button) or desktop mode, with an in-memory override for simulating the other platform.
class RuntimeDeviceMode {
public:
    static constexpr int AUTO = -1;
    static constexpr int DESKTOP = 0;
    static constexpr int ANDROID = 1;

    bool is_android_mode() const;
    void set_override(int mode);
    int get_override() const { return _override; }
    void clear_override() { _override = AUTO; }

private:
    int _override = AUTO;
};
