#pragma once

#include "app/app.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace wayfarlex {

// The notice shown while the criteria form reads its geography table the first time.
class Loading : public Form {
 public:
  explicit Loading(App& app);

  Label Label1;
};

}  // namespace wayfarlex
