#pragma once
// Constants shared by the graphics context, its controls and the platform back end.

// A control bound to no parameter, a control without tag, and "every value slot".
inline constexpr int kNoParameter = -1;
inline constexpr int kNoTag = -1;
inline constexpr int kNoValIdx = -1;

// How the corner resize handle's drag changes the editor: its draw scale, or its size in editor
// units at the same scale.
enum class EUIResizerMode
{
  Scale,
  Size,
};

enum class ECursor
{
  Arrow,
  SizeNWSE, // the diagonal double arrow of a bottom-right resize handle
};

// Message boxes: a single OK button is the only kind this editor shows.
enum EMsgBoxType
{
  kMB_OK = 0,
};

enum EMsgBoxResult
{
  kNoResult = -1, // the box is shown; the result comes later through the completion function
  kOK = 1,
};

// A double click is a second press within this time and distance of the first.
inline constexpr int kDoubleClickTimeMs = 400;
inline constexpr int kDoubleClickDistancePx = 4;

// The framework's text-entry length for controls that set none.
inline constexpr int kDefaultTextEntryLength = 7;

// How long the pointer rests on a control before its tooltip shows.
inline constexpr double kTooltipDelayMs = 700.0;
