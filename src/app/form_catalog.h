#pragma once

#include <array>
#include <functional>
#include <stdexcept>

#include "app/form_id.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"

namespace wayfarlex {

struct App;

// How the program reaches a form or a code module that it knows only by its identifier. Filled
// once at start by the catalog in main; asking for one that was never registered is a fault of
// the program, not of the user.
class FormCatalog {
 public:
  struct FormEntry {
    std::function<Form&(App&)> load;
    std::function<Form*(const Runtime&)> find;
    std::function<void(Runtime&)> unload;
  };

  template <class F>
  void add(FormId id) {
    forms_[index(id)] = FormEntry{
        [](App& app) -> Form& { return loadForm<F>(app); },
        [](const Runtime& runtime) -> Form* { return runtime.find<F>(); },
        [](Runtime& runtime) { runtime.unload<F>(); },
    };
  }
  void add(ModuleId id, std::function<void(App&)> module) {
    modules_[index(id)] = std::move(module);
  }

  const FormEntry& form(FormId id) const {
    const FormEntry& entry = forms_[index(id)];
    if (!entry.load) throw std::logic_error("form not in the catalog");
    return entry;
  }
  const std::function<void(App&)>& module(ModuleId id) const {
    const auto& module = modules_[index(id)];
    if (!module) throw std::logic_error("code module not in the catalog");
    return module;
  }

 private:
  template <class F>
  static F& loadForm(App& app);
  static std::size_t index(FormId id) { return static_cast<std::size_t>(id); }
  static std::size_t index(ModuleId id) { return static_cast<std::size_t>(id); }

  std::array<FormEntry, kFormIdCount> forms_{};
  std::array<std::function<void(App&)>, kModuleIdCount> modules_{};
};

}  // namespace wayfarlex
