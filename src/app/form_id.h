#pragma once

#include <cstddef>

namespace wayfarlex {

// Every form of the program, by name. A form shows, hides or unloads another through these, so
// no form needs another form's header; main's catalog ties each to its class.
enum class FormId { kTitle1, kOptions, kLoading, kMenu, kWhatname, kHowview, kNomatch, kOutscren };
inline constexpr std::size_t kFormIdCount = 8;

// The code modules that a handler runs to their end: the two searches and the printed report.
enum class ModuleId { kSEARCHGE, kSEARCHNA, kOUTPRINT };
inline constexpr std::size_t kModuleIdCount = 3;

}  // namespace wayfarlex
