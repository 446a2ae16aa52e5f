/*
 * Checks two rules for search criteria: how an "all subjects" choice clears the other two
 * subjects, and how range codes match their miles and display text. Both are driven mostly by
 * tables of cases.
 */
#include "query/criteria_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace wayfarlex {
namespace {

TEST(CriteriaRules, OnlyTheFirstAllSubjectsFromTheLeftStays) {
  struct Case {
    std::array<std::string, 3> chosen;
    std::array<std::string, 3> kept;
    // Position, from 0, of the "all subjects" entry that stays; nullopt when there is none, and
    // then the subjects stay as chosen.
    std::optional<size_t> keeper;
  };
  const Case cases[] = {
      {{"MUSEUM", "ZOO", "not used"}, {"MUSEUM", "ZOO", "not used"}, std::nullopt},
      {{"all subjects", "ZOO", "CAVE"}, {"all subjects", "not used", "not used"}, 0},
      {{"ZOO", "all subjects", "CAVE"}, {"not used", "all subjects", "not used"}, 1},
      {{"ZOO", "all subjects", "all subjects"}, {"not used", "all subjects", "not used"}, 1},
      {{"MUSEUM", "ZOO", "all subjects"}, {"not used", "not used", "all subjects"}, 2},
      // Only the list's own entry counts: other spellings are no rule's business here.
      {{"ALL SUBJECTS", "all subjects ", "ZOO"},
       {"ALL SUBJECTS", "all subjects ", "ZOO"},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // keepOneAllSubjects changes the array in place, so it gets a copy and the messages can still
    // show the choice.
    std::array<std::string, 3> subjects = c.chosen;
    EXPECT_EQ(keepOneAllSubjects(subjects), c.keeper) << c.chosen[0] << "|" << c.chosen[1];
    EXPECT_EQ(subjects, c.kept) << c.chosen[0] << "|" << c.chosen[1];
  }
}

TEST(CriteriaRules, RangesGoBetweenCodeMilesAndText) {
  EXPECT_EQ(rangeText(Range::kLow), "10 miles  16 km");
  EXPECT_EQ(rangeText(Range::kMedium), "50 miles  81 km");
  EXPECT_EQ(rangeText(Range::kHigh), "100 miles  161 km");
  EXPECT_EQ(rangeText(Range::kNone), "");
  for (const RangeChoice& choice : kRangeChoices) {
    EXPECT_EQ(rangeOfMiles(choice.miles), choice.code) << choice.miles;
  }
  // The text must match exactly: "050" is not read as 50, and empty text gives nullopt, not kNone.
  for (const char* other : {"", "25", "10 ", "ten", "050"}) {
    EXPECT_EQ(rangeOfMiles(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace wayfarlex
