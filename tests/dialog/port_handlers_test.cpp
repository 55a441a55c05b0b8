// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "dialog_template/control_ids.h"
#include "tests/support/dialog_fixture.h"
#include "transports/network/network_words.h"

namespace tavik {
namespace {

using testing::DialogFixture;

// Exercises choosing and opening a port in the dialog, against fake ports and a fake window. A
// test acts as the user through the harness; selecting a port stores its name in m_strPort, and
// OpenPort then opens it or shows a warning box. The outcome is read back from the list, the
// recorded boxes and the open and close counts of the fake lines. Boxes pile up until they are
// cleared, so a test that expects exactly one must start from none. List positions start with the
// "none" entry at 0.
const Text kNone(Text("НЕТ"_cp));
const Text kNoPortChosen(Text("Не выбран порт"_cp));
const Text kOpenFailed(Text("Ошибка открытия порта"_cp));
const Text kPortHeld(Text("Ошибка открытия порта\nПорт занят другой программой."_cp));

// Starts each test with two listed ports, which puts /dev/ttyUSB0 at item 1 and /tmp/panel at item
// 2; the selections by number below rely on that order.
class PortAccess : public DialogFixture {
 protected:
  void AddPorts() override {
    usb = ports.Add("/dev/ttyUSB0");
    pty = ports.Add("/tmp/panel");
  }
  // The size is asserted before the first box is read, so an empty list ends the helper instead of
  // indexing past its end. The assertion returns from the helper alone: the calling test goes on.
  void ExpectOneBox(const Text& text) {
    ASSERT_EQ(window.Messages().size(), 1u);
    const MessageRecord& box = window.Messages()[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "Error!");
    EXPECT_EQ(box.icon, BoxIcon::kWarning);
  }

  std::shared_ptr<testing::FakeLine> usb, pty;
};

TEST_F(PortAccess, ListHoldsNoneThenTheSystemsPortsInOrder) {
  EXPECT_EQ(window.Items(res::kPortList), (std::vector<Text>{kNone, "/dev/ttyUSB0", "/tmp/panel"}));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
  EXPECT_TRUE(dlg.m_strPort.empty());
}

using PortAccessWithoutPorts = DialogFixture;

TEST_F(PortAccessWithoutPorts, ListHoldsNoneAloneAndEveryOpenSaysNoPortChosen) {
  EXPECT_EQ(window.Items(res::kPortList), (std::vector<Text>{kNone}));
  EXPECT_FALSE(dlg.OpenPort());
  ASSERT_FALSE(window.Messages().empty());
  EXPECT_EQ(window.Messages().back().text, kNoPortChosen);
}

TEST_F(PortAccess, NoPortChosenSaysSoAndOpensNothing) {
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kNoPortChosen);
  EXPECT_EQ(dlg.m_hComm, nullptr);
  EXPECT_EQ(usb->opens + pty->opens, 0);
}

TEST_F(PortAccess, ChosenPortOpensUntilClosed) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 2));
  EXPECT_EQ(dlg.m_strPort.utf8(), "/tmp/panel");
  ASSERT_TRUE(dlg.OpenPort());
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_TRUE(pty->open);
  EXPECT_FALSE(usb->open);
  dlg.ClosePort();
  EXPECT_FALSE(pty->open);
  EXPECT_EQ(pty->closes, 1);
}

// One way an open can fail and the words the user gets for it. The system's own text reaches the
// box only for kOther; the other causes have a sentence of their own.
struct RefusedOpen {
  SerialCause cause;
  std::string systemText;
  std::string secondLine;  // UTF-8
};

TEST_F(PortAccess, RefusedPortSaysWhyOnTheSecondLineAndPutsTheListBackAtNone) {
  const RefusedOpen cases[] = {
      {SerialCause::kNoPermission, "Permission denied",
       "Нет прав на доступ к порту. Добавьте пользователя в группу dialout "
       "(sudo usermod -aG dialout $USER) и войдите в систему заново."},
      {SerialCause::kHeld, "", "Порт занят другой программой."},
      {SerialCause::kNotPresent, "No such file or directory",
       "Устройство не найдено: порт отсутствует или отключён."},
      {SerialCause::kNotSerial, "", "Это не последовательный порт."},
      {SerialCause::kNameTooLong, "",
       "Слишком длинный путь к порту для его файла блокировки. Укажите более короткую ссылку на "
       "устройство."},
      {SerialCause::kOther, "Input/output error", "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondLine);
    window.ClearMessages();
    ports.Refuse("/dev/ttyUSB0", SerialFailure(c.cause, c.systemText));
    // Needed in every pass: the refusal before has put the selection back at 0, and OpenPort would
    // stop at the no-port warning.
    ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
    EXPECT_FALSE(dlg.OpenPort());
    ExpectOneBox(kOpenFailed + "\n" + Utf8ToCp1251(c.secondLine));
    EXPECT_EQ(dlg.m_hComm, nullptr);
    EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
    // The user has to choose again: the next open stops before the port.
    window.ClearMessages();
    EXPECT_FALSE(dlg.OpenPort());
    ExpectOneBox(kNoPortChosen);
  }
}

TEST_F(PortAccess, PortHeldElsewhereCannotBeOpened) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  // Kept in a named variable so that it lives to the end of the test and the port stays held while
  // the dialog tries it.
  auto other = ports.Open("/dev/ttyUSB0");  // another program holds it
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kPortHeld);
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
}

// --- The list follows the hardware ----------------------------------------------------------

TEST_F(PortAccess, AnAdapterPluggedInLaterShowsTheNextTimeTheListOpensWithItsFacts) {
  // The facts after the path become lines of the item's tip; the empty first one leaves no line
  // there.
  ports.Add("/dev/ttyACM0",
            {"", "CDC ACM device", "Acme", "A50285BI", "/dev/serial/by-id/usb-Acme_CDC-if00"});
  EXPECT_EQ(window.GetCount(res::kPortList), 3) << "not before the list is opened";
  ASSERT_TRUE(harness.UserDropDown(res::kPortList));
  EXPECT_EQ(window.Items(res::kPortList),
            (std::vector<Text>{kNone, "/dev/ttyUSB0", "/tmp/panel", "/dev/ttyACM0"}));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
  EXPECT_EQ(window.GetItemTip(res::kPortList, 3).utf8(),
            "/dev/ttyACM0\nУстройство: CDC ACM device\nИзготовитель: Acme\n"
            "Серийный номер: A50285BI\nПостоянное имя: /dev/serial/by-id/usb-Acme_CDC-if00");
  EXPECT_EQ(window.GetItemTip(res::kPortList, 2).utf8(), "/tmp/panel")
      << "a path the system knows no more of";
  EXPECT_EQ(window.GetItemTip(res::kPortList, 0).utf8(), "");
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 3));
  EXPECT_EQ(dlg.m_strPort.utf8(), "/dev/ttyACM0");
  EXPECT_TRUE(dlg.OpenPort());
}

// A port's name is the system's text, not the window's: a link named in Cyrillic, a device whose
// maker's name the window's code page lacks, a name that is no UTF-8 at all. Each is listed,
// chosen, kept across a re-listing and opened by its own bytes, its tip as the system says it.
TEST_F(PortAccess, APortIsOpenedByItsOwnNameWhateverItsLetters) {
  // The bytes FF and FE never occur in valid UTF-8, so the third name has to be carried as raw
  // bytes. The hyphen after \xfe also ends the escape, where a letter from a to f would be read as
  // part of it.
  const std::string names[] = {"/tmp/панель", "/dev/serial/by-id/usb-Café_€-if00",
                               "/tmp/\xff\xfe-port"};
  std::vector<std::shared_ptr<testing::FakeLine>> lines;
  for (const std::string& name : names)
    lines.push_back(ports.Add(name, {"", "Адаптер «Café»", "", "", ""}));
  ASSERT_TRUE(harness.UserDropDown(res::kPortList));
  // Items 0 to 2 are the none entry and the fixture's two ports, so the added names sit at 3 to 5
  // and item - 3 is the index into names and lines.
  for (int item = 3; item < 6; ++item) {
    const std::string& name = names[static_cast<std::size_t>(item - 3)];
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_EQ(window.GetPortName(res::kPortList, item).utf8(), name);
    EXPECT_EQ(window.GetItemTip(res::kPortList, item).utf8(),
              name + "\nУстройство: Адаптер «Café»");
    ASSERT_TRUE(harness.UserSelect(res::kPortList, item));
    EXPECT_EQ(dlg.m_strPort.utf8(), name);
    ASSERT_TRUE(harness.UserDropDown(res::kPortList));
    EXPECT_EQ(window.GetCurSel(res::kPortList), item) << "found again by its name";
    // The streamed text is evaluated only when the open fails, so back() is not called on the
    // empty list of a passing run.
    ASSERT_TRUE(dlg.OpenPort()) << window.Messages().back().utf8;
    EXPECT_EQ(lines[static_cast<std::size_t>(item - 3)]->opens, 1);
    dlg.ClosePort();
  }
  EXPECT_TRUE(window.Messages().empty());
}

// The chosen port stays in the list though the system no longer reports it: it moves from item 1
// to the end, at item 3, behind the ports that are present.
TEST_F(PortAccess, ChosenPortStaysChosenWhenItsDeviceGoesAndNoHandlerRuns) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  ASSERT_TRUE(harness.UserClick(res::kTestButton));  // the display test runs
  ASSERT_TRUE(window.IsTimerSet(res::kTestTimer));
  ports.Remove("/dev/ttyUSB0");
  ports.Add("/dev/ttyS0");
  ASSERT_TRUE(harness.UserDropDown(res::kPortList));
  EXPECT_EQ(window.Items(res::kPortList),
            (std::vector<Text>{kNone, "/tmp/panel", "/dev/ttyS0", "/dev/ttyUSB0"}));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 3);
  EXPECT_EQ(dlg.m_strPort.utf8(), "/dev/ttyUSB0");
  // Selecting a port by hand stops this timer, so a timer still running shows that re-listing
  // moved the selection without the selection handler.
  EXPECT_TRUE(window.IsTimerSet(res::kTestTimer)) << "re-listing is no change of port";
  EXPECT_TRUE(window.Messages().empty());
  // Opening it says that the device is not there.
  window.KillTimer(res::kTestTimer);
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kOpenFailed + "\n" +
               Utf8ToCp1251("Устройство не найдено: порт отсутствует или отключён."));
}

// ChoosePort goes by the list: it selects the entry with that name and returns true, or returns
// false and leaves the selection alone, with no box either way.
TEST_F(PortAccess, ThePortUsedLastIsChosenWhenTheListHasIt) {
  EXPECT_TRUE(dlg.ChoosePort(PortName("/tmp/panel")));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 2);
  EXPECT_EQ(dlg.m_strPort.utf8(), "/tmp/panel");
  EXPECT_TRUE(dlg.OpenPort());
  EXPECT_TRUE(pty->open);
  dlg.ClosePort();

  EXPECT_FALSE(dlg.ChoosePort(PortName("/dev/ttyACM0")))
      << "gone since: the choice stays as it was";
  EXPECT_EQ(window.GetCurSel(res::kPortList), 2);
  EXPECT_TRUE(window.Messages().empty());
}

// ChooseOtherPort takes a path that the list may not show. It checks the port first, and only a
// path that proves to be one is added and selected.
TEST_F(PortAccess, AnotherPortIsChosenWhenItIsASerialPortAndKeptWhileChosen) {
  auto link = ports.AddUnlisted("/home/tech/panel-link");
  EXPECT_TRUE(dlg.ChooseOtherPort(PortName("/home/tech/panel-link")));
  EXPECT_EQ(window.Items(res::kPortList),
            (std::vector<Text>{kNone, "/dev/ttyUSB0", "/tmp/panel", "/home/tech/panel-link"}));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 3);
  EXPECT_FALSE(link->open) << "the check lets the port go";
  ASSERT_TRUE(harness.UserDropDown(res::kPortList));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 3) << "kept while chosen";
  EXPECT_TRUE(dlg.OpenPort());
  EXPECT_TRUE(link->open);
  dlg.ClosePort();
  EXPECT_TRUE(window.Messages().empty());

  // One the list shows already is chosen, not added twice; one held elsewhere is still a port.
  ports.Refuse("/tmp/panel");
  // Refused, yet accepted as a choice: the check asks whether the path is a port, not whether it
  // is free now.
  EXPECT_TRUE(dlg.ChooseOtherPort(PortName("/tmp/panel")));
  EXPECT_EQ(window.GetCount(res::kPortList), 4);
  EXPECT_EQ(window.GetCurSel(res::kPortList), 2);

  // A path that is no serial port says why, and changes nothing.
  EXPECT_FALSE(dlg.ChooseOtherPort(PortName("/home/tech/missing")));
  ExpectOneBox(kOpenFailed + "\n" +
               Utf8ToCp1251("Устройство не найдено: порт отсутствует или отключён."));
  EXPECT_EQ(window.GetCount(res::kPortList), 4);
  EXPECT_EQ(window.GetCurSel(res::kPortList), 2);
}

// A busy server shows that there is a port behind the address, so the choice stands without a box.
// A refused connection does not, so the box gives the reason and the earlier choice is kept.
TEST_F(PortAccess, ANetworkPortIsChosenWhenItsServerAnswersOrServesAnotherClient) {
  const std::string busy = "rfc2217://cabinet-7:2217", refused = "socket://cabinet-7:4001";
  ports.AddUnlisted(busy);
  ports.Refuse(busy, NetworkFailure(NetworkCause::kServerBusy, "Port already in use"));
  ports.AddUnlisted(refused);
  ports.Refuse(refused, NetworkFailure(NetworkCause::kRefused));

  EXPECT_TRUE(dlg.ChooseOtherPort(PortName(busy)));
  EXPECT_EQ(dlg.m_strPort.utf8(), busy);
  EXPECT_TRUE(window.Messages().empty());

  EXPECT_FALSE(dlg.ChooseOtherPort(PortName(refused)));
  ExpectOneBox(kOpenFailed + "\n" +
               Utf8ToCp1251("Сервер отказал в соединении: на этом порту никто не ждёт "
                            "подключений. Проверьте номер порта и запущен ли на сервере ser2net."));
  EXPECT_EQ(dlg.m_strPort.utf8(), busy);
}

TEST_F(PortAccess, ReListingKeepsAChosenPortThatIsStillThereAndNoneAtNone) {
  ASSERT_TRUE(harness.UserDropDown(res::kPortList));
  EXPECT_EQ(window.GetCurSel(res::kPortList), 0);
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 2));
  ports.Remove("/dev/ttyUSB0");  // the entry before the chosen one goes
  ASSERT_TRUE(harness.UserDropDown(res::kPortList));
  EXPECT_EQ(window.Items(res::kPortList), (std::vector<Text>{kNone, "/tmp/panel"}));
  // The selection follows the name, not the position: with the first port gone, /tmp/panel moves
  // from 2 to 1.
  EXPECT_EQ(window.GetCurSel(res::kPortList), 1);
  EXPECT_TRUE(dlg.OpenPort());
  EXPECT_TRUE(pty->open);
}

// OpenPort has to go by the list's selection and not by m_strPort alone, which still holds the
// last name after the user goes back to none.
TEST_F(PortAccess, BackToNoneKeepsTheNameButOpensNothing) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 0));
  EXPECT_EQ(dlg.m_strPort.utf8(), "/dev/ttyUSB0");
  EXPECT_FALSE(dlg.OpenPort());
  ExpectOneBox(kNoPortChosen);
  EXPECT_EQ(usb->opens, 0);
}

TEST_F(PortAccess, SelectingAPortStopsTheTestTicks) {
  for (int item : {0, 1}) {
    // Set again in each pass, because the selection before has stopped it; otherwise the second
    // check would pass without testing anything.
    window.SetTimer(res::kTestTimer, 300);
    ASSERT_TRUE(harness.UserSelect(res::kPortList, item));
    EXPECT_FALSE(window.IsTimerSet(res::kTestTimer)) << "item " << item;
  }
}

// 75 is outside the permitted 1 to 60. The message does not stop the open, whereas a write with a
// refused time sends nothing.
TEST_F(PortAccess, InvalidTimeStillOpensAfterTheValidationMessage) {
  ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
  ASSERT_TRUE(harness.UserType(res::kTimeEdit, "75"));
  EXPECT_TRUE(dlg.OpenPort());
  // One box in all: a failed open would have added a second one, with the caption "Error!".
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].caption, "tavik") << "the framework's validation box";
  EXPECT_TRUE(usb->open);
}

}  // namespace
}  // namespace tavik
