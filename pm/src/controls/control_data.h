// The data a control keeps in its window, checked: null when the window is
// gone or holds another control's data.
#pragma once

#include "core/desktop.h"

namespace pm {

template <typename T>
T* controlData(const Window* w) {
    return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

template <typename T>
T* controlData(HWND hwnd) {
    Desktop* d = Desktop::current();
    return d ? controlData<T>(d->window(hwnd)) : nullptr;
}

}  // namespace pm
