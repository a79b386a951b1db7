#pragma once

#include <functional>

namespace lirko {

// The busy mouse pointer for as long as it lives, also when the work inside fails. The hook is
// the window's; the data layer knows nothing of pointers.
using BusyHook = std::function<void(bool busy)>;

class BusyScope {
public:
    explicit BusyScope(const BusyHook& hook) : hook_(hook) {
        if (hook_)
            hook_(true);
    }
    ~BusyScope() {
        if (hook_)
            hook_(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    const BusyHook& hook_;
};

} // namespace lirko
