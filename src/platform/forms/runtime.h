#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/forms/appearance.h"
#include "platform/forms/backend.h"
#include "platform/forms/form.h"
#include "platform/screen/cell_grid.h"
#include "platform/screen/text_printer.h"

namespace wayfarlex {

// A key trap: keys with these shift flags and this scan code are swallowed while it is on.
struct KeyTrap {
  uint8_t flags = 0;
  uint8_t scanCode = 0;
  bool defined = false;
  bool on = false;
};

// The forms run time: loaded forms and their z-order, the direct text screen, the event loop,
// the key poll for long tasks and the modal waits.
class Runtime {
 public:
  static constexpr int kMousePointerNormal = 0;
  static constexpr int kMousePointerHourglass = 11;
  // While a long task runs, its picture reaches the terminal at least every kFlushInterval and
  // a waiting key is taken within kPollInterval (or the task's next poll, if that is later).
  static constexpr std::chrono::milliseconds kFlushInterval{30};
  static constexpr std::chrono::milliseconds kPollInterval{5};

  explicit Runtime(Backend& backend);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // ---- Forms -------------------------------------------------------------------------------
  // Loads F if it is not loaded (constructing it with `args` and running its load handler),
  // brings it to the front and paints it.
  template <class F, class... Args>
  F& show(Args&&... args) {
    F& form = load<F>(std::forward<Args>(args)...);
    showLoaded(form);
    return form;
  }
  template <class F, class... Args>
  F& load(Args&&... args) {
    if (F* existing = find<F>()) return *existing;
    auto owned = std::make_unique<F>(std::forward<Args>(args)...);
    F& form = *owned;
    adopt(std::type_index(typeid(F)), std::move(owned));
    return form;
  }
  template <class F>
  F* find() const {
    return static_cast<F*>(findForm(std::type_index(typeid(F))));
  }
  template <class F>
  void unload() {
    unloadForm(std::type_index(typeid(F)));
  }
  // Throws RuntimeError 364 (Object was unloaded) for a form that is no longer loaded.
  void showLoaded(Form& form);
  void hide(Form& form);
  // The visible forms, bottom first.
  const std::vector<Form*>& zOrder() const { return zOrder_; }
  Form* activeForm() const { return zOrder_.empty() ? nullptr : zOrder_.back(); }

  // ---- Direct text output ------------------------------------------------------------------
  // Hides the whole forms layer so that direct text output owns the screen, and back.
  void screenHide() { formsHidden_ = true; }
  void screenShow() { formsHidden_ = false; }
  bool formsHidden() const { return formsHidden_; }
  TextPrinter& text() { return textPrinter_; }
  const CellGrid& textScreen() const { return textScreen_; }
  void setTextCursorVisible(bool visible) { textCursorVisible_ = visible; }

  Appearance& appearance() { return appearance_; }
  // The hourglass announces work that keeps the loop away: the screen as it stands (a "please
  // wait" notice, say) goes to the terminal at once.
  void setMousePointer(int pointer) {
    mousePointer_ = pointer;
    if (pointer == kMousePointerHourglass) present(true);
  }
  int mousePointer() const { return mousePointer_; }

  // ---- Keyboard ----------------------------------------------------------------------------
  void defineKeyTrap(int number, uint8_t flags, uint8_t scanCode);
  void setKeyTrap(int number, bool on);
  // A waiting key, or nothing; never blocks. For long tasks: the screen is flushed on a timer,
  // and Ctrl+C comes back as Esc. A scan polls once per listing, millions of times a second, so
  // the terminal is asked only every kPollInterval (by the clock, which keeps time however the
  // process is scheduled or stopped) or when the backend knows of a waiting event.
  std::optional<Key> inkey() {
    if (!keyPollDue()) return std::nullopt;
    return pollKey();
  }
  // Whether the next inkey() asks the terminal. A scan that finds it false may mark a run of
  // listings with nothing shown or polled, and look only at the clock between runs.
  bool keyPollDue() const { return keyPollTimeDue() || !held_.empty() || backend_.eventsQueued(); }
  bool keyPollTimeDue() const { return std::chrono::steady_clock::now() >= nextPoll_; }
  // Flushes the screen and waits for a key (a key already waiting counts).
  Key waitKey();
  // For a long task that waits on something else (a printer that is slow to take a line): puts
  // the picture on the terminal, redraws a resized one, and ends the program on a quit signal.
  // Keys and clicks stay queued for the task's next poll, so Esc still means what it means there.
  void keepCurrent();
  // A centred box with the text and an OK button; returns when it is closed.
  void messageBox(std::string_view text);
  void bell() { backend_.bell(); }

  // ---- Running -----------------------------------------------------------------------------
  // Delivers events to the forms until a handler ends the program (ProgramEnd is thrown).
  [[noreturn]] void run();
  // Runs an event handler. An error that no trap caught ends the program with the run time's
  // message (the last resort).
  void invoke(const std::function<void()>& handler);
  // Delivers one event as the loop does.
  void dispatch(const Event& event);
  // Frees the forms unloaded by the handlers that ran.
  void reapUnloaded() { unloaded_.clear(); }
  // Puts the current picture on the terminal: at once, or when the last flush is so old that
  // waiting for the next poll would let it pass kFlushInterval.
  void present(bool force = true);
  // What the screen shows now (composed as for the terminal).
  CellGrid compose() const;

  Backend& backend() { return backend_; }

 private:
  void adopt(std::type_index type, std::unique_ptr<Form> form);
  Form* findForm(std::type_index type) const;
  void unloadForm(std::type_index type);
  // Applies what every key goes through first; false when the key was used up here.
  bool filterKey(const Key& key) const;
  std::optional<Key> pollKey();
  // The next event: one held back by keepCurrent() first, then the backend's.
  std::optional<Event> nextEvent(std::chrono::milliseconds timeout);
  std::optional<Event> nextPolledEvent();
  void onSignal(const SignalEvent& signal);
  CursorState cursor() const;

  struct LoadedForm {
    std::type_index type;
    std::unique_ptr<Form> form;
  };

  Backend& backend_;
  std::vector<LoadedForm> forms_;
  std::vector<std::unique_ptr<Form>> unloaded_;  // freed once the running handler is done
  std::vector<Form*> zOrder_;
  Appearance appearance_;
  CellGrid textScreen_;
  TextPrinter textPrinter_;
  bool formsHidden_ = false;
  bool textCursorVisible_ = false;
  int mousePointer_ = kMousePointerNormal;
  std::array<KeyTrap, 26> keyTraps_{};
  std::chrono::steady_clock::time_point lastFlush_{};
  // When a task's poll next asks the terminal; the first poll after a wait for input asks at once.
  std::chrono::steady_clock::time_point nextPoll_{};
  std::optional<std::string> messageText_;  // the message box on display
  std::deque<Event> held_;                  // read by keepCurrent(), not yet handed out
};

}  // namespace wayfarlex
