#pragma once
// The editor's layout: fonts, images, the in-window text entry and popup menu, the corner resize
// handle and scale limits, then the twenty controls in a fixed order (their order is their index),
// with tags and tooltips. The plug-in learns the indices of the update icon and the clip indicator,
// which the idle handler drives. Main thread, on every opening, once the window has its drawing
// context.
//
// The control list, by index: 0..2 hidden followers of "GUI Scale", "Toggle Tooltips" and "Online
// Update Check"; 3 background; 4 plug-in menu button (tag 1); 5 update icon; 6 the click area over
// the title (tag 0); 7..11 the switches "ByPass", "Clip Protection", "Unit Gain", "Limit Spectrum"
// and "Filter Mode"; 12..14 the selectors "Quality", "Channel Mode" and "Monitor Mode"; 15 the
// "Center Frequency" field; 16..18 the knobs "Slope", "Mix" and "Gain"; 19 the clip indicator
// (tag 5).
#include <string>

class CorvelV2;
class IGraphics;

inline constexpr int kUpdateIconControlIdx = 5;
inline constexpr int kClipLedControlIdx = 19;
inline constexpr int kNumLayoutControls = 20;

void LayoutEditor(CorvelV2& plug, IGraphics* graphics);

// The changelog page on the maker's site (siteAddress without a trailing "/").
std::string ChangelogAddress(const char* siteAddress);
