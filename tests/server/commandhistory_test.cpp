/*
 * Replays key presses against the command history and compares what the field would show after
 * each. The history is handed the field's present text with each key, which lets it keep an
 * unfinished line while older ones are shown and give it back later. Cases are lists of steps run
 * in order on one fresh history, so a step depends on those before it.
 */
#include "server/commandhistory.h"

#include <gtest/gtest.h>

namespace {

// One key on the console's command field: what the field holds before it, and after.
struct Step {
    enum Key { Up, Down, Enter } key;
    const char* field;
    const char* expected;
};

struct HistoryCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const HistoryCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(CommandHistoryTest, RecallsAsAShellDoes) {
    CommandHistory history;
    int number = 0;
    for (const Step& step : GetParam().steps) {
        ++number;
        const QString field = QString::fromUtf8(step.field);
        // Stays empty for Enter, which returns nothing, so Enter steps expect an empty field.
        QString shown;
        switch (step.key) {
        case Step::Up:
            shown = history.older(field);
            break;
        case Step::Down:
            shown = history.newer(field);
            break;
        case Step::Enter:
            history.add(field);
            break;
        }
        // The step number counts from 1 and points to the failing row of the case's list.
        EXPECT_EQ(shown, QString::fromUtf8(step.expected)) << "step " << number;
    }
}

using S = Step;

// In the third case "kick 3" is being typed when Up is first pressed. Two steps back and two
// forward lead from "say two" to "say one", to "say two" again and then to "kick 3", where a
// further Down changes nothing. In the fourth, sending the recalled "a" adds it as the newest
// entry, so the next Up shows "a" and then "b".
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandHistoryTest,
    ::testing::Values(HistoryCase{"NothingSentKeepsTheField",
                                  {{S::Up, "ki", "ki"}, {S::Down, "ki", "ki"}}},
                      HistoryCase{"UpWalksBackAndStopsAtTheOldest",
                                  {{S::Enter, "map map01", ""},
                                   {S::Enter, "say hi", ""},
                                   {S::Up, "", "say hi"},
                                   {S::Up, "say hi", "map map01"},
                                   {S::Up, "map map01", "map map01"},
                                   {S::Down, "map map01", "say hi"}}},
                      HistoryCase{"DownPastTheNewestGivesBackTheLineBeingTyped",
                                  {{S::Enter, "say one", ""},
                                   {S::Enter, "say two", ""},
                                   {S::Up, "kick 3", "say two"},
                                   {S::Up, "say two", "say one"},
                                   {S::Down, "say one", "say two"},
                                   {S::Down, "say two", "kick 3"},
                                   {S::Down, "kick 3", "kick 3"}}},
                      HistoryCase{"EnterStartsTheNextRecallFromTheNewest",
                                  {{S::Enter, "a", ""},
                                   {S::Enter, "b", ""},
                                   {S::Up, "", "b"},
                                   {S::Up, "b", "a"},
                                   {S::Enter, "a", ""},
                                   {S::Up, "", "a"},
                                   {S::Up, "a", "b"},
                                   {S::Down, "b", "a"},
                                   {S::Down, "a", ""}}},
                      HistoryCase{"EmptyLinesAndRepeatsOfTheNewestAreNotKept",
                                  {{S::Enter, "status", ""},
                                   {S::Enter, "", ""},
                                   {S::Enter, "status", ""},
                                   {S::Up, "", "status"},
                                   {S::Up, "status", "status"}}}));

TEST(CommandHistory, KeepsTheNewestEntriesOnly) {
    CommandHistory history;
    // The loop runs to `kKept` inclusive and so adds one entry too many, which pushes out "0".
    // Going back more often than there are entries must then stop at "1".
    for (qsizetype i = 0; i <= CommandHistory::kKept; ++i)
        history.add(QString::number(i));
    QString shown;
    for (qsizetype i = 0; i < CommandHistory::kKept + 5; ++i)
        shown = history.older(shown);
    EXPECT_EQ(shown, QStringLiteral("1"));
}

} // namespace
