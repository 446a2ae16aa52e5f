/*
 * Takes forms through show, hide, unload and reaping on a headless screen and checks what survives
 * each step. A hidden form leaves the z-order but stays loaded with its text, while an unloaded
 * one can no longer be found and is destroyed when reapUnloaded runs. The forms count their loads
 * and destructions in a struct kept by the fixture, so the tests can read the counts once a form
 * is gone. The last test stacks two overlapping forms and follows which one is on top and gets the
 * keys.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "platform/forms/command_button.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_picture.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

// What outlives the forms: how often they were loaded and freed.
struct Counters {
  int loads = 0;
  int destroyed = 0;
  std::string noteAtClose;
};

// Client (0, 0) is screen (4, 6): the note is on row 5 from column 8, Close on row 8.
class NoteForm : public Form {
 public:
  NoteForm(Runtime& rt, Counters& counters)
      : Form(rt, "NoteForm"),
        txtNote(*this, "txtNote"),
        cmdClose(*this, "cmdClose"),
        counters_(counters) {
    setGeometry(5, 3, 40, 10);
    setCaption("NOTE");
    setColours(1, 15);
    txtNote.place(2, 1, 20, 1);
    cmdClose.setCaption("&Close");
    cmdClose.place(2, 4, 10, 1);
    cmdClose.onClick = [this] {
      runtime().unload<NoteForm>();
      // The handler goes on with its own form, which stays alive until the handler is done.
      counters_.noteAtClose = txtNote.text();
    };
    onLoad = [this] { ++counters_.loads; };
  }
  ~NoteForm() override { ++counters_.destroyed; }

  TextBox txtNote;
  CommandButton cmdClose;

 private:
  Counters& counters_;
};

// Overlaps NoteForm; client (0, 0) is screen (7, 21).
class OtherForm : public Form {
 public:
  explicit OtherForm(Runtime& rt) : Form(rt, "OtherForm"), txtOther(*this, "txtOther") {
    setGeometry(20, 6, 30, 8);
    setCaption("OTHER");
    setColours(4, 15);
    txtOther.place(1, 1, 10, 1);
  }
  TextBox txtOther;
};

class LifecycleTest : public FormsTest {
 protected:
  NoteForm& showNote() { return rt.show<NoteForm>(rt, counters); }

  Counters counters;
};

TEST_F(LifecycleTest, ShowLoadsOnceAndHideKeepsTheFormsState) {
  NoteForm& note = showNote();
  EXPECT_EQ(&showNote(), &note);
  EXPECT_EQ(counters.loads, 1);
  type("kept");
  rt.hide(note);
  EXPECT_FALSE(note.visible());
  EXPECT_TRUE(rt.zOrder().empty());
  // Unlike an unloaded form, a hidden one is still found, so the next show returns the same object
  // with its text.
  EXPECT_EQ(rt.find<NoteForm>(), &note);
  EXPECT_EQ(textRows(rt.compose(), 5, 8, 1, 4), Picture{"    "});
  EXPECT_EQ(&showNote(), &note);
  EXPECT_EQ(counters.loads, 1);
  EXPECT_EQ(text(5, 8, 1, 4), Picture{"kept"});
}

TEST_F(LifecycleTest, UnloadThenShowLoadsAfresh) {
  showNote();
  type("gone");
  rt.unload<NoteForm>();
  EXPECT_EQ(rt.find<NoteForm>(), nullptr);
  EXPECT_TRUE(rt.zOrder().empty());
  rt.reapUnloaded();
  EXPECT_EQ(counters.destroyed, 1);
  NoteForm& fresh = showNote();
  // Both forms count into the same struct, so the second load makes two.
  EXPECT_EQ(counters.loads, 2);
  EXPECT_EQ(fresh.txtNote.text(), "");
}

TEST_F(LifecycleTest, FormUnloadingItselfInItsClickHandlerIsFreedAfterTheHandler) {
  const MouseEvent onClose{8, 8, MouseButton::kLeft, MouseAction::kPress};
  MouseEvent release = onClose;
  release.action = MouseAction::kRelease;
  struct Way {
    const char* name;
    std::vector<Event> events;
  };
  // Tab comes before Enter because the focus starts on the note, not on Close.
  const Way ways[] = {
      {"Enter", {keys::kTab, keys::kEnter}},
      {"Alt+C", {altKey('C')}},
      {"click", {onClose, release}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // One fixture serves all the ways, so the counts start again from zero for each.
    counters = {};
    showNote();
    // The way's own name becomes the note, so noteAtClose can only match if it was read in this
    // pass.
    type(way.name);
    for (const Event& event : way.events) rt.dispatch(event);
    EXPECT_EQ(rt.find<NoteForm>(), nullptr);
    EXPECT_TRUE(rt.zOrder().empty());
    EXPECT_EQ(counters.noteAtClose, way.name);
    EXPECT_EQ(counters.destroyed, 0);
    rt.reapUnloaded();
    EXPECT_EQ(counters.destroyed, 1);
    EXPECT_EQ(text(5, 8, 1, 8), Picture{"        "});
  }
}

// Unloads itself while it is being loaded.
class VanishingForm : public Form {
 public:
  explicit VanishingForm(Runtime& rt) : Form(rt, "VanishingForm") {
    onLoad = [this] { runtime().unload<VanishingForm>(); };
  }
};

TEST_F(LifecycleTest, ShowingAFormThatUnloadedItselfWhileLoadingIsAnError) {
  try {
    // The load handler runs inside show, which then finds its form gone and throws to the caller.
    rt.show<VanishingForm>(rt);
    ADD_FAILURE();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), err::kObjectUnloaded);
  }
  EXPECT_TRUE(rt.zOrder().empty());
  rt.reapUnloaded();
  EXPECT_EQ(rt.compose(), CellGrid(kScreenRows, kScreenCols, Cell{' ', 0x00}));
}

TEST_F(LifecycleTest, LastShownFormIsActiveAndTakesTheKeys) {
  NoteForm& note = showNote();
  OtherForm& other = rt.show<OtherForm>(rt);
  EXPECT_EQ(rt.activeForm(), &other);
  // OTHER covers columns 20 to 49, so the region opens with two blank cells of the note and stops
  // two columns short of the right edge.
  EXPECT_EQ(text(6, 18, 2, 30),
            (Picture{"  ┌────────── OTHER ──────────", "  │" + std::string(27, ' ')}));
  // The active form's caption bar is white on blue (entries 1, 2), the one below black on white
  // (entries 3, 4).
  EXPECT_EQ(text(3, 22, 1, 6), Picture{" NOTE "});
  EXPECT_EQ(attrs(3, 22, 1, 6), Picture{attrRun(0x70, 6)});
  EXPECT_EQ(attrs(6, 31, 1, 7), Picture{attrRun(0x17, 7)});
  type("to other");
  EXPECT_EQ(other.txtOther.text(), "to other");
  EXPECT_EQ(note.txtNote.text(), "");

  showNote();
  // The z-order runs from back to front: showing a loaded form again moves it to the end.
  EXPECT_EQ(rt.zOrder(), (std::vector<Form*>{&other, &note}));
  // The note's right border is at column 5 + 40 - 1 = 44, so from column 18 come 26 blank cells,
  // the border and three cells of the other form's top line.
  EXPECT_EQ(text(6, 18, 1, 30), Picture{std::string(26, ' ') + "│───"});
  EXPECT_EQ(attrs(3, 22, 1, 6), Picture{attrRun(0x17, 6)});
  type("to note");
  EXPECT_EQ(note.txtNote.text(), "to note");
  EXPECT_EQ(other.txtOther.text(), "to other");
  rt.hide(note);
  EXPECT_EQ(rt.activeForm(), &other);
}

}  // namespace
}  // namespace wayfarlex::testing
