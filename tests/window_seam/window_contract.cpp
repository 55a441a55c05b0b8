// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/window_seam/window_contract.h"

#include <gmock/gmock.h>

#include "dialog_template/control_ids.h"

using tavik::ControlId;
using tavik::Notification;
using tavik::PortName;
using tavik::SystemText;
using tavik::Text;
using tavik::UnicodeText;
using tavik::Utf8ToCp1251;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tavik::operator""_cp;
namespace res = tavik::res;

// Notifications are turned into text lines so that a test can compare kind, control and order in
// one go. A code that is none of the three named here is logged as "change ", so a new
// Notification value would pass for a change until it gets its own branch.
void WindowContract::RecordingEvents::OnNotify(ControlId control, Notification code) {
  const char* name = code == Notification::kClicked     ? "clicked "
                     : code == Notification::kSelChange ? "selchange "
                     : code == Notification::kDropDown  ? "dropdown "
                                                        : "change ";
  // The line is stored before the hook runs. Events that the hook itself sets off are therefore
  // logged after the one that caused them.
  lines.push_back(name + std::to_string(control));
  if (onNotify)
    onNotify(control, code);
}

// GetParam() yields the factory and the second pair of parentheses calls it. The sink is attached
// last, so the log holds what happens after the window has been built.
void WindowContract::SetUp() {
  harness_ = GetParam()();
  window().SetEventSink(&events_);
}

// The sink is taken away while the window still exists. Resetting the harness first would leave
// window() with nothing to act on, and an event raised during destruction could otherwise land in
// the log.
void WindowContract::TearDown() {
  window().SetEventSink(nullptr);
  harness_.reset();
}

// Swapping with an empty vector hands over the log and clears it in one step, so each call returns
// what came in since the one before. Tests also call it and ignore the result, to drop the events
// of their own preparations.
std::vector<std::string> WindowContract::TakeEvents() {
  std::vector<std::string> taken;
  taken.swap(events_.lines);
  return taken;
}

namespace {

constexpr ControlId kList = res::LineList(2);
constexpr ControlId kScreenRadios[] = {res::kScreen1, res::kScreen2, res::kScreen3, res::kScreen4,
                                       res::kScreen5};

// Builds the number part of an expected log line the same way OnNotify does, so a mismatch in a
// test is one of events and not of formatting.
std::string Id(ControlId id) {
  return std::to_string(id);
}

}  // namespace

// --- Combo boxes ------------------------------------------------------------------------------

TEST_P(WindowContract, ListsStartEmptyAndKeepItemsInTheOrderAdded) {
  EXPECT_EQ(window().GetCount(kList), 0);
  EXPECT_EQ(window().GetCurSel(kList), -1);

  // The texts are out of alphabetical order on purpose: a list that sorted its items would put
  // "Ua" before "Ub" and fail.
  const Text items[] = {Text("Ub"), Text("пусто"_cp), Text("Ua"), Text("DPF")};
  for (const auto& item : items)
    window().AddString(kList, item);

  ASSERT_EQ(window().GetCount(kList), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(window().GetLBText(kList, i), items[i]) << "item " << i;
  // With four items the valid indexes are 0 to 3. One past the end and -1 both give an empty text
  // instead of an error, so callers may pass the result of GetCurSel without checking it first.
  EXPECT_EQ(window().GetLBText(kList, 4), "");
  EXPECT_EQ(window().GetLBText(kList, -1), "");
  EXPECT_EQ(window().GetCurSel(kList), -1) << "adding items selects nothing";
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

namespace {

// One call of SetCurSel: how many items the list holds, the index passed in, and what GetCurSel
// must return afterwards.
struct ProgrammaticSelection {
  const char* what;
  int items;
  int index;
  int expected;
};

}  // namespace

TEST_P(WindowContract, ProgrammaticSelectionRaisesNoEvent) {
  const ProgrammaticSelection cases[] = {
      {"first item", 3, 0, 0},
      {"last item", 3, 2, 2},
      {"-1 clears the selection", 3, -1, -1},
      {"an index past the end leaves none", 3, 3, -1},
      {"a large index leaves none", 3, 38, -1},
      {"a negative index other than -1 leaves none", 3, -5, -1},
      {"an empty list holds no selection", 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one window, because SetUp runs once for the whole test. The list is emptied
    // so that items of the previous case do not add to this one.
    window().ResetContent(kList);
    for (int i = 0; i < c.items; ++i)
      window().AddString(kList, "item" + std::to_string(i));
    // With three items the selection starts at 1, a value that no case expects at the end. A
    // SetCurSel that ignored a bad index such as 38 would leave 1 behind and be caught, since a
    // bad index has to clear the selection.
    window().SetCurSel(kList, c.items > 1 ? 1 : 0);  // a selection to replace, where there is one
    window().SetCurSel(kList, c.index);
    EXPECT_EQ(window().GetCurSel(kList), c.expected);
    EXPECT_THAT(TakeEvents(), IsEmpty());
  }
}

TEST_P(WindowContract, EmptyingAListDropsItsSelectionSilently) {
  for (const char* item : {"a", "b", "c"})
    window().AddString(kList, item);
  window().SetCurSel(kList, 2);
  window().ResetContent(kList);
  EXPECT_EQ(window().GetCount(kList), 0);
  EXPECT_EQ(window().GetCurSel(kList), -1);
  // The list held a selection at 2 before it was emptied. Adding an item again must not revive an
  // old index, so the program has to select afresh after each refill.
  window().AddString(kList, "d");
  EXPECT_EQ(window().GetCurSel(kList), -1) << "refilling does not bring a selection back";
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_P(WindowContract, UserSelectionRaisesSelChangeOnThatListOnly) {
  for (const char* item : {"a", "b", "c"})
    window().AddString(kList, item);
  // The second list gets an item as well, so that a selection sent to the wrong control would have
  // something to select and would show up.
  window().AddString(res::kConverterList, "x");
  window().SetCurSel(kList, 0);

  ASSERT_TRUE(user().UserSelect(kList, 2));
  EXPECT_EQ(window().GetCurSel(kList), 2);
  EXPECT_EQ(window().GetCurSel(res::kConverterList), -1);
  // The user opens the list to choose from it.
  EXPECT_THAT(TakeEvents(), ElementsAre("dropdown " + Id(kList), "selchange " + Id(kList)));
}

TEST_P(WindowContract, OpeningAListReportsItFirstAndShowsWhatTheHandlerPutsInIt) {
  window().AddString(kList, "old");
  window().SetCurSel(kList, 0);
  TakeEvents();
  // The handler of the drop-down fills the list afresh; the user then chooses from the new list.
  events_.onNotify = [this](ControlId control, Notification code) {
    // The hook also sees the selection change that follows, and refilling then would wipe out the
    // choice just made. Its own calls on the list raise no events, which is why it cannot set
    // itself off again.
    if (control != kList || code != Notification::kDropDown)
      return;
    window().ResetContent(kList);
    for (const char* item : {"new-a", "new-b"})
      window().AddString(kList, item);
    window().SetCurSel(kList, 0);
  };
  ASSERT_TRUE(user().UserDropDown(kList));
  EXPECT_THAT(TakeEvents(), ElementsAre("dropdown " + Id(kList)));
  // Two items, not three: the handler's refill has replaced "old" rather than added to it by the
  // time the drop-down returns.
  EXPECT_EQ(window().GetCount(kList), 2);
  // Selecting opens the list once more, so the handler runs a second time and puts the selection
  // back to 0 before the choice is made. Index 1 is therefore looked up in the fresh list and
  // gives "new-b".
  ASSERT_TRUE(user().UserSelect(kList, 1));
  EXPECT_EQ(window().GetLBText(kList, 1), "new-b");
  EXPECT_EQ(window().GetCurSel(kList), 1);
}

TEST_P(WindowContract, ItemTipsGoWithTheirItems) {
  for (const char* item : {"a", "b"})
    window().AddString(kList, item);
  EXPECT_EQ(window().GetItemTip(kList, 0), "") << "no tip until one is set";
  // The line break and the bytes above 0x7F must come back unchanged from GetItemTip.
  window().SetItemTip(kList, 1,
                      "/dev/serial/by-id/usb-x\n\xd3\xf1\xf2\xf0\xee\xe9\xf1\xf2\xe2\xee");
  window().SetItemTip(kList, 5, "beyond the list");  // ignored
  EXPECT_EQ(window().GetItemTip(kList, 0), "");
  EXPECT_EQ(window().GetItemTip(kList, 1),
            "/dev/serial/by-id/usb-x\n\xd3\xf1\xf2\xf0\xee\xe9\xf1\xf2\xe2\xee");
  // The tip set at index 5 was dropped, not kept for an item that might be added there later, and
  // reading past the end gives an empty text.
  EXPECT_EQ(window().GetItemTip(kList, 5), "");
  // The new item takes index 0, which had no tip, while the tip at index 1 goes with its item.
  // Tips have to be removed together with the items they describe.
  window().ResetContent(kList);
  window().AddString(kList, "c");
  EXPECT_EQ(window().GetItemTip(kList, 0), "") << "emptying the list drops the tips";
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

// The banner belongs to the control and not to its items, unlike the tips above. It survives
// filling, selecting and emptying, and goes away when an empty text is set.
TEST_P(WindowContract, TheCueBannerStaysWhateverTheListHolds) {
  EXPECT_EQ(window().GetCueBanner(kList), "") << "none until one is set";
  window().SetCueBanner(kList, "\xea\xee\xe4 200");  // "код 200"
  for (const char* item : {"a", "b"})
    window().AddString(kList, item);
  window().SetCurSel(kList, 1);
  EXPECT_EQ(window().GetCueBanner(kList), "\xea\xee\xe4 200");
  window().ResetContent(kList);
  EXPECT_EQ(window().GetCueBanner(kList), "\xea\xee\xe4 200") << "emptying keeps it";
  window().SetCueBanner(kList, "");
  EXPECT_EQ(window().GetCueBanner(kList), "");
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

// A port's name is the system's text: shown as it is spelt, and given back byte for byte, also
// what is no UTF-8 at all; to the window's code page it is what that page can show of it.
TEST_P(WindowContract, APortNameIsGivenBackByteForByte) {
  // The window's own entry takes index 0, which moves each name one place down: names[i] sits at
  // index i + 1. Three names make four entries, and index 4 is already past the end.
  window().AddString(res::kPortList, Text("НЕТ"_cp));
  // The names get harder in turn: Cyrillic letters, which code page 1251 can show; an accented
  // letter, which it lacks; and the bytes FF FE, which never occur in valid UTF-8. A name that
  // took a detour through the code page would lose the second and third.
  const std::string names[] = {"/tmp/панель", "/dev/serial/by-id/usb-Café_€-if00",
                               "/tmp/\xff\xfe-port"};
  for (const std::string& name : names)
    window().AddPortName(res::kPortList, PortName(name));
  EXPECT_EQ(window().GetCurSel(res::kPortList), -1) << "adding selects nothing";
  ASSERT_EQ(window().GetCount(res::kPortList), 4);
  EXPECT_TRUE(window().GetPortName(res::kPortList, 0).empty())
      << "the window's own entry names no port";
  EXPECT_EQ(window().GetLBText(res::kPortList, 0), Text("НЕТ"_cp));
  for (std::size_t i = 0; i < std::size(names); ++i)
    EXPECT_EQ(window().GetPortName(res::kPortList, static_cast<int>(i) + 1).utf8(), names[i]);
  // GetLBText returns the name as converted to the code page, which may have lost characters. Code
  // that needs the real name has to take it from GetPortName.
  EXPECT_EQ(window().GetLBText(res::kPortList, 1), Utf8ToCp1251(names[0]));
  EXPECT_EQ(window().GetLBText(res::kPortList, 2), Utf8ToCp1251(names[1]));
  EXPECT_TRUE(window().GetPortName(res::kPortList, 4).empty());

  // The tip is passed as UnicodeText and not as Text, because its last word also holds a letter
  // that the code page lacks.
  const UnicodeText tip = SystemText(names[1] + "\nИзготовитель: Café");
  window().SetItemTip(res::kPortList, 2, tip);
  EXPECT_EQ(window().GetItemTip(res::kPortList, 2).utf8(), tip.utf8())
      << "the system's words, whole";
  window().ResetContent(res::kPortList);
  window().AddString(res::kPortList, "x");
  // The new entry sits at index 0 and was added as plain text, so it must name no port even though
  // port names were stored in this list before.
  EXPECT_TRUE(window().GetPortName(res::kPortList, 0).empty())
      << "emptying the list drops the names";
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

// --- Radio buttons and check boxes ------------------------------------------------------------

TEST_P(WindowContract, SetCheckRaisesNoClickAndCanClearEveryButton) {
  window().SetCheck(res::kScreen2, true);
  EXPECT_TRUE(window().GetCheck(res::kScreen2));
  window().SetCheck(res::kLineModeCheck, true);
  EXPECT_TRUE(window().GetCheck(res::kLineModeCheck));

  // A load of an index outside the group leaves every radio button clear.
  for (ControlId radio : kScreenRadios)
    window().SetCheck(radio, false);
  for (ControlId radio : kScreenRadios)
    EXPECT_FALSE(window().GetCheck(radio)) << radio;
  window().SetCheck(res::kLineModeCheck, false);
  EXPECT_FALSE(window().GetCheck(res::kLineModeCheck));
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_P(WindowContract, UserClickOnARadioButtonChecksItAloneInItsGroup) {
  window().SetCheck(res::kLineModeCheck, true);  // not of the group
  for (ControlId clicked : kScreenRadios) {
    // For each button there are three starting points: the first button checked, the last one
    // checked, and the clicked one itself. With kScreen3 clicked, that means starting from 1, 5
    // and 3.
    SCOPED_TRACE(clicked);
    // Start from another button checked, and from the clicked one already checked.
    for (ControlId before : {res::kScreen1, res::kScreen5, clicked}) {
      // All five are set one by one, so the start does not depend on what the previous click left
      // behind or on SetCheck clearing the others.
      for (ControlId radio : kScreenRadios)
        window().SetCheck(radio, radio == before);
      ASSERT_TRUE(user().UserClick(clicked));
      for (ControlId radio : kScreenRadios) {
        EXPECT_EQ(window().GetCheck(radio), radio == clicked) << "radio " << radio;
      }
      // Exactly one line is wanted. An unchecked radio button also reports a click when it takes
      // the focus, so an implementation that moves the focus on a click must not let both reports
      // through. A button that was already checked still reports its click.
      EXPECT_THAT(TakeEvents(), ElementsAre("clicked " + Id(clicked)));
    }
  }
  // The check box was set before the first click and must have outlasted them all, since it is not
  // part of the radio group.
  EXPECT_TRUE(window().GetCheck(res::kLineModeCheck));
}

TEST_P(WindowContract, UserClickTogglesTheCheckBox) {
  ASSERT_TRUE(user().UserClick(res::kLineModeCheck));
  EXPECT_TRUE(window().GetCheck(res::kLineModeCheck));
  ASSERT_TRUE(user().UserClick(res::kLineModeCheck));
  EXPECT_FALSE(window().GetCheck(res::kLineModeCheck));
  // The log is read once after both clicks, so it also shows that checking and clearing report the
  // same event.
  EXPECT_THAT(TakeEvents(), ElementsAre("clicked " + Id(res::kLineModeCheck),
                                        "clicked " + Id(res::kLineModeCheck)));
}

TEST_P(WindowContract, UserClickOnAPushButtonRaisesClicked) {
  ASSERT_TRUE(user().UserClick(res::kWriteButton));
  EXPECT_THAT(TakeEvents(), ElementsAre("clicked " + Id(res::kWriteButton)));
}

// --- Enabled state ----------------------------------------------------------------------------

TEST_P(WindowContract, DisabledControlsIgnoreTheUser) {
  window().AddString(kList, "a");
  window().AddString(kList, "b");
  window().SetCheck(res::kScreen1, true);
  window().SetWindowText(res::kScreensEdit, "3");
  window().SetRange(res::kScreensSpin, 1, 5);
  // Setting the text of the edit control raised a change, which would otherwise be found by the
  // check for silence further down.
  TakeEvents();

  const ControlId controls[] = {kList,
                                res::kScreen2,
                                res::kLineModeCheck,
                                res::kReadButton,
                                res::kScreensEdit,
                                res::kScreensSpin};
  for (ControlId id : controls) {
    EXPECT_TRUE(window().IsWindowEnabled(id)) << id << " starts enabled";
    window().EnableWindow(id, false);
    EXPECT_FALSE(window().IsWindowEnabled(id)) << id;
  }

  // Each action is refused with false. The checks that follow make sure that the refusal also left
  // the selection, the marks and the text as they were, and that no event was raised.
  EXPECT_FALSE(user().UserSelect(kList, 1));
  EXPECT_FALSE(user().UserDropDown(kList));
  EXPECT_FALSE(user().UserClick(res::kScreen2));
  EXPECT_FALSE(user().UserClick(res::kLineModeCheck));
  EXPECT_FALSE(user().UserClick(res::kReadButton));
  EXPECT_FALSE(user().UserType(res::kScreensEdit, "4"));
  EXPECT_FALSE(user().UserStepSpin(res::kScreensSpin, 1));

  EXPECT_EQ(window().GetCurSel(kList), -1);
  EXPECT_TRUE(window().GetCheck(res::kScreen1));
  EXPECT_FALSE(window().GetCheck(res::kScreen2));
  EXPECT_FALSE(window().GetCheck(res::kLineModeCheck));
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "3");
  EXPECT_THAT(TakeEvents(), IsEmpty());

  // The same button that refused the click above accepts it now, so disabling leaves nothing
  // behind once it is undone.
  window().EnableWindow(res::kScreen2, true);
  EXPECT_TRUE(window().IsWindowEnabled(res::kScreen2));
  EXPECT_TRUE(user().UserClick(res::kScreen2));
  EXPECT_THAT(TakeEvents(), ElementsAre("clicked " + Id(res::kScreen2)));
}

// --- Texts and the notification lock ----------------------------------------------------------

TEST_P(WindowContract, ButtonsStartWithTheirTemplateCaptionsAndTakeNewOnesSilently) {
  EXPECT_EQ(window().GetWindowText(res::kWriteButton), "Запись"_cp);
  EXPECT_EQ(window().GetWindowText(res::kScreen4), "Экран 4"_cp);
  // Setting a caption on a button raises nothing, whereas the same call on an edit control raises
  // a change, as the next test shows.
  window().SetWindowText(res::kTestButton, Text("Старт тест"_cp));
  EXPECT_EQ(window().GetWindowText(res::kTestButton), "Старт тест"_cp);
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_P(WindowContract, ProgramSetsEditTextOutsideAnExchangeRaisesChange) {
  window().SetWindowText(res::kScreensEdit, "5");
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "5");
  window().SetWindowText(res::kTimeEdit, "12");
  // Emptying the text counts as a change like any other. The log keeps the order of the three
  // calls, with the time edit between the two changes of the screens edit.
  window().SetWindowText(res::kScreensEdit, "");
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "");
  EXPECT_THAT(TakeEvents(),
              ElementsAre("change " + Id(res::kScreensEdit), "change " + Id(res::kTimeEdit),
                          "change " + Id(res::kScreensEdit)));
}

TEST_P(WindowContract, UserTypingReplacesTheTextAndRaisesChange) {
  window().SetWindowText(res::kTimeEdit, "1");
  TakeEvents();
  // The typed text takes the place of the old one. Appending to the "1" set before would give
  // "142" or "421" instead of "42".
  ASSERT_TRUE(user().UserType(res::kTimeEdit, "42"));
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "42");
  EXPECT_THAT(TakeEvents(), ElementsAre("change " + Id(res::kTimeEdit)));
}

TEST_P(WindowContract, LockedNotificationsReachNoHandlerAndTheLockNests) {
  // With kScreen2 checked, kScreen1 is clear, so the focus change inside the lock would report a
  // click if the lock did not cover it.
  window().SetCheck(res::kScreen2, true);
  {
    tavik::NotificationLock outer(window());
    window().SetWindowText(res::kScreensEdit, "4");
    {
      tavik::NotificationLock inner(window());
      window().SetWindowText(res::kTimeEdit, "9");
    }
    // The inner lock has just gone out of scope. Had its destructor simply switched notifications
    // back on, this text would raise a change, so the locks have to be counted.
    window().SetWindowText(res::kScreensEdit, "3");  // still inside the outer lock
    window().SetFocus(res::kScreen1);                // unchecked radio taking the focus
  }
  // The lock holds back the notifications and not the changes themselves: both edits carry their
  // new texts.
  EXPECT_EQ(window().GetWindowText(res::kScreensEdit), "3");
  EXPECT_EQ(window().GetWindowText(res::kTimeEdit), "9");
  EXPECT_THAT(TakeEvents(), IsEmpty());

  // One line is expected, for this call alone. What happened under the lock was dropped and is not
  // delivered later.
  window().SetWindowText(res::kScreensEdit, "2");  // unlocked again
  EXPECT_THAT(TakeEvents(), ElementsAre("change " + Id(res::kScreensEdit)));
}

// --- Focus ------------------------------------------------------------------------------------

TEST_P(WindowContract, UncheckedRadioTakingTheFocusReportsAClickOnItself) {
  for (ControlId radio : kScreenRadios)
    window().SetCheck(radio, radio == res::kScreen3);

  // The program moves the focus here and not the user, yet a click is reported. Code that sets the
  // focus without wanting the handler to run needs a NotificationLock around the call.
  window().SetFocus(res::kScreen1);
  EXPECT_EQ(window().GetFocus(), res::kScreen1);
  EXPECT_THAT(TakeEvents(), ElementsAre("clicked " + Id(res::kScreen1)));

  window().SetFocus(res::kScreen3);  // checked: no click
  EXPECT_EQ(window().GetFocus(), res::kScreen3);
  EXPECT_THAT(TakeEvents(), IsEmpty());

  // Neither a list nor a check box reports a click on taking the focus, so the rule is one for
  // radio buttons alone.
  window().SetFocus(res::kPortList);  // not a radio button
  window().SetFocus(res::kLineModeCheck);
  EXPECT_EQ(window().GetFocus(), res::kLineModeCheck);
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_P(WindowContract, WholeTextOfAnEditCanBeSelected) {
  window().SetWindowText(res::kTimeEdit, "15");
  window().SetFocus(res::kTimeEdit);
  window().SelectAllText(res::kTimeEdit);
  EXPECT_EQ(window().GetFocus(), res::kTimeEdit);
  EXPECT_TRUE(window().IsAllTextSelected(res::kTimeEdit));
  // The selection belongs to one edit control; the other must not be reported as selected too.
  EXPECT_FALSE(window().IsAllTextSelected(res::kScreensEdit));
}

// --- Spin controls ----------------------------------------------------------------------------

namespace {

// One press on the arrows: the range set beforehand, the text in the buddy, the signed number of
// steps, and the text expected afterwards.
struct SpinStep {
  const char* what;
  ControlId spin;
  ControlId buddy;
  int lower, upper;
  const char* before;
  int steps;
  const char* after;  // the buddy's text afterwards; kChange on the buddy when it differs
};

}  // namespace

TEST_P(WindowContract, SpinArrowsStepTheBuddyWithinItsRange) {
  const SpinStep cases[] = {
      {"up", res::kScreensSpin, res::kScreensEdit, 1, 5, "3", 1, "4"},
      {"down", res::kScreensSpin, res::kScreensEdit, 1, 5, "3", -1, "2"},
      {"up to the upper limit", res::kScreensSpin, res::kScreensEdit, 1, 5, "4", 1, "5"},
      {"stops at the upper limit", res::kScreensSpin, res::kScreensEdit, 1, 5, "5", 1, "5"},
      {"stops at the lower limit", res::kScreensSpin, res::kScreensEdit, 1, 5, "1", -1, "1"},
      {"a narrower range set later", res::kScreensSpin, res::kScreensEdit, 1, 3, "3", 1, "3"},
      {"writes decimal text", res::kTimeSpin, res::kTimeEdit, 1, 60, "9", 1, "10"},
      {"the time spin has its own range", res::kTimeSpin, res::kTimeEdit, 1, 60, "5", 1, "6"},
      {"the time spin stops at 60", res::kTimeSpin, res::kTimeEdit, 1, 60, "60", 1, "60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both ranges are put back for each case before the case sets its own. Otherwise the narrower
    // range of 1 to 3 would stay in force for later cases on the same control.
    window().SetRange(res::kScreensSpin, 1, 5);
    window().SetRange(res::kTimeSpin, 1, 60);
    window().SetRange(c.spin, c.lower, c.upper);
    window().SetWindowText(c.buddy, c.before);
    TakeEvents();

    // A press at the limit still counts as carried out and returns true. At 5 in a range of 1 to
    // 5, one step up leaves "5", and the sign that nothing changed is the missing event.
    ASSERT_TRUE(user().UserStepSpin(c.spin, c.steps));
    EXPECT_EQ(window().GetWindowText(c.buddy), c.after);
    // The conversion to std::string makes this a comparison of characters; two const char pointers
    // would be compared by address.
    if (std::string(c.before) != c.after) {
      EXPECT_THAT(TakeEvents(), ElementsAre("change " + Id(c.buddy)));
    } else {
      EXPECT_THAT(TakeEvents(), IsEmpty()) << "the text did not change";
    }
  }
}

TEST_P(WindowContract, EachSpinStepRaisesItsOwnChange) {
  window().SetRange(res::kScreensSpin, 1, 5);
  window().SetWindowText(res::kScreensEdit, "5");
  TakeEvents();
  // Three presses go from 5 to 4, 3 and 2 and must leave three lines in the log. Merging them into
  // one change would hide the values in between from a handler.
  for (const char* expected : {"4", "3", "2"}) {
    ASSERT_TRUE(user().UserStepSpin(res::kScreensSpin, -1));
    EXPECT_EQ(window().GetWindowText(res::kScreensEdit), expected);
  }
  const auto change = "change " + Id(res::kScreensEdit);
  EXPECT_THAT(TakeEvents(), ElementsAre(change, change, change));
}

// --- Timers -----------------------------------------------------------------------------------

TEST_P(WindowContract, TimerTicksUntilKilled) {
  // Waiting for a timer that was never set has to come back with false instead of blocking the
  // test.
  EXPECT_FALSE(user().AwaitTimerTick(res::kTestTimer)) << "no timer runs at first";
  window().KillTimer(res::kTestTimer);  // killing a timer that does not run does nothing

  window().SetTimer(res::kTestTimer, 20);
  ASSERT_TRUE(user().AwaitTimerTick(res::kTestTimer));
  window().SetTimer(res::kTestTimer, 20);  // setting it again restarts it
  ASSERT_TRUE(user().AwaitTimerTick(res::kTestTimer));
  // Each accepts any number of lines, because more ticks than the two awaited may have come in.
  // That at least one came is settled by the assertions above.
  EXPECT_THAT(TakeEvents(), ::testing::Each("tick 1"));

  // After the kill the wait must fail and the log stay empty, so a tick that was still on its way
  // may not be delivered either.
  window().KillTimer(res::kTestTimer);
  EXPECT_FALSE(user().AwaitTimerTick(res::kTestTimer));
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

// --- Keys -------------------------------------------------------------------------------------

TEST_P(WindowContract, EnterAndEscapeReachTheDialogCommands) {
  // Neither a list nor an edit control keeps Enter for itself, so from both it reaches the dialog
  // as "ok".
  window().SetFocus(res::kPortList);
  user().UserPressEnter();
  EXPECT_THAT(TakeEvents(), ElementsAre("ok"));
  window().SetFocus(res::kTimeEdit);
  user().UserPressEnter();
  EXPECT_THAT(TakeEvents(), ElementsAre("ok"));
  user().UserPressEscape();
  EXPECT_THAT(TakeEvents(), ElementsAre("cancel"));
}

// With the focus on a push button, Enter becomes a click on it, and the log must not hold an "ok"
// besides. The focus therefore decides which of the two handlers runs.
TEST_P(WindowContract, EnterClicksThePushButtonThatHasTheFocus) {
  window().SetFocus(res::kWriteButton);
  user().UserPressEnter();
  EXPECT_THAT(TakeEvents(), ElementsAre("clicked " + Id(res::kWriteButton)));
}

TEST_P(WindowContract, EndDialogEndsIt) {
  EXPECT_FALSE(user().DialogEnded());
  window().EndDialog(0);
  EXPECT_TRUE(user().DialogEnded());
}

// --- Message boxes ----------------------------------------------------------------------------

TEST_P(WindowContract, MessageBoxesAreShownWithTextCaptionAndIcon) {
  window().MessageBox(Text("Нет ответа"_cp), "Error!", tavik::BoxIcon::kWarning);
  window().MessageBox(Text("Введите целое число."_cp), "tavik", tavik::BoxIcon::kExclamation);
  window().MessageBox("Error Open Key", "tavik", tavik::BoxIcon::kStop);

  const auto shown = user().Messages();
  // This has to be an assertion that stops the test, since the lines below index the three records
  // directly.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Нет ответа"_cp);
  EXPECT_EQ(shown[0].caption, "Error!");
  EXPECT_EQ(shown[0].icon, tavik::BoxIcon::kWarning);
  EXPECT_EQ(shown[1].text, "Введите целое число."_cp);
  EXPECT_EQ(shown[1].caption, "tavik");
  EXPECT_EQ(shown[1].icon, tavik::BoxIcon::kExclamation);
  EXPECT_EQ(shown[2].icon, tavik::BoxIcon::kStop);
  // Showing a box must not pass through the event sink, so a handler that opens one is not called
  // again because of it.
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

// --- Controls ---------------------------------------------------------------------------------

TEST_P(WindowContract, HoldsEveryAddressedControlOfTheTemplate) {
  for (ControlId id :
       {res::kPortList, res::kWriteButton, res::kReadButton, res::kTestButton, res::kScreen1,
        res::kScreen5, res::LineList(0), res::LineList(7), res::kConverterList, res::kTimeEdit,
        res::kTimeSpin, res::kScreensEdit, res::kScreensSpin, res::kLineModeCheck}) {
    EXPECT_TRUE(window().HasControl(id)) << id;
  }
  // An id that belongs to no control gives false, and so does kStaticLabel: labels cannot be
  // addressed through the window.
  EXPECT_FALSE(window().HasControl(9999));
  EXPECT_FALSE(window().HasControl(res::kStaticLabel));
}
