// The predefined window classes of every desktop.
#include "controls/classes.h"
#include "core/desktop.h"

namespace pm {

// Each class is keyed by the value of its name pointer, not by a string, so a later class test has
// to use the same pointer value.
void registerPredefinedClasses(Desktop& d) {
    auto reg = [&](PCSZ code, PFNWP proc, ULONG style) {
        WindowClass c;
        c.code = reinterpret_cast<uintptr_t>(code);
        c.proc = proc;
        c.style = style;
        d.registerClass(std::move(c));
    };
    reg(WC_FRAME, frameWindowProc(), 0);
    reg(WC_TITLEBAR, TitleBarWndProc, 0);
    // This is the same cast minMaxButtons passes to isOfClass.
    reg(reinterpret_cast<PCSZ>(kMinMaxClass), MinMaxWndProc, 0);
    reg(WC_MENU, MenuWndProc, 0);
    reg(WC_STATIC, StaticWndProc, 0);
    reg(WC_BUTTON, ButtonWndProc, 0);
    reg(WC_SCROLLBAR, ScrollBarWndProc, 0);
    reg(WC_LISTBOX, ListBoxWndProc, 0);
    reg(WC_ENTRYFIELD, EntryFieldWndProc, 0);
}

}  // namespace pm
