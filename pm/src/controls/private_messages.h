// Messages the stand-in's own controls exchange; applications never see them.
#pragma once

#include "pm/pm.h"

namespace pm {

// To a menu window: the height it needs to lay out its items in mp1 pixels of width.
constexpr ULONG PMM_QUERYMENUHEIGHT = 0x0F01;
// To a frame: lay out the frame controls again (a control changed its size).
constexpr ULONG PMM_FORMATFRAME = 0x0F02;

}  // namespace pm
