/*
 * Drives the dialog's frame building, sending and reply waiting over a line held in memory. SetUp
 * adds the port, opens the dialog, picks row 1 of the list and then opens the port, so that each
 * test starts with an open line. The sending tests look at what the line recorded as written; the
 * waiting tests script the line and count how often it was polled.
 */
#include <gtest/gtest.h>

#include "link/frame.h"
#include "res/control_ids.h"
#include "tests/link/dialog_fixture.h"

namespace tavik {
namespace {

class DialogFrames : public testing::DialogFixture {
 protected:
  void SetUp() override {
    line = ports.Add("/dev/ttyUSB0");
    Open();
    ASSERT_TRUE(harness.UserSelect(res::kPortList, 1));
    ASSERT_TRUE(dlg.OpenPort());
  }
  std::shared_ptr<testing::FakeLine> line;
};

TEST_F(DialogFrames, ReadRequestGoesOutInOneWrite) {
  const std::uint8_t payload[] = {0x00};
  dlg.BuildFrame(kFunctionLayoutRead, payload);
  dlg.SendFrame();
  ASSERT_EQ(line->writes.size(), 1u);
  EXPECT_EQ(line->writes[0], (Bytes{0x80, 0x6E, 0x01, 0x00, 0x49, 0xA9}));
}

TEST_F(DialogFrames, LargestFrameIsWrittenWholeAndTheBufferMayBeRebuiltAtOnce) {
  const Bytes big(kMaxPayload, 0xA5);
  dlg.BuildFrame(kFunctionLayoutWrite, big);
  dlg.SendFrame();
  // Copied before the rebuild below, which replaces m_txFrame.
  const Bytes sent = dlg.m_txFrame;
  const std::uint8_t small[] = {0x00};
  dlg.BuildFrame(kFunctionLayoutRead, small);
  ASSERT_EQ(line->writes.size(), 1u);
  // Five bytes frame the payload: start, function, length and two of CRC, which leaves 250 for the
  // payload.
  EXPECT_EQ(line->writes[0].size(), 255u);
  EXPECT_EQ(line->writes[0], sent);
}

TEST_F(DialogFrames, WaitReplyCollectsTheReplyIntoRxBytes) {
  line->onPoll = [](testing::FakeLine& l) {
    if (l.polls == 2)
      l.Queue({0x80, 0x6D});
  };
  dlg.m_rxBytes = {1, 2, 3};
  EXPECT_TRUE(dlg.WaitReply(1000));
  EXPECT_EQ(dlg.m_rxBytes, (Bytes{0x80, 0x6D}));
  // The reply is queued at the second poll; the third brings nothing more and ends the wait.
  EXPECT_EQ(line->polls, 3);
}

TEST_F(DialogFrames, WaitReplyTimesOutAfterTheLimitWithRxBytesEmpty) {
  dlg.m_rxBytes = {1, 2, 3};
  EXPECT_FALSE(dlg.WaitReply(1000));
  EXPECT_TRUE(dlg.m_rxBytes.empty());
  EXPECT_EQ(line->polls, 1000);
  EXPECT_GT(clock.TotalSlept(), 5000u) << "1000 polls take more than 5 s of the clock";
}

}  // namespace
}  // namespace tavik
