/*
 * Fills the App's catalog, with forms registered as types and modules as procedures, each under
 * its own identifier.
 */
#include "program/form_catalog.h"

#include "output/howview.h"
#include "output/nomatch.h"
#include "output/outprint.h"
#include "output/outscren.h"
#include "search/searchge.h"
#include "search/searchna.h"
#include "selection/menu.h"
#include "selection/whatname.h"
#include "shell/loading.h"
#include "shell/options.h"
#include "shell/title1.h"

namespace wayfarlex {

void registerForms(App& app) {
  FormCatalog& catalog = app.catalog;
  catalog.add<Title1>(FormId::kTitle1);
  catalog.add<Options>(FormId::kOptions);
  catalog.add<Loading>(FormId::kLoading);
  catalog.add<Menu>(FormId::kMenu);
  catalog.add<Whatname>(FormId::kWhatname);
  catalog.add<Howview>(FormId::kHowview);
  catalog.add<Nomatch>(FormId::kNomatch);
  catalog.add<Outscren>(FormId::kOutscren);
  // Modules have no form class, so the procedure itself is passed; a new one needs its ModuleId,
  // its header above and a line here.
  catalog.add(ModuleId::kSEARCHGE, SEARCHGE);
  catalog.add(ModuleId::kSEARCHNA, SEARCHNA);
  catalog.add(ModuleId::kOUTPRINT, OUTPRINT);
}

}  // namespace wayfarlex
