#include "core/backend.h"

namespace pm {

namespace {
BackendFactory& factory() {
    static BackendFactory f;
    return f;
}
}  // namespace

void setBackendFactory(BackendFactory f) { factory() = std::move(f); }

std::unique_ptr<Backend> createBackend() {
    if (factory()) return factory()();
    return createSdlBackend();
}

}  // namespace pm
