// Messages the stand-in's own controls exchange; applications never see them.
#pragma once

#include "pm/pm.h"

namespace pm {

// To a menu window: the height it needs to lay out its items in mp1 pixels of width.
constexpr ULONG PMM_QUERYMENUHEIGHT = 0x0F01;
// To a frame: lay out the frame controls again (a control changed its size).
constexpr ULONG PMM_FORMATFRAME = 0x0F02;
// To a list box: which tab column of an item the point mp1 (window
// coordinates) is in, counted from 0; -1 left of the text.
constexpr ULONG PLM_QUERYTABCOLUMN = 0x0F03;
// To the help window's client: follow link mp1 (SHORT, reading order) of
// the page it shows, as a click on it would.
constexpr ULONG PHM_FOLLOWLINK = 0x0F04;

}  // namespace pm
