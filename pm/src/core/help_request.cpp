#include "core/help_request.h"

#include "core/desktop.h"

namespace pm {

namespace {
HelpProcessor g_processor = nullptr;
}

void setHelpProcessor(HelpProcessor processor) { g_processor = processor; }

void raiseHelpRequest(SHORT mode, USHORT topic, USHORT subtopic) {
    Desktop* d = Desktop::current();
    if (!d) return;
    // The position is where the pointer is; PM passes it, hooks rarely use it.
    const POINTL at = d->input().pointer();
    RECTL where{at.x, at.y, at.x + 1, at.y + 1};
    if (WinCallHelpHook(1, mode, topic, subtopic, &where)) return;
    if (g_processor) g_processor(mode, topic, subtopic);
}

void raiseWindowHelpRequest() {
    Desktop* d = Desktop::current();
    if (!d) return;
    const Window* active = d->window(d->active());
    const Window* focus = d->window(d->focus());
    raiseHelpRequest(HLPM_WINDOW, active ? active->id : 0, focus ? focus->id : 0);
}

}  // namespace pm
