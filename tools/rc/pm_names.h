/*
 * pm_names.h - the PM constants a resource script may name (MIS_TEXT,
 * WC_STATIC, AF_CONTROL, ...), taken from pm.h itself so that script and
 * program agree on every value.
 */
#ifndef TELVANE_RC_PM_NAMES_H
#define TELVANE_RC_PM_NAMES_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace telvane::rc {

std::optional<uint32_t> pmConstant(std::string_view name);

}  // namespace telvane::rc

#endif
