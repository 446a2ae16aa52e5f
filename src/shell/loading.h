#pragma once

#include "platform/form.h"
#include "platform/label.h"
#include "shell/app.h"

namespace wayfarlex {

// The notice shown while the criteria form reads its geography table the first time.
class Loading : public Form {
 public:
  explicit Loading(App& app);

  Label Label1;
};

}  // namespace wayfarlex
