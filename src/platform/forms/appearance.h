#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wayfarlex {

// The appearance table: 18 colours that the forms layer uses for what it draws itself.
// Forms and controls bring their own colours; these entries colour the rest.
namespace appearance {
constexpr int kAccessKey = 0;            // foreground of the access-key letter in captions
constexpr int kCaptionBack = 1;          // caption bar of the active form: background...
constexpr int kCaptionFore = 2;          // ...and foreground
constexpr int kInactiveCaptionBack = 3;  // caption bar of the forms below it
constexpr int kInactiveCaptionFore = 4;
constexpr int kDesktop = 5;        // background of cells that no form covers
constexpr int kDisabledFore = 6;   // caption of a disabled control
constexpr int kScrollBarBack = 7;  // list box scroll bar track...
constexpr int kScrollBarFore = 8;  // ...its arrows and thumb
constexpr int kMessageBack = 9;    // message box
constexpr int kMessageFore = 10;
constexpr int kMessageButtonBack = 11;  // the message box's OK button
constexpr int kMessageButtonFore = 12;
constexpr int kShadow = 13;  // shadow under the message box
// Entries 14 and 15 colour nothing.
constexpr int kFocusBack = 16;  // the focused control's caption or selected item
constexpr int kFocusFore = 17;
constexpr int kEntries = 18;
}  // namespace appearance

class Appearance {
 public:
  Appearance();
  // Throws RuntimeError 5 for an entry outside 0..17 or a colour outside 0..15.
  void set(int entry, int colour);
  int get(int entry) const { return entries_.at(static_cast<size_t>(entry)); }
  uint8_t attr(int backEntry, int foreEntry) const;

 private:
  std::array<uint8_t, appearance::kEntries> entries_;
};

}  // namespace wayfarlex
