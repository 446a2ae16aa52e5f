#pragma once

#include <optional>
#include <string>

namespace wayfarlex {

// A shared library opened when it is first needed, so that the program starts without it. It is
// never closed: libcups and alsa-lib leave threads, handlers and per-thread data behind that must
// not outlive their code.
class SharedLibrary {
 public:
  // nullopt when the library (by file name or path) cannot be loaded.
  static std::optional<SharedLibrary> open(const std::string& name);

  // Points `function` at the library's symbol `name`; false when the library has none.
  template <typename Function>
  bool bind(Function*& function, const char* name) const {
    function = reinterpret_cast<Function*>(symbol(name));
    return function != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* symbol(const char* name) const;

  void* handle_;
};

}  // namespace wayfarlex
