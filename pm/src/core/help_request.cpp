#include "core/help_request.h"

#include "core/anchor_block.h"
#include "core/desktop.h"
#include "core/run_state.h"

namespace pm {

namespace {
// The help manager of one run, once it made a help instance.
struct HelpManagerHook : RunState {
    HelpProcessor processor = nullptr;
};
}  // namespace

void setHelpProcessor(HelpProcessor processor) {
    if (Desktop* d = Desktop::current()) d->runStates().get<HelpManagerHook>().processor = processor;
}

void raiseHelpRequest(SHORT mode, USHORT topic, USHORT subtopic) {
    Desktop* d = Desktop::current();
    if (!d) return;
    // The position is where the pointer is; PM passes it, hooks rarely use it.
    const POINTL at = d->input().pointer();
    RECTL where{at.x, at.y, at.x + 1, at.y + 1};
    if (WinCallHelpHook(kAnchorBlock, mode, topic, subtopic, &where)) return;
    if (HelpProcessor p = d->runStates().get<HelpManagerHook>().processor) p(mode, topic, subtopic);
}

void raiseWindowHelpRequest() {
    Desktop* d = Desktop::current();
    if (!d) return;
    const Window* active = d->window(d->active());
    const Window* focus = d->window(d->focus());
    raiseHelpRequest(HLPM_WINDOW, active ? active->id : 0, focus ? focus->id : 0);
}

}  // namespace pm
