#pragma once

#include <array>

#include "app/app.h"
#include "listing/geography_table.h"
#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/option_button.h"

namespace wayfarlex {

// The criteria form: one geography entry, a range round a city, and up to three subjects.
// Loaded once and afterwards only hidden, so it keeps the user's last choices.
class Menu : public Form {
 public:
  explicit Menu(App& app);

  // Declared in tab order: the focus starts on the geography list.
  ListBox LstCITY;
  Frame frmRANGE;
  OptionButton optHIMILES;
  OptionButton optMEDMILES;
  OptionButton optLOWMILES;
  ListBox LstSUBJECTS1;
  ListBox LstSUBJECTS2;
  ListBox LstSUBJECTS3;
  CommandButton cmdMenuSearch;
  CommandButton cmdMenueXit;
  CommandButton cmdNAME;
  Label labMenuSUBJECT1;
  Label LabMenuSUBJECT2;
  Label LabMenuSUBJECT3;
  std::array<Label, 9> labels;  // Label1 to Label9

  // Each geography row's centre, by list position.
  std::array<float, kGeographyRowCount> CityLat{};
  std::array<float, kGeographyRowCount> CityLon{};

 private:
  void Form_Load();
  void Form_Click();
  void LstCITY_Click();
  void cmdMenuSearch_Click();
  void cmdNAME_Click();
  void cmdMenueXit_Click();
  void loadGeography();
  void keepOneAllSubjects();

  App& app_;
};

}  // namespace wayfarlex
