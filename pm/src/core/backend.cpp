/*
 * Keeps one process-wide backend factory, created on first use, which callers replace and read.
 */
#include "core/backend.h"

namespace pm {

namespace {
BackendFactory& factory() {
    static BackendFactory f;
    return f;
}
}  // namespace

void setBackendFactory(BackendFactory f) { factory() = std::move(f); }

const BackendFactory& backendFactory() { return factory(); }

}  // namespace pm
