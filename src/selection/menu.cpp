/*
 * Builds the criteria form and turns its choices into the shared state that the geography search
 * reads. The constructor lays out the controls and attaches the handlers; loading then fills the
 * lists and sets the starting choices. Range clicks write to the state at once, while subjects and
 * the city centre are copied only when the search starts. List positions carry meaning throughout:
 * they pick the fixed subject entries and index the stored coordinates, so lists and tables must
 * keep the same order.
 */
#include "selection/menu.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/trap.h"
#include "listing/geography_table.h"
#include "listing/subject_vocabulary.h"
#include "platform/forms/label_array.h"
#include "platform/system/blank_trim.h"
#include "query/criteria_rules.h"

namespace wayfarlex {
namespace {

// Rows are selected by these numbers, so they must agree with the first two entries of kSubjects.
constexpr int kAllSubjectsRow = 0;
constexpr int kNotUsedRow = 1;

// The lists hold "all subjects", "not used" and the subject names, in that order.
constexpr std::array<std::string_view, 19> kSubjects = [] {
  // Names start at index 2, which leaves room for 17. As this is evaluated at compile time, a
  // longer name list would not compile, while a shorter one would leave blank entries at the end.
  std::array<std::string_view, 19> entries{kAllSubjects, kNotUsed};
  for (size_t i = 0; i < kSubjectNames.size(); ++i) entries[2 + i] = kSubjectNames[i];
  return entries;
}();

struct InstructionLine {
  int top;
  std::string_view caption;
};

constexpr std::array<InstructionLine, 9> kInstructions = {{
    {1, "INSTRUCTIONS: Mouse or <Tab>"},
    {2, "to move from box to box."},
    {3, "Use arrow keys to highlight"},
    {4, "your geography and subjects."},
    {5, "To jump ahead or back in a"},
    {6, "list, type a letter.  If you"},
    {7, "pick \"all subjects\" then the"},
    {8, "others will be \"not used\"."},
    {9, "When ready, click \"Search\"."},
}};

// Buttons are 3 rows high, so the tops 1, 5 and 9 leave one empty row between them.
void placeButton(CommandButton& button, std::string_view caption, int top) {
  button.setCaption(caption);
  button.place(64, top, 12, 3);
  button.colours(DosColour::kWhite, DosColour::kBlack);
}

void placeLightCyan(Control& control, int left, int top, int width, int height) {
  control.place(left, top, width, height);
  control.colours(DosColour::kLightCyan, DosColour::kBlack);
}

void placeList(ListBox& list, int left, int top, int width, int height) {
  placeLightCyan(list, left, top, width, height);
  list.borderStyle = 1;
}

// Column 36 and rows 9 to 11 lie inside the range frame, which covers columns 34 to 59 and rows 8
// to 12. Positions count from the form, not from the frame, so moving the frame means moving the
// options too.
void placeOption(OptionButton& option, std::string_view caption, int top, int width) {
  option.setCaption(caption);
  placeLightCyan(option, 36, top, width, 1);
}

// States and the whole country have no centre, so no range applies to them.
bool hasNoRange(std::string_view geoChoice) {
  // A substring test is used because the whole country is listed twice, as "all of U.S.A." and as
  // "U.S.A. (all)".
  return isStateRow(geoChoice) || geoChoice.find("U.S.A.") != std::string_view::npos;
}

}  // namespace

Menu::Menu(App& app)
    : Form(app.runtime, "Menu"),
      LstCITY(*this, "LstCITY"),
      frmRANGE(*this, "frmRANGE"),
      optHIMILES(*this, "optHIMILES", &frmRANGE),
      optMEDMILES(*this, "optMEDMILES", &frmRANGE),
      optLOWMILES(*this, "optLOWMILES", &frmRANGE),
      LstSUBJECTS1(*this, "LstSUBJECTS1"),
      LstSUBJECTS2(*this, "LstSUBJECTS2"),
      LstSUBJECTS3(*this, "LstSUBJECTS3"),
      cmdMenuSearch(*this, "cmdMenuSearch"),
      cmdMenueXit(*this, "cmdMenueXit"),
      cmdNAME(*this, "cmdNAME"),
      labMenuSUBJECT1(*this, "labMenuSUBJECT1"),
      LabMenuSUBJECT2(*this, "LabMenuSUBJECT2"),
      LabMenuSUBJECT3(*this, "LabMenuSUBJECT3"),
      labels(makeLabels<9>(*this)),
      app_(app) {
  setGeometry(0, 0, 80, 25);
  setBorderStyle(1);
  setCaption("SELECT WITH GEOGRAPHY AND SUBJECTS");
  setColours(DosColour::kBlue, DosColour::kWhite);

  placeButton(cmdMenuSearch, "&Search", 1);
  placeButton(cmdMenueXit, "e&Xit", 5);
  placeButton(cmdNAME, "&Name", 9);
  cmdMenuSearch.onClick = [this] { cmdMenuSearch_Click(); };
  cmdMenueXit.onClick = [this] { cmdMenueXit_Click(); };
  addShortcut(keys::kF10, cmdMenueXit);
  cmdNAME.onClick = [this] { cmdNAME_Click(); };

  int subjectLeft = 3;
  // Steps of 25 give columns 3, 28 and 53, the same as the subject lists placed below.
  for (Label* label : {&labMenuSUBJECT1, &LabMenuSUBJECT2, &LabMenuSUBJECT3}) {
    placeLightCyan(*label, subjectLeft, 14, 21, 1);
    subjectLeft += 25;
  }
  labMenuSUBJECT1.setCaption("     SUBJECT 1");
  LabMenuSUBJECT2.setCaption("     SUBJECT 2");
  LabMenuSUBJECT3.setCaption("     SUBJECT 3");
  placeList(LstSUBJECTS1, 3, 15, 21, 8);
  placeList(LstSUBJECTS2, 28, 15, 21, 8);
  placeList(LstSUBJECTS3, 53, 15, 21, 8);
  placeList(LstCITY, 32, 1, 30, 7);
  LstCITY.onClick = [this] { LstCITY_Click(); };

  for (size_t i = 0; i < labels.size(); ++i) {
    const InstructionLine& text = kInstructions[i];
    labels[i].place(2, text.top, static_cast<int>(text.caption.size()), 1);
    labels[i].colours(DosColour::kBlue, DosColour::kBrightWhite);
    labels[i].setCaption(text.caption);
  }

  frmRANGE.setCaption("RANGE FROM CITY CENTER");
  placeLightCyan(frmRANGE, 34, 8, 26, 5);
  placeOption(optLOWMILES, " 10 miles   16 km", 9, 22);
  placeOption(optHIMILES, "100 miles  161 km", 11, 22);
  placeOption(optMEDMILES, " 50 miles   81 km", 10, 23);
  // No click handler is attached yet, so this cannot write RangeCode; Form_Load stores the
  // matching kMedium.
  optMEDMILES.setValue(true);
  optHIMILES.onClick = [this] { app_.state.RangeCode = Range::kHigh; };
  optMEDMILES.onClick = [this] { app_.state.RangeCode = Range::kMedium; };
  optLOWMILES.onClick = [this] { app_.state.RangeCode = Range::kLow; };

  onClick = [this] { Form_Click(); };
  onLoad = [this] { Form_Load(); };
}

void Menu::Form_Load() {
  trapped(app_, "MENU - load", [this] {
    app_.runtime.setMousePointer(Runtime::kMousePointerHourglass);
    // Numbers run on through three groups: 0 to 10 for the controls, 11 to 13 for the subject
    // headings and 14 to 22 for the instruction lines.
    int tabIndex = 0;
    for (Control* control : std::initializer_list<Control*>{
             &LstCITY, &frmRANGE, &optHIMILES, &optMEDMILES, &optLOWMILES, &LstSUBJECTS1,
             &LstSUBJECTS2, &LstSUBJECTS3, &cmdMenuSearch, &cmdMenueXit, &cmdNAME}) {
      control->tabIndex = tabIndex++;
    }
    for (Label* label : {&labMenuSUBJECT1, &LabMenuSUBJECT2, &LabMenuSUBJECT3}) {
      label->tabIndex = tabIndex++;
    }
    for (Label& label : labels) label.tabIndex = tabIndex++;

    // Both colours go to the access-key entry; the second one stays.
    app_.runtime.appearance().set(appearance::kAccessKey, 9);
    app_.runtime.appearance().set(appearance::kAccessKey, 15);

    // Entries are added without clearing the lists, so this relies on the form being loaded only
    // once.
    for (std::string_view subject : kSubjects) {
      LstSUBJECTS1.addItem(subject);
      LstSUBJECTS2.addItem(subject);
      LstSUBJECTS3.addItem(subject);
    }
    LstSUBJECTS1.setSelectedIndex(kAllSubjectsRow);
    LstSUBJECTS2.setSelectedIndex(kNotUsedRow);
    LstSUBJECTS3.setSelectedIndex(kNotUsedRow);

    loadGeography();
    app_.state.RangeCode = Range::kMedium;
    app_.runtime.setMousePointer(Runtime::kMousePointerNormal);
    app_.unload(FormId::kLoading);
  });
}

// The table row, the list position and the index into CityLat and CityLon are one number. Sorting
// the list or skipping a row would give a city another one's centre.
void Menu::loadGeography() {
  const auto& table = geographyTable();
  for (size_t row = 0; row < table.size(); ++row) {
    LstCITY.addItem(table[row].text);
    CityLon[row] = table[row].longitude;
    CityLat[row] = table[row].latitude;
  }
  LstCITY.setSelectedIndex(0);
}

void Menu::Form_Click() { setFocus(LstCITY); }

void Menu::LstCITY_Click() {
  // Everything is shown first and hidden again if need be, so going from a state back to a city
  // restores the range controls. RangeCode is not touched, and the option chosen earlier still
  // holds.
  Control* rangeControls[] = {&frmRANGE, &optHIMILES, &optMEDMILES, &optLOWMILES};
  for (Control* control : rangeControls) control->setVisible(true);
  SharedState& state = app_.state;
  // Trimmed before the test below, which looks at how the text ends.
  state.GeoChoice = trimBlanks(LstCITY.text());
  if (hasNoRange(state.GeoChoice)) {
    for (Control* control : rangeControls) control->setVisible(false);
    state.RangeText.clear();
  }
}

// The lists show the rule's outcome: a list it made "not used" is moved to that entry.
void Menu::keepOneAllSubjects() {
  const std::array<ListBox*, 3> lists = {&LstSUBJECTS1, &LstSUBJECTS2, &LstSUBJECTS3};
  std::array<std::string, 3> subjects;
  for (size_t k = 0; k < lists.size(); ++k) subjects[k] = lists[k]->text();
  // The qualified name reaches the free function; unqualified, the member of the same name would
  // hide it. With a keeper of 1, the first and third lists move to "not used" and the second
  // stays; with no keeper the lists stay as they are.
  const std::optional<size_t> keeper = wayfarlex::keepOneAllSubjects(subjects);
  if (!keeper) return;
  for (size_t k = 0; k < lists.size(); ++k) {
    if (k != *keeper) lists[k]->setSelectedIndex(kNotUsedRow);
  }
}

void Menu::cmdMenuSearch_Click() {
  // Must run before the subjects are read, as it may change the selections.
  keepOneAllSubjects();
  SharedState& state = app_.state;
  state.Subject1 = LstSUBJECTS1.text();
  state.Subject2 = LstSUBJECTS2.text();
  state.Subject3 = LstSUBJECTS3.text();
  state.GeoChoice = LstCITY.text();
  // A negative index would become a huge size_t here, and at() would then throw instead of reading
  // outside the arrays.
  auto row = static_cast<size_t>(LstCITY.selectedIndex());
  state.CenterLat = CityLat.at(row);
  state.CenterLon = CityLon.at(row);
  if (const std::string_view range = rangeText(state.RangeCode); !range.empty()) {
    state.RangeText = range;
  }

  // This form is only hidden, so the focus is put back now for the next time it is shown.
  setFocus(LstCITY);
  app_.runtime.screenHide();
  app_.unload(FormId::kTitle1);
  app_.unload(FormId::kOptions);
  app_.unload(FormId::kHowview);
  app_.unload(FormId::kWhatname);
  app_.unload(FormId::kNomatch);
  app_.unload(FormId::kOutscren);
  app_.runtime.hide(*this);
  // Comes last: the search expects the screen already given over to direct output, and it shows
  // the next form itself.
  app_.run(ModuleId::kSEARCHGE);
}

// Leaves the criteria in the shared state alone. The screen is not hidden as it is for a search,
// because another form follows directly.
void Menu::cmdNAME_Click() {
  setFocus(LstCITY);
  app_.unload(FormId::kTitle1);
  app_.unload(FormId::kOptions);
  app_.unload(FormId::kHowview);
  app_.runtime.hide(*this);
  app_.show(FormId::kWhatname);
}

void Menu::cmdMenueXit_Click() { app_.endProgram(); }

}  // namespace wayfarlex
