/*
 * Owns the loaded forms and runs them over a backend: run() frees unloaded forms, paints, waits
 * for an event and hands it to the active form. waitKey(), pollKey() and messageBox() read the
 * same events in loops of their own, taking those that keepCurrent() set aside before new ones.
 * Each picture is composed afresh from the text screen or the forms in z-order, with a message box
 * on top. A quit key, a signal or a runtime error in a handler ends the program by throwing
 * ProgramEnd.
 */
#include "platform/forms/runtime.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/forms/message_box.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {
namespace {

constexpr Cell kBlack{' ', 0x00};

// Looks at the character alone, whatever the scan code and modifiers are.
bool isCtrlC(const Key& key) { return key.ch() == 3; }

}  // namespace

Runtime::Runtime(Backend& backend)
    : backend_(backend), textScreen_(kScreenRows, kScreenCols, kBlack), textPrinter_(textScreen_) {}

Runtime::~Runtime() = default;

// ---- Forms ---------------------------------------------------------------------------------

void Runtime::adopt(std::type_index type, std::unique_ptr<Form> form) {
  // Taken before the move below empties `form`; the Form object itself stays where it is.
  Form& loaded = *form;
  forms_.push_back(LoadedForm{type, std::move(form)});
  loaded.focusFirst();
  // Runs last, when the form is already listed, so that the handler can find, show or unload it.
  invoke(loaded.onLoad);
}

Form* Runtime::findForm(std::type_index type) const {
  for (const LoadedForm& entry : forms_) {
    if (entry.type == type) return entry.form.get();
  }
  return nullptr;
}

void Runtime::unloadForm(std::type_index type) {
  auto it = std::find_if(forms_.begin(), forms_.end(),
                         [&](const LoadedForm& entry) { return entry.type == type; });
  if (it == forms_.end()) return;
  // The z-order holds plain pointers, so the form is taken out of it while the entry still owns
  // it.
  std::erase(zOrder_, it->form.get());
  it->form->visible_ = false;
  // The form may be running the handler that unloads it: it is freed when that handler is done.
  unloaded_.push_back(std::move(it->form));
  forms_.erase(it);
}

void Runtime::showLoaded(Form& form) {
  // A form that unloaded itself (in its load handler, say) is waiting to be freed: showing it
  // would leave a dangling form in the z-order.
  bool loaded = std::any_of(forms_.begin(), forms_.end(),
                            [&](const LoadedForm& entry) { return entry.form.get() == &form; });
  if (!loaded) throw RuntimeError(err::kObjectUnloaded);
  // Removing it first brings a form that is already shown to the top without listing it twice.
  std::erase(zOrder_, &form);
  zOrder_.push_back(&form);
  form.visible_ = true;
  // A focus that is still valid is kept from the last time the form was shown.
  if (form.focused() == nullptr || !form.canFocus(*form.focused())) form.focusFirst();
  form.cls();
  form.runPaintHandlers();
}

void Runtime::hide(Form& form) {
  // The form stays in forms_, so findForm() still returns it and it can be shown again.
  std::erase(zOrder_, &form);
  form.visible_ = false;
}

// ---- Keyboard ------------------------------------------------------------------------------

void Runtime::defineKeyTrap(int number, uint8_t flags, uint8_t scanCode) {
  // Slot 0 is refused although the array has one; trap numbers start at 1.
  if (number < 1 || number >= static_cast<int>(keyTraps_.size())) {
    throw RuntimeError(err::kIllegalFunctionCall);
  }
  KeyTrap& trap = keyTraps_[static_cast<size_t>(number)];
  trap.flags = flags;
  trap.scanCode = scanCode;
  trap.defined = true;
}

void Runtime::setKeyTrap(int number, bool on) {
  if (number < 1 || number >= static_cast<int>(keyTraps_.size())) {
    throw RuntimeError(err::kIllegalFunctionCall);
  }
  // A trap may be switched on before it is defined; filterKey() passes over it until both flags
  // are set.
  keyTraps_[static_cast<size_t>(number)].on = on;
}

bool Runtime::filterKey(const Key& key) const {
  if (!backend_.size().fits()) {
    // Nothing of the program can be seen: only the quit key the notice names does anything.
    if (isCtrlC(key)) throw ProgramEnd{0, {}};
    return false;
  }
  // Folds the two shift bits into one and keeps Ctrl and Alt, dropping the rest: flags 0x26 become
  // 0x05, the same as Shift+Ctrl in a key.
  auto shiftState = [](uint8_t flags) {
    return static_cast<uint8_t>((flags & 0x03 ? 0x01 : 0) | (flags & 0x0C));
  };
  for (const KeyTrap& trap : keyTraps_) {
    if (trap.defined && trap.on && trap.scanCode == key.scanCode() &&
        shiftState(trap.flags) == shiftState(key.modifiers)) {
      // False means the key is swallowed; callers go on as if it had not been pressed.
      return false;
    }
  }
  return true;
}

// Follows the shell convention for exit codes: SIGINT, number 2, ends with 130.
void Runtime::onSignal(const SignalEvent& signal) { throw ProgramEnd{128 + signal.signal, {}}; }

std::optional<Event> Runtime::nextEvent(std::chrono::milliseconds timeout) {
  // Events set aside earlier come first, which keeps input in the order it arrived; the timeout
  // then plays no part.
  if (!held_.empty()) {
    Event event = held_.front();
    held_.pop_front();
    return event;
  }
  return backend_.waitEvent(timeout);
}

std::optional<Event> Runtime::nextPolledEvent() {
  if (!held_.empty()) {
    Event event = held_.front();
    held_.pop_front();
    return event;
  }
  return backend_.pollEvent();
}

void Runtime::keepCurrent() {
  present(true);
  // Reads the backend directly: nextPolledEvent() would hand back the events put in held_ below,
  // and the loop would never end.
  while (std::optional<Event> event = backend_.pollEvent()) {
    if (const SignalEvent* signal = std::get_if<SignalEvent>(&*event)) onSignal(*signal);
    if (std::holds_alternative<ResizeEvent>(*event)) {
      present(true);
    } else {
      held_.push_back(*event);
    }
  }
}

std::optional<Key> Runtime::pollKey() {
  nextPoll_ = std::chrono::steady_clock::now() + kPollInterval;
  present(false);
  while (std::optional<Event> event = nextPolledEvent()) {
    if (const Key* key = std::get_if<Key>(&*event)) {
      // A swallowed key does not end the poll; the next waiting event is tried.
      if (!filterKey(*key)) continue;
      // During a long task Ctrl+C means the same as Esc.
      if (isCtrlC(*key)) return keys::kEsc;
      return *key;
    }
    if (const SignalEvent* signal = std::get_if<SignalEvent>(&*event)) onSignal(*signal);
    // Mouse events match no branch here and are dropped.
    if (std::holds_alternative<ResizeEvent>(*event)) present(true);
  }
  return std::nullopt;
}

Key Runtime::waitKey() {
  nextPoll_ = {};
  for (;;) {
    // Painting at the top of the loop also answers a resize, which needs no branch of its own.
    present(true);
    std::optional<Event> event = nextEvent(Backend::kForever);
    if (!event) continue;
    if (const Key* key = std::get_if<Key>(&*event)) {
      // Ctrl+C is returned like other keys here; its meaning is left to the caller.
      if (filterKey(*key)) return *key;
    } else if (const SignalEvent* signal = std::get_if<SignalEvent>(&*event)) {
      onSignal(*signal);
    }
  }
}

void Runtime::messageBox(std::string_view text) {
  nextPoll_ = {};
  // From here on compose() draws the box and cursor() stops asking the form for one.
  messageText_ = std::string(text);
  MessageBoxLayout layout = layoutMessageBox(text);
  bool pressedOnButton = false;
  for (;;) {
    present(true);
    std::optional<Event> event = nextEvent(Backend::kForever);
    if (!event) continue;
    if (const Key* key = std::get_if<Key>(&*event)) {
      if (!filterKey(*key)) continue;
      if (isCtrlC(*key)) throw ProgramEnd{0, {}};
      if (key->ch() == 13 || key->ch() == 27 || key->ch() == ' ') break;
    } else if (const MouseEvent* mouse = std::get_if<MouseEvent>(&*event)) {
      bool over = layout.onButton(mouse->row, mouse->column);
      if (mouse->action == MouseAction::kPress) pressedOnButton = over;
      // Press and release must both fall on the button; sliding onto it or off it does not close
      // the box.
      if (mouse->action == MouseAction::kRelease && pressedOnButton && over) break;
    } else if (const SignalEvent* signal = std::get_if<SignalEvent>(&*event)) {
      onSignal(*signal);
    }
  }
  messageText_.reset();
}

// ---- Running -------------------------------------------------------------------------------

void Runtime::invoke(const std::function<void()>& handler) {
  // An event with no handler set is simply skipped.
  if (!handler) return;
  try {
    handler();
  } catch (const RuntimeError& error) {
    throw ProgramEnd{1,
                     std::string(error.what()) + " (error " + std::to_string(error.number()) + ")"};
  } catch (const std::bad_alloc&) {
    throw ProgramEnd{1, std::string(runtimeErrorMessage(err::kOutOfMemory)) + " (error 7)"};
  }
}

void Runtime::dispatch(const Event& event) {
  if (const Key* key = std::get_if<Key>(&event)) {
    // Filtering comes first, so a key trap that matches Ctrl+C keeps it from ending the program.
    if (!filterKey(*key)) return;
    if (isCtrlC(*key)) throw ProgramEnd{0, {}};
    if (Form* form = activeForm(); form != nullptr && !formsHidden_) form->handleKey(*key);
  } else if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event)) {
    if (!backend_.size().fits()) return;
    if (Form* form = activeForm(); form != nullptr && !formsHidden_) form->handleMouse(*mouse);
  } else if (const SignalEvent* signal = std::get_if<SignalEvent>(&event)) {
    onSignal(*signal);
  }
}

void Runtime::run() {
  for (;;) {
    nextPoll_ = {};
    // Handlers started by dispatch() have returned by now, so the forms they unloaded can be
    // freed.
    reapUnloaded();
    present(true);
    // The loop has no exit of its own; run() is left only by an exception.
    std::optional<Event> event = nextEvent(Backend::kForever);
    if (event) dispatch(*event);
  }
}

CellGrid Runtime::compose() const {
  // Works on a copy, so the forms and the box leave the text screen as it was.
  CellGrid frame = textScreen_;
  if (!formsHidden_) {
    frame.fillAll(Cell{' ', makeAttr(0, appearance_.get(appearance::kDesktop))});
    // Drawn from the bottom up: showLoaded() puts the newest form at the end, so it covers the
    // others.
    for (const Form* form : zOrder_) form->draw(frame, form == activeForm());
  }
  // A message box stands above everything, the direct text screen too.
  if (messageText_) drawMessageBox(frame, *messageText_, appearance_);
  return frame;
}

CursorState Runtime::cursor() const {
  CursorState state;
  if (formsHidden_) {
    state.visible = textCursorVisible_;
    // The printer counts from 1, the cursor state from 0.
    state.row = textPrinter_.row() - 1;
    state.col = textPrinter_.column() - 1;
  } else if (const Form* form = activeForm(); form != nullptr && !messageText_) {
    state.visible = form->cursor(state.row, state.col);
  }
  return state;
}

void Runtime::present(bool force) {
  auto now = std::chrono::steady_clock::now();
  // Adds one poll interval so that a flush falling due before the next poll happens now, not late.
  // If polls came every 50 ms and flushes every 200 ms, painting would be allowed from 150 ms on.
  if (!force && now - lastFlush_ + kPollInterval < kFlushInterval) return;
  backend_.present(compose(), cursor());
  // Uses the time from before the painting, so the time spent on it counts towards the next
  // interval.
  lastFlush_ = now;
}

}  // namespace wayfarlex
