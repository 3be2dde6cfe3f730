// State that the layers above the core keep for one run of a program (menu
// mode, open dialogs, the next shell position ...).  The desktop owns it, so
// it lives from WinInitialize to WinTerminate and no run sees another's.
#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace pm {

struct RunState {
    virtual ~RunState() = default;
};

class RunStates {
public:
    // The one T of this run, made on first use.
    template <typename T>
    T& get() {
        std::unique_ptr<RunState>& slot = slots_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }

private:
    std::map<std::type_index, std::unique_ptr<RunState>> slots_;
};

}  // namespace pm
