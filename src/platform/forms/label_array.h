#pragma once

#include <array>
#include <string>
#include <utility>

#include "platform/forms/label.h"

namespace wayfarlex {

namespace detail {
template <size_t... I>
std::array<Label, sizeof...(I)> makeLabels(Form& form, std::index_sequence<I...>) {
  return {Label(form, "Label" + std::to_string(I + 1))...};
}
}  // namespace detail

// The fixed texts of a form, named Label1 to LabelN, constructed in place on `form`.
template <size_t N>
std::array<Label, N> makeLabels(Form& form) {
  return detail::makeLabels(form, std::make_index_sequence<N>());
}

}  // namespace wayfarlex
