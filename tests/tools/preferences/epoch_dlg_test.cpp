#include "tools/preferences/epoch_dlg.h"

#include <gtest/gtest.h>

#include "platform/scripted/scripted_platform.h"

namespace korimba {
namespace {

using namespace epoch;

const int kDateRows[] = {kYearLabel, kYear, kYearExample, kDayLabel, kDay, kDayRange};

EpochChoice ownDate(int year, int day) {
    EpochChoice c;
    c.useCurrentDate = false;
    c.year = year;
    c.day = day;
    return c;
}

// The year and day rows take input only while "Use current date" is off: when the dialog opens
// and after every click of the box.
TEST(EpochDialog, DateRowsFollowTheCurrentDateBox) {
    for (bool current : {true, false}) {
        ScriptedPlatform platform;
        EpochChoice choice = current ? EpochChoice{} : ownDate(2010, 73);
        std::vector<bool> enabledAfter;  // the year edit after opening and after each click
        platform.onOpen(kDialogId, [&](ScriptedDialogView& v) {
            for (int click = 0; click < 3; ++click) {
                for (int id : kDateRows)
                    EXPECT_EQ(v.enabled(id), v.enabled(kYear)) << id;
                EXPECT_EQ(v.checked(kUseCurrentDate), !v.enabled(kYear));
                enabledAfter.push_back(v.enabled(kYear));
                v.click(kUseCurrentDate);
            }
            v.click(IDCANCEL);
        });
        EXPECT_FALSE(runEpochCommand(platform, choice));
        EXPECT_EQ(enabledAfter, (std::vector<bool>{!current, current, !current}));
        const DialogRecord* r = platform.lastRecord(kDialogId);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->control(kYear).text, current ? "1994" : "2010");
        EXPECT_EQ(r->control(kDay).text, current ? "0" : "73");
        EXPECT_TRUE(platform.messages.empty());
    }
}

TEST(EpochDialog, OkTakesTheChosenDate) {
    ScriptedPlatform platform;
    EpochChoice choice;
    platform.onOpen(kDialogId, [](ScriptedDialogView& v) {
        v.click(kUseCurrentDate);
        v.type(kYear, "2021");
        v.type(kDay, "365");
        v.click(IDOK);
    });
    EXPECT_TRUE(runEpochCommand(platform, choice));
    EXPECT_FALSE(choice.useCurrentDate);
    EXPECT_EQ(choice.year, 2021);
    EXPECT_EQ(choice.day, 365);
    EXPECT_DOUBLE_EQ(conversionEpoch(choice, 2026, 100), 2022.0);
    EXPECT_TRUE(platform.messages.empty());
}

// Day 366 of the user's own date is refused and the dialog stays open with the focus on the day.
TEST(EpochDialog, RefusesADayOutsideTheYear) {
    for (const char* day : {"366", "-1"}) {
        ScriptedPlatform platform;
        EpochChoice choice;
        bool stayedOpen = false;
        int focus = 0;
        platform.onOpen(kDialogId, [&](ScriptedDialogView& v) {
            v.click(kUseCurrentDate);
            v.type(kDay, day);
            v.click(IDOK);
            stayedOpen = !v.ended();
            focus = v.focus();
            v.type(kDay, "0");
            v.click(IDOK);
        });
        EXPECT_TRUE(runEpochCommand(platform, choice));
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, "The day value is invalid");
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(focus, kDay);
        EXPECT_EQ(choice.day, 0);
        EXPECT_FALSE(choice.useCurrentDate);
    }
}

// With the current date ticked the day is not checked and not used: the epoch is today's.
TEST(EpochDialog, AcceptsAnyDayWithTheCurrentDate) {
    ScriptedPlatform platform;
    EpochChoice choice = ownDate(2000, 10);
    platform.onOpen(kDialogId, [](ScriptedDialogView& v) {
        v.type(kDay, "366");
        v.click(kUseCurrentDate);
        v.click(IDOK);
    });
    EXPECT_TRUE(runEpochCommand(platform, choice));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(choice.useCurrentDate);
    EXPECT_EQ(choice.day, 366);
    EXPECT_DOUBLE_EQ(conversionEpoch(choice, 2026, 73), 2026.2);
}

TEST(EpochDialog, RefusesAYearOrDayThatIsNotAnInteger) {
    struct Case {
        int field;
        const char* typed;
    };
    for (const Case& c : {Case{kYear, "2010.5"}, Case{kYear, ""}, Case{kDay, "abc"}}) {
        SCOPED_TRACE(c.typed);
        ScriptedPlatform platform;
        EpochChoice choice = ownDate(2010, 73);
        int focus = 0;
        platform.onOpen(kDialogId, [&](ScriptedDialogView& v) {
            v.type(c.field, c.typed);
            v.click(IDOK);
            focus = v.focus();
            v.click(IDCANCEL);
        });
        EXPECT_FALSE(runEpochCommand(platform, choice));
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, "Enter an integer.");
        EXPECT_EQ(focus, c.field);
        EXPECT_EQ(choice.year, 2010);
        EXPECT_EQ(choice.day, 73);
    }
}

// The dialog is read at each click of the box and at OK, the year and day as integers whether
// or not the rows are in use: "20x" is told at the click, and again at OK while it stands.
TEST(EpochDialog, ReadsTheFieldsAtTheClickAndAtOk) {
    ScriptedPlatform platform;
    EpochChoice choice = ownDate(2010, 73);
    std::vector<std::string> told;  // the messages after each step
    platform.onOpen(kDialogId, [&](ScriptedDialogView& v) {
        const auto step = [&](const std::function<void()>& act) {
            platform.messages.clear();
            act();
            told.push_back(platform.messages.empty() ? "" : platform.messages[0].text);
        };
        v.type(kYear, "20x");
        step([&] { v.click(kUseCurrentDate); });
        EXPECT_EQ(v.focus(), kYear);
        EXPECT_FALSE(v.enabled(kYear));  // the rows follow the box all the same
        step([&] { v.click(IDOK); });
        EXPECT_FALSE(v.ended());
        step([&] { v.click(kUseCurrentDate); });
        EXPECT_TRUE(v.enabled(kYear));
        v.type(kYear, "2015");
        step([&] { v.click(kUseCurrentDate); });
        step([&] { v.click(IDOK); });
    });
    EXPECT_TRUE(runEpochCommand(platform, choice));
    EXPECT_EQ(told, (std::vector<std::string>{"Enter an integer.", "Enter an integer.",
                                              "Enter an integer.", "", ""}));
    EXPECT_TRUE(choice.useCurrentDate);
    EXPECT_EQ(choice.year, 2015);
    EXPECT_EQ(choice.day, 73);
}

TEST(EpochDialog, CancelLeavesTheChoiceAsItWas) {
    const std::function<void(ScriptedDialogView&)> endings[] = {
        [](ScriptedDialogView& v) { v.click(IDCANCEL); },
        [](ScriptedDialogView& v) { v.key(DialogKey::Escape); },
        [](ScriptedDialogView& v) { v.closeBox(); },
    };
    for (const auto& end : endings) {
        ScriptedPlatform platform;
        EpochChoice choice;
        platform.onOpen(kDialogId, [&end](ScriptedDialogView& v) {
            v.click(kUseCurrentDate);
            v.type(kYear, "2015");
            v.type(kDay, "400");
            end(v);
        });
        EXPECT_FALSE(runEpochCommand(platform, choice));
        EXPECT_TRUE(choice.useCurrentDate);
        EXPECT_EQ(choice.year, 1994);
        EXPECT_EQ(choice.day, 0);
        EXPECT_TRUE(platform.messages.empty());
    }
}

}  // namespace
}  // namespace korimba
