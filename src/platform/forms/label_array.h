#pragma once

#include <array>
#include <string>
#include <string_view>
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

// Where one of a form's fixed texts stands (client cells) and what it says; it is one row high
// and as wide as its caption.
struct LabelText {
  int left;
  int top;
  std::string_view caption;
};

// Places each label at its text, in the same colours, with tab indices counted on from
// `firstTabIndex`.
template <size_t N>
void placeLabels(std::array<Label, N>& labels, const std::array<LabelText, N>& texts,
                 DosColour back, DosColour fore, int firstTabIndex) {
  for (size_t i = 0; i < N; ++i) {
    labels[i].place(texts[i].left, texts[i].top, static_cast<int>(texts[i].caption.size()), 1);
    labels[i].colours(back, fore);
    labels[i].setCaption(texts[i].caption);
    labels[i].tabIndex = firstTabIndex + static_cast<int>(i);
  }
}

}  // namespace wayfarlex
