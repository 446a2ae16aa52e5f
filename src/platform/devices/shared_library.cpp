#include "platform/devices/shared_library.h"

#include <dlfcn.h>

namespace wayfarlex {

std::optional<SharedLibrary> SharedLibrary::open(const std::string& name) {
  // RTLD_LOCAL: the library's names stay out of the way of everything loaded after it.
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const { return ::dlsym(handle_, name); }

}  // namespace wayfarlex
