/*
 * Holds fixed colour texts and a corner radius for building style sheets, with no state of its
 * own.
 */
#pragma once

#include <QString>

// The few phone colours the shell's own screens use, as style-sheet texts.
class ShellPalette {
public:
    static constexpr const char* BG_DEEP = "#0f0f13";
    static constexpr const char* BG_SURFACE = "#17171d";
    static constexpr const char* BG_ELEVATED = "#202028";
    static constexpr const char* BAR_BG = "#08080a";
    static constexpr const char* BORDER = "#2e2e38";
    static constexpr const char* TEXT = "#f2f2f5";
    static constexpr const char* TEXT_SECONDARY = "#a3a3ad";
    static constexpr const char* TEXT_MUTED = "#6c6c76";
    static constexpr const char* ACCENT = "#4f8cff";
    // This is ACCENT at 22 % opacity: #4f8cff is 79, 140, 255 in decimal, so the two must change
    // together.
    static constexpr const char* ACCENT_SOFT = "rgba(79, 140, 255, 0.22)";
    static constexpr int RADIUS_SM = 8;

    static QString s(const char* colour) { return QString::fromLatin1(colour); }
};
